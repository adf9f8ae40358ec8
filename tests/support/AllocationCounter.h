#pragma once

#include <cstddef>

namespace ruvello::test
{

/** Counts heap allocations made by this thread while it lives. The test
    binary replaces the global operator new, so nothing escapes it. */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();

    std::size_t count() const noexcept;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    std::size_t startCount;
    bool wasArmed;
};

} // namespace ruvello::test
