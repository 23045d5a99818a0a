#include "engine/BiteStage.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
    // juce::Random's generator: the 48-bit linear congruential step x -> 0x5deece66d x + 11, and
    // its nextFloat (the top 32 of the 48 bits over 2^32, kept below 1).
    constexpr juce::uint64 randomMask = 0xffffffffffffULL;
    constexpr juce::uint64 randomMultiplier = 0x5deece66dULL, randomIncrement = 11;

    inline juce::uint64 nextSeed (juce::uint64 seed) noexcept
    {
        return (seed * randomMultiplier + randomIncrement) & randomMask;
    }

    inline float floatFromSeed (juce::uint64 seed) noexcept
    {
        const auto result = static_cast<float> (static_cast<juce::uint32> ((int) (seed >> 16)))
                            / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

    constexpr size_t chunkLength = 128; // samples per pass of the wet loop
}

void BiteStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    if ((double) sampleRate != spec.sampleRate)
    {
        // The design uses whole hertz; a fractional rate compares unequal on every prepare.
        sampleRate = (int) spec.sampleRate;
        baseDelay = (float) (sampleRate * baseDelaySeconds);
        jitterDepth = (float) ((double) jitterSetting * jitterSecondsPerSetting * sampleRate);

        highpassCoefficients = Biquad::highPass (sampleRate, highpassHz, highpassQ);

        delayLine.prepare (baseDelay - jitterDepth, baseDelay + jitterDepth);
    }

    mix.prepare (spec);
    reset();
}

void BiteStage::reset()
{
    // The generator keeps its sequence.
    mix.reset();
    delayLine.reset();
    std::fill (&highpassStates[0][0], &highpassStates[0][0] + 4, 0.0f);
}

void BiteStage::skipSamples (juce::int64 numSamples) noexcept
{
    // juce::Random is the 48-bit linear congruential generator x -> a x + c (mod 2^48), one step
    // per draw and two draws per sample. n steps compose to x -> A x + C, built by squaring.
    juce::uint64 stepMultiplier = randomMultiplier, stepIncrement = randomIncrement;
    juce::uint64 multiplier = 1, increment = 0;

    for (auto steps = (juce::uint64) juce::jmax ((juce::int64) 0, numSamples) * 2; steps != 0; steps >>= 1)
    {
        if ((steps & 1) != 0)
        {
            multiplier = (multiplier * stepMultiplier) & randomMask;
            increment = (increment * stepMultiplier + stepIncrement) & randomMask;
        }

        stepIncrement = (stepIncrement * (stepMultiplier + 1)) & randomMask;
        stepMultiplier = (stepMultiplier * stepMultiplier) & randomMask;
    }

    const auto seed = (juce::uint64) generator.getSeed();
    generator.setSeed ((juce::int64) ((multiplier * seed + increment) & randomMask));
}

bool BiteStage::isAtRest() const noexcept
{
    const auto highpassesAtRest = wetPathSkipped || std::all_of (&highpassStates[0][0], &highpassStates[0][0] + 4, [] (float s) { return s == 0.0f; });
    return delayLine.canRead() && delayLine.holdsSilence() && highpassesAtRest && hasSteadySettings();
}

void BiteStage::processWet (float* left, float* right, size_t numSamples) noexcept
{
    // Per sample: two draws (one per channel, both before any read), the reads at the drawn
    // delays, the sample into the delay line, the high-passes. Here a pass at a time: the draws,
    // then every read (none reaches a sample of the pass, which is at most the delay line's
    // reads-ahead long), then the pass's input into the delay line, then the high-passes.
    auto seed = (juce::uint64) generator.getSeed();
    const auto passLength = std::min (chunkLength, delayLine.getReadsAhead());
    float delays[2][chunkLength], reads[2][chunkLength];

    for (size_t start = 0; start < numSamples; start += passLength)
    {
        const auto length = std::min (passLength, numSamples - start);

        for (size_t i = 0; i < length; ++i)
        {
            seed = nextSeed (seed);
            delays[0][i] = delayForDraw (floatFromSeed (seed));
            seed = nextSeed (seed);
            delays[1][i] = delayForDraw (floatFromSeed (seed));
        }

        for (int ch = 0; ch < 2; ++ch)
            delayLine.read (ch, delays[ch], reads[ch], length);

        delayLine.write (left + start, right + start, length);

        auto* outLeft = left + start;
        auto* outRight = right + start;

        for (size_t i = 0; i < length; ++i)
        {
            outLeft[i] = Biquad::step (highpassCoefficients, highpassStates[0], reads[0][i]);
            outRight[i] = Biquad::step (highpassCoefficients, highpassStates[1], reads[1][i]);
        }
    }

    generator.setSeed ((juce::int64) seed);
}

void BiteStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    if (block.getNumChannels() < 2)
        return; // the stage is stereo only

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto numSamples = block.getNumSamples();

    if (mix.canLeaveOutWetPath() || ! delayLine.canRead())
    {
        // With a wet share of 0 the mix gives back its input (and at a rate too low for the reads
        // the stage passes its input). The input still goes into the
        // delay line, and the generator moves on by the draws left out.
        wetPathSkipped = true;
        delayLine.write (left, right, numSamples);
        skipSamples ((juce::int64) numSamples);
        return;
    }

    if (wetPathSkipped)
    {
        // The high-passes start from rest while the mix's ramp starts from 0.
        wetPathSkipped = false;
        std::fill (&highpassStates[0][0], &highpassStates[0][0] + 4, 0.0f);
    }

    mix.pushDrySamples (block, 0.0f);
    processWet (left, right, numSamples);
    mix.mixWetSamples (block);
}
