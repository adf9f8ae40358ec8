#pragma once

#include <cstddef>

namespace ruvello::test
{

/** Counts the heap calls this thread makes while the guard lives: every
    operator new and delete and every malloc, calloc, realloc and free (of a
    non-null pointer), so an allocation by JUCE's HeapBlock counts as much as
    one by a std::vector. Release builds count in the test binary's own
    malloc family; the sanitizer build counts through the sanitizer's
    allocation hooks. */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();

    /** Heap calls (allocations and releases) since the guard was made. */
    std::size_t count() const noexcept;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    std::size_t startCount;
    bool wasArmed;
};

} // namespace ruvello::test
