/*
 * Checks that AllocationGuard counts every kind of heap call the program makes (the C allocation
 * functions, operator new, std::vector, JUCE's HeapBlock and AudioBuffer) and that code making
 * none counts zero. Each case runs under its own guard, and every pointer passes through the
 * volatile sink so the optimiser keeps the allocation.
 */
#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    // Kept where the optimiser cannot see it, so no allocation below is elided.
    void* volatile sink = nullptr;

    void keep (void* p) { sink = p; }
}

TEST (AllocationGuard, SeesEveryKindOfHeapCall)
{
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };

    const Case cases[] = {
        { "malloc and free", [] { auto* p = std::malloc (64); keep (p); std::free (sink); } },
        { "calloc and free", [] { auto* p = std::calloc (8, 8); keep (p); std::free (sink); } },
        { "realloc from nothing and free", [] { auto* p = std::realloc (nullptr, 64); keep (p); std::free (sink); } },
        { "new and delete", [] { auto* p = new int[16]; keep (p); delete[] static_cast<int*> (sink); } },
        { "a vector", [] { std::vector<float> v (256); keep (v.data()); } },
        { "JUCE's HeapBlock", [] { juce::HeapBlock<float> block (256, true); keep (block.get()); } },
        { "a JUCE buffer", [] { juce::AudioBuffer<float> buffer (2, 256); keep (buffer.getWritePointer (0)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ruvello::test::AllocationGuard guard;
        c.call();
        // Each case both allocates and releases, so at least two calls; containers may make more,
        // hence at least rather than exactly.
        EXPECT_GE (guard.count(), 2u);
    }
}

TEST (AllocationGuard, CountsAReallocOfAnExistingBlock)
{
    auto* p = std::malloc (16);
    keep (p);

    std::size_t counted = 0;
    {
        ruvello::test::AllocationGuard guard;
        // Only this realloc, growing 16 bytes to 1 << 20 = 1048576, runs under the guard; the
        // malloc before it and the free after it stay uncounted.
        keep (std::realloc (sink, 1 << 20));
        counted = guard.count();
    }

    std::free (sink);
    EXPECT_GE (counted, 1u);
}

TEST (AllocationGuard, CountsNothingWithoutAHeapCall)
{
    ruvello::test::AllocationGuard guard;

    float stack[64] = {};
    keep (stack);
    // A free of null must not count, and an empty HeapBlock is expected to make no heap call.
    std::free (nullptr);
    juce::HeapBlock<float> empty;
    keep (empty.get());

    EXPECT_EQ (guard.count(), 0u);
}
