// The sweep's "no allocation" and "no growth" checks are only as good as the counter behind
// them: it must see both allocation routes, in plain and in AddressSanitizer builds.
#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST (AllocationCounter, SeesMallocAndOperatorNew)
{
    // JUCE's buffers allocate through malloc, the standard library through operator new.
    EXPECT_GT (AllocationCounter::countAllocations ([] { juce::AudioBuffer<float> buffer (2, 100); }), 0);
    EXPECT_GT (AllocationCounter::countAllocations ([] { std::vector<int> values (100); }), 0);
    EXPECT_EQ (AllocationCounter::countAllocations ([] {}), 0);
}

TEST (AllocationCounter, HeapInUseFollowsAHeldBlock)
{
    constexpr long size = 4 * 1024 * 1024;
    const auto before = AllocationCounter::heapBytesInUse();
    auto held = std::make_unique<char[]> ((size_t) size);
    held[0] = 1;
    // A block whose address goes nowhere may be left out by the optimiser, allocation and all
    // (clang does): its address is published.
    [[maybe_unused]] static char* volatile published = nullptr;
    published = held.get();
    const auto during = AllocationCounter::heapBytesInUse();
    held.reset();
    const auto after = AllocationCounter::heapBytesInUse();

    EXPECT_GE (during - before, size);
    EXPECT_LT (after - before, size);
}
