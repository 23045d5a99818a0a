#pragma once

#include <juce_dsp/juce_dsp.h>

// Runs a gain stage, except while it stands still at exactly 1: x * 1 is x for every float, so
// the block is already what the stage would give.
inline void processGainUnlessUnity (juce::dsp::Gain<float>& gain, const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (! gain.isSmoothing() && gain.getGainLinear() == 1.0f)
        return;

    gain.process (context);
}
