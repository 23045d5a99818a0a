#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// Every gain and mix of the engine glides to a new setting over this long.
inline constexpr double settingRampSeconds = 0.05;

// A gain that glides linearly to each new setting, sample by sample, as juce::dsp::Gain does
// (the same smoothed value, starting from 0 before its first reset, the same steps); it hands
// its gains for a block to a loop, or applies them itself.
class RampedGain
{
public:
    // Allocates room for a block's gains.
    void prepare (double sampleRate, size_t maximumBlockSize)
    {
        rate = sampleRate;
        gains.resize (maximumBlockSize);
        reset();
    }

    // Jumps to the target. Before the first preparation there is no rate, and a new target is
    // taken at once, as the framework's gain does.
    void reset() noexcept
    {
        if (rate > 0.0)
            gain.reset (rate, settingRampSeconds);
        else
            gain.setCurrentAndTargetValue (gain.getTargetValue());
    }
    void setTarget (float linearGain) noexcept { gain.setTargetValue (linearGain); }

    float getTarget() const noexcept { return gain.getTargetValue(); }
    bool isMoving() const noexcept { return gain.isSmoothing(); }

    // True while the gain stands still at exactly 1, which leaves every float as it is.
    bool isUnity() const noexcept { return ! isMoving() && getTarget() == 1.0f; }

    // The gains of the next numSamples samples (at most the prepared block size).
    const float* next (size_t numSamples) noexcept
    {
        jassert (numSamples <= gains.size());

        for (size_t i = 0; i < numSamples; ++i)
            gains[i] = gain.getNextValue();

        return gains.data();
    }

    // Multiplies the block by the next gains (left alone at unity).
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        if (isUnity())
            return;

        const auto* g = next (block.getNumSamples());

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), g, (int) block.getNumSamples());
    }

private:
    double rate = 0.0;
    juce::LinearSmoothedValue<float> gain;
    std::vector<float> gains;
};
