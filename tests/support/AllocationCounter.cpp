#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// Every heap call of a thread counts while a guard on that thread is armed:
// operator new and delete, and the C functions malloc, calloc, realloc and
// free that JUCE's HeapBlock and plain C code use.
//
// Release build: the executable's own malloc family (which the dynamic linker
// prefers to the C library's, also for calls from JUCE and the C++ runtime)
// counts, then hands over to the C library's allocator.
//
// Sanitizer build: the sanitizer's runtime owns malloc and must keep seeing
// every call, so nothing is replaced there; its allocation hooks count instead.
// operator new still comes here and reaches malloc, so the hooks see it too.

#if defined (__SANITIZE_ADDRESS__)
 #define RUVELLO_COUNT_THROUGH_SANITIZER_HOOKS 1
#else
 #define RUVELLO_COUNT_THROUGH_SANITIZER_HOOKS 0
#endif

namespace
{
    thread_local bool armed = false;
    thread_local std::size_t heapCalls = 0;

    inline void countHeapCall() noexcept
    {
        if (armed)
            ++heapCalls;
    }
}

#if RUVELLO_COUNT_THROUGH_SANITIZER_HOOKS

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                           void (*freeHook) (const volatile void*));

namespace
{
    void onSanitizerMalloc (const volatile void*, std::size_t) { countHeapCall(); }
    void onSanitizerFree (const volatile void* p)
    {
        if (p != nullptr)
            countHeapCall();
    }

    [[maybe_unused]] const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree) != 0;

    // The hooks see operator new's malloc and aligned_alloc alike.
    inline void countAlignedNew() noexcept {}
}

#else

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        countHeapCall();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countHeapCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        countHeapCall();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        if (p != nullptr)
            countHeapCall();

        __libc_free (p);
    }
}

namespace
{
    // operator new reaches the counting malloc; aligned_alloc is not replaced.
    inline void countAlignedNew() noexcept { countHeapCall(); }
}

#endif

namespace
{
    void* allocate (std::size_t size)
    {
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        countAlignedNew();

        const auto align = static_cast<std::size_t> (alignment);
        const auto rounded = (size + align - 1) / align * align;

        if (auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
            return p;

        throw std::bad_alloc();
    }
}

// The executable's definitions take precedence over the C++ runtime's and the
// sanitizer runtime's.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace ruvello::test
{

AllocationGuard::AllocationGuard() noexcept
    : startCount (heapCalls), wasArmed (armed)
{
    armed = true;
}

AllocationGuard::~AllocationGuard()
{
    armed = wasArmed;
}

std::size_t AllocationGuard::count() const noexcept
{
    return heapCalls - startCount;
}

} // namespace ruvello::test
