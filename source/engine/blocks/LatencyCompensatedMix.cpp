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
    const auto wetShare = juce::jlimit (0.0f, 1.0f, share);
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

    // Both channels in one loop, so that their two recursions overlap. A block of one channel runs
    // it as both and keeps the left channel's output, written last.
    const auto* xLeft = block.getChannelPointer (0);
    const auto* xRight = numChannels > 1 ? block.getChannelPointer (1) : xLeft;
    auto* yLeft = out[0];
    auto* yRight = numChannels > 1 ? out[1] : yLeft;
    auto* rLeft = ring[0];
    auto* rRight = ring[1];
    auto vLeft = allpass[0], vRight = allpass[1];
    const auto lag = (unsigned) d.delayInt;
    auto position = writePosition;

    const auto run = [&] (auto next) {
        for (size_t i = 0; i < numSamples; ++i, ++position)
        {
            rLeft[position & mask] = xLeft[i];
            rRight[position & mask] = xRight[i];
            vLeft = next (rLeft, vLeft);
            vRight = next (rRight, vRight);
            yRight[i] = vRight;
            yLeft[i] = vLeft;
        }
    };

    if (d.delayFrac == 0)
        run ([&] (const float* r, float) { return r[(position - lag) & mask]; });
    else
        run ([&, alpha = d.alpha] (const float* r, float previous) {
            return r[(position - lag - 1) & mask] + alpha * (r[(position - lag) & mask] - previous);
        });

    allpass[0] = vLeft;
    allpass[1] = vRight;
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

    // The framework mixer's order: the wet signal scaled, then the scaled dry signal added. With
    // the volumes standing still, a channel at a time (the same products, of the same constants).
    if (hasSteadySettings())
    {
        const auto wet = wetVolume.getTargetValue(), dry = dryVolume.getTargetValue();

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            auto* y = block.getChannelPointer (ch);
            const auto* d = delayed.getReadPointer ((int) ch);

            for (size_t i = 0; i < numSamples; ++i)
                y[i] = y[i] * wet + d[i] * dry;
        }

        return;
    }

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
