#include "engine/BiteStage.h"

BiteStage::BiteStage()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void BiteStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    if ((double) sampleRate != spec.sampleRate)
    {
        // The design uses whole hertz; a fractional rate compares unequal on every prepare.
        sampleRate = (int) spec.sampleRate;
        baseDelay = (float) (sampleRate * baseDelaySeconds);
        jitterDepth = (float) ((double) jitterSetting * jitterSecondsPerSetting * sampleRate);

        delayLine.setMaximumDelayInSamples (sampleRate); // one second
        delayLine.setDelay ((float) sampleRate);
        rebuildFilters();
    }

    delayLine.prepare (spec);
    leftHighpass.reset();
    rightHighpass.reset();
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void BiteStage::rebuildFilters()
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    leftHighpass = juce::dsp::IIR::Filter<float> (Coefficients::makeHighPass (sampleRate, highpassHz, highpassQ));
    rightHighpass = juce::dsp::IIR::Filter<float> (Coefficients::makeHighPass (sampleRate, highpassHz, highpassQ));
}

void BiteStage::reset()
{
    // The generator keeps its sequence.
    delayLine.reset();
    leftHighpass.reset();
    rightHighpass.reset();
    mixer.reset();
    wetRamp.reset();
}

void BiteStage::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);
    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void BiteStage::skipSamples (int numSamples) noexcept
{
    // juce::Random is the 48-bit linear congruential generator x -> a x + c (mod 2^48), one step
    // per draw and two draws per sample. n steps compose to x -> A x + C, built by squaring.
    constexpr juce::uint64 mask = 0xffffffffffffULL;
    juce::uint64 stepMultiplier = 0x5deece66dULL, stepIncrement = 11;
    juce::uint64 multiplier = 1, increment = 0;

    for (auto steps = (juce::uint64) juce::jmax (0, numSamples) * 2; steps != 0; steps >>= 1)
    {
        if ((steps & 1) != 0)
        {
            multiplier = (multiplier * stepMultiplier) & mask;
            increment = (increment * stepMultiplier + stepIncrement) & mask;
        }

        stepIncrement = (stepIncrement * (stepMultiplier + 1)) & mask;
        stepMultiplier = (stepMultiplier * stepMultiplier) & mask;
    }

    const auto seed = (juce::uint64) generator.getSeed();
    generator.setSeed ((juce::int64) ((multiplier * seed + increment) & mask));
}

void BiteStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    if (block.getNumChannels() < 2)
        return; // the stage is stereo only

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto numSamples = block.getNumSamples();

    if (skipsSilentWetPath && wetRamp.isSilent())
    {
        // With a wet share of 0 and no latency the mixer gives back its input exactly. The delay
        // line still takes in the signal (and its read positions move on), so the history is
        // there when the path comes back.
        wetPathSkipped = true;

        for (size_t i = 0; i < numSamples; ++i)
        {
            delayLine.popSample (0, -1.0f);
            delayLine.popSample (1, -1.0f);
            delayLine.pushSample (0, left[i]);
            delayLine.pushSample (1, right[i]);
        }

        skipSamples ((int) numSamples);
        return;
    }

    if (wetPathSkipped)
    {
        // The high-passes start from rest while the mixer's ramp starts from 0.
        wetPathSkipped = false;
        leftHighpass.reset();
        rightHighpass.reset();
    }

    wetRamp.advance ((int) numSamples);
    mixer.pushDrySamples (block);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Both draws come before any read, so each channel has its own jitter.
        const auto r0 = generator.nextFloat();
        const auto r1 = generator.nextFloat();

        auto w0 = delayLine.popSample (0, delayForDraw (r0));
        auto w1 = delayLine.popSample (1, delayForDraw (r1));

        delayLine.pushSample (0, left[i]);
        delayLine.pushSample (1, right[i]);

        left[i] = leftHighpass.processSample (w0);
        right[i] = rightHighpass.processSample (w1);
    }

    mixer.mixWetSamples (block);
}
