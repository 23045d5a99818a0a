#include "engine/blocks/JitteredDelay.h"

#include "engine/blocks/SilentRun.h"
#include "engine/simd/InstructionSets.h"

#include <algorithm>
#include <cmath>

void JitteredDelay::prepare (float shortestDelay, float longestDelay)
{
    // The longest delay plus the interpolation's taps and a margin; and the shortest whole part
    // of a delay, which is how many samples can be read before one of them is written (less a
    // margin).
    reach = (int) std::ceil (longestDelay) + 8;
    readsAhead = (int) std::floor (shortestDelay) - 2;
    ring.setSize (2, (int) juce::nextPowerOfTwo (reach + 1));
    mask = (juce::uint32) ring.getNumSamples() - 1;
    reset();
}

void JitteredDelay::reset() noexcept
{
    ring.clear();
    time = 0;
    silentRun = 0;
}

void JitteredDelay::read (int channel, const float* delays, float* out, size_t numSamples) const noexcept
{
    simdLoops().jitteredReads (ring.getReadPointer (channel), mask, time, delays, out, numSamples);
}

void JitteredDelay::write (const float* left, const float* right, size_t numSamples) noexcept
{
    const auto size = (size_t) ring.getNumSamples();

    // Only the newest `size` samples can stay in the ring.
    const auto fresh = std::min (numSamples, size);
    const auto skipped = numSamples - fresh;
    const auto start = (size_t) ((time + (juce::uint32) skipped) & mask);
    const auto beforeWrap = std::min (fresh, size - start);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* source = (ch == 0 ? left : right) + skipped;
        auto* destination = ring.getWritePointer (ch);
        std::copy_n (source, beforeWrap, destination + start);
        std::copy_n (source + beforeWrap, fresh - beforeWrap, destination);
    }

    time += (juce::uint32) numSamples;

    const float* channels[] { left, right };
    silentRun = silentRunAfter (silentRun, channels, 2, numSamples);
}
