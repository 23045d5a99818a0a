#pragma once

#include <juce_core/juce_core.h>

// How many samples in a row, up to the newest, are zero on every channel (0 and -0 alike): the
// run before a block, carried on by the block's samples.
inline juce::int64 silentRunAfter (juce::int64 runBefore, const float* const* channels, size_t numChannels, size_t numSamples) noexcept
{
    size_t silentAtEnd = numSamples;

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        size_t run = 0;

        while (run < silentAtEnd && channels[ch][numSamples - 1 - run] == 0.0f)
            ++run;

        silentAtEnd = run;
    }

    return silentAtEnd == numSamples ? runBefore + (juce::int64) numSamples : (juce::int64) silentAtEnd;
}
