#include "engine/blocks/LatencyCompensatedMix.h"

#include "engine/blocks/SilentRun.h"
#include "engine/simd/InstructionSets.h"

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
    lineWaits = false;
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

// A dry line's pass over a block, both channels side by side so that their recursions overlap (a
// block of one channel comes as both, and the left output is written last): each input into the
// line's ring, then the framework line's Thiran step, which takes the input delayInt samples back
// (newer) and the one before it (older), out = older + alpha (newer - previous out); without a
// fraction, newer alone.
struct LatencyCompensatedMix::LinePass
{
    const float* x[2];
    float* y[2];
    float* ring[2];
    float v[2];
    unsigned position, lag;
    float alpha;
    bool fractional;

    template <bool withFraction>
    VRAK_ALWAYS_INLINE void step (size_t i) noexcept
    {
        constexpr unsigned mask = ringSize - 1;

        for (int ch = 0; ch < 2; ++ch)
        {
            auto* r = ring[ch];
            r[position & mask] = x[ch][i];
            v[ch] = withFraction ? r[(position - lag - 1) & mask] + alpha * (r[(position - lag) & mask] - v[ch]) : r[(position - lag) & mask];
        }

        y[1][i] = v[1];
        y[0][i] = v[0];
        ++position;
    }
};

namespace
{
    template <typename... Passes>
    void runPasses (bool fractional, size_t numSamples, Passes&... passes) noexcept
    {
        for (size_t i = 0; i < numSamples; ++i)
            if (fractional)
                (passes.template step<true> (i), ...);
            else
                (passes.template step<false> (i), ...);
    }
}

void LatencyCompensatedMix::carryDryLineOf (LatencyCompensatedMix& other) noexcept
{
    passenger = &other;
    other.carried = true;
}

LatencyCompensatedMix::LinePass LatencyCompensatedMix::startPass (const float* const* x, float* const* y, float latencyInSamples) noexcept
{
    // The framework line's setDelay, with its clamp to the line's length.
    const auto d = ThiranDelay::forDelay (juce::jlimit (0.0f, (float) maximumLatency, latencyInSamples));
    return { { x[0], x[1] }, { y[0], y[1] }, { ring[0], ring[1] }, { allpass[0], allpass[1] }, writePosition, (unsigned) d.delayInt, d.alpha, d.delayFrac != 0 };
}

void LatencyCompensatedMix::endPass (const LinePass& pass) noexcept
{
    allpass[0] = pass.v[0];
    allpass[1] = pass.v[1];
    writePosition = pass.position;
}

void LatencyCompensatedMix::delay (const float* const* x, float* const* y, size_t numSamples, float latencyInSamples) noexcept
{
    auto own = startPass (x, y, latencyInSamples);

    if (passenger == nullptr || ! passenger->lineWaits)
    {
        runPasses (own.fractional, numSamples, own);
    }
    else
    {
        // The passenger's line in the same loop, in place in its store of the dry signal.
        const auto* store = passenger->delayed.getArrayOfWritePointers();
        auto carriedPass = passenger->startPass (store, store, passenger->waitingLatency);
        jassert (own.fractional && carriedPass.fractional && passenger->waitingSamples == numSamples);
        runPasses (true, numSamples, own, carriedPass);
        passenger->endPass (carriedPass);
        passenger->lineWaits = false;
    }

    endPass (own);
}

void LatencyCompensatedMix::mixDryOnly (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept
{
    jassert (canLeaveOutWetPath() && ! lineWaits);
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);
    float* channels[2] { block.getChannelPointer (0), block.getChannelPointer (numChannels - 1) };

    // The silent run first: the output overwrites the input.
    silentRun = silentRunAfter (silentRun, channels, numChannels, block.getNumSamples());
    delay (channels, channels, block.getNumSamples(), latencyInSamples);
    dryTermLeftOut = false;
}

void LatencyCompensatedMix::pushDrySamples (const juce::dsp::AudioBlock<const float>& block, float latencyInSamples) noexcept
{
    jassert (block.getNumSamples() <= (size_t) delayed.getNumSamples());
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);
    const float* channels[2] { block.getChannelPointer (0), block.getChannelPointer (numChannels - 1) };
    silentRun = silentRunAfter (silentRun, channels, numChannels, block.getNumSamples());

    if (! carried)
        return delay (channels, delayed.getArrayOfWritePointers(), block.getNumSamples(), latencyInSamples);

    // The line waits for its carrier's loop, the dry signal kept where the line writes (a block
    // of one channel on both).
    for (int ch = 0; ch < 2; ++ch)
        std::copy_n (channels[ch], block.getNumSamples(), delayed.getWritePointer (ch));

    waitingLatency = latencyInSamples;
    waitingSamples = block.getNumSamples();
    lineWaits = true;
}

void LatencyCompensatedMix::mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);

    if (lineWaits) // its carrier did not run
    {
        lineWaits = false;
        const auto* store = delayed.getArrayOfWritePointers();
        delay (store, store, waitingSamples, waitingLatency);
    }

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
