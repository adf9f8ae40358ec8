#pragma once

#include <atomic>

namespace ruvello
{

/** A value written by the audio thread and polled by the message thread.
    Each load and store is whole but unordered: a reader may see values of
    different blocks side by side, which the display accepts. */
template <typename T>
class RelaxedAtomic
{
public:
    RelaxedAtomic() noexcept = default;
    RelaxedAtomic (T initial) noexcept : value (initial) {}

    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { store (other.load()); return *this; }

    T load() const noexcept               { return value.load (std::memory_order_relaxed); }
    void store (T newValue) noexcept      { value.store (newValue, std::memory_order_relaxed); }

    operator T() const noexcept           { return load(); }
    RelaxedAtomic& operator= (T newValue) noexcept { store (newValue); return *this; }

private:
    std::atomic<T> value {};

    static_assert (std::atomic<T>::is_always_lock_free, "display values must never lock");
};

} // namespace ruvello
