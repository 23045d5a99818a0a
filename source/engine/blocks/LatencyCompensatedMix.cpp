#include "engine/blocks/LatencyCompensatedMix.h"

#include "engine/blocks/SilentRun.h"

#include <algorithm>

void LatencyCompensatedMix::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    delayed.setSize (2, (int) spec.maximumBlockSize);
    reset();
}

void LatencyCompensatedMix::reset() noexcept
{
    dryVolume.reset (sampleRate, settingRampSeconds);
    wetVolume.reset (sampleRate, settingRampSeconds);
    std::fill (&ring[0][0], &ring[0][0] + 2 * ringSize, 0.0f);
    std::fill (std::begin (allpass), std::end (allpass), 0.0f);
    writePosition = 0;
    silentRun = ringSize;
    dryTermLeftOut = false;
}

void LatencyCompensatedMix::setWetMixProportion (float share) noexcept
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);
    dryVolume.setTargetValue (1.0f - wetShare);
    wetVolume.setTargetValue (wetShare);
}

bool LatencyCompensatedMix::isAtRest() const noexcept
{
    // Every input a read can reach is zero, and so is the all-pass's last output.
    return hasSteadySettings() && silentRun > maximumLatency + 1 && allpass[0] == 0.0f && allpass[1] == 0.0f;
}

void LatencyCompensatedMix::delay (const juce::dsp::AudioBlock<const float>& block, float latencyInSamples, float* const* out) noexcept
{
    // The framework line's setDelay (with its clamp to the line's length) and its Thiran step: the
    // input delayInt samples back (newer) and the one before it (older),
    // out = older + alpha (newer - previous out).
    const auto d = ThiranDelay::forDelay (juce::jlimit (0.0f, (float) maximumLatency, latencyInSamples));
    const auto numSamples = block.getNumSamples();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);
    constexpr unsigned mask = ringSize - 1;

    // The silent run first: the output may overwrite the input.
    const float* channels[] { block.getChannelPointer (0), numChannels > 1 ? block.getChannelPointer (1) : nullptr };
    silentRun = silentRunAfter (silentRun, channels, numChannels, numSamples);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* x = block.getChannelPointer (ch);
        auto* r = ring[ch];
        auto* y = out[ch];
        auto v = allpass[ch];
        auto position = writePosition;

        for (size_t i = 0; i < numSamples; ++i, ++position)
        {
            r[position & mask] = x[i];
            const auto newer = r[(position - (unsigned) d.delayInt) & mask];
            v = d.delayFrac == 0 ? newer : r[(position - (unsigned) d.delayInt - 1) & mask] + d.alpha * (newer - v);
            y[i] = v;
        }

        allpass[ch] = v;
    }

    writePosition += (unsigned) numSamples;
}

void LatencyCompensatedMix::mixDryOnly (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept
{
    jassert (canLeaveOutWetPath());
    float* out[2] { block.getChannelPointer (0), block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr };
    delay (block, latencyInSamples, out);
    dryTermLeftOut = false;
}

void LatencyCompensatedMix::pushDrySamples (const juce::dsp::AudioBlock<const float>& block, float latencyInSamples) noexcept
{
    jassert (block.getNumSamples() <= (size_t) delayed.getNumSamples());
    delay (block, latencyInSamples, delayed.getArrayOfWritePointers());
}

void LatencyCompensatedMix::mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);

    // At a share of 1 the dry term is multiplied by 0 and the wet one by 1: the block stays.
    dryTermLeftOut = wetVolume.getTargetValue() == 1.0f && hasSteadySettings();

    if (dryTermLeftOut)
        return;

    // The framework mixer's order: the wet signal scaled, then the scaled dry signal added.
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto wet = wetVolume.getNextValue();
        const auto dry = dryVolume.getNextValue();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* y = block.getChannelPointer (ch);
            y[i] = y[i] * wet + delayed.getSample ((int) ch, (int) i) * dry;
        }
    }
}
