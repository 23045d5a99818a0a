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

        // The longest delay a draw can ask for, plus the interpolation's taps and a margin.
        const auto reach = (int) std::ceil (baseDelay + jitterDepth) + 8;
        skippedInput.setSize (2, juce::jmin (reach, sampleRate + 1));
    }

    skippedWrite = 0;
    skippedCount = 0;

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
    skippedWrite = 0;
    skippedCount = 0;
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

void BiteStage::keepSkippedInput (const float* left, const float* right, int numSamples) noexcept
{
    const auto capacity = skippedInput.getNumSamples();

    if (capacity == 0)
        return;

    // Only the newest `capacity` samples can matter.
    const auto fresh = juce::jmin (numSamples, capacity);
    const auto first = numSamples - fresh;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* source = (ch == 0 ? left : right) + first;
        auto* ring = skippedInput.getWritePointer (ch);
        const auto beforeWrap = juce::jmin (fresh, capacity - skippedWrite);
        std::memcpy (ring + skippedWrite, source, sizeof (float) * (size_t) beforeWrap);
        std::memcpy (ring, source + beforeWrap, sizeof (float) * (size_t) (fresh - beforeWrap));
    }

    skippedWrite = (skippedWrite + fresh) % capacity;
    skippedCount = juce::jmin (capacity, skippedCount + numSamples);
}

void BiteStage::feedSkippedInput() noexcept
{
    // The same pops and pushes the skipped samples would have made, oldest first: the delay line
    // then holds the latest input at the places every read can reach. Samples further back than
    // the ring are never read again.
    const auto capacity = skippedInput.getNumSamples();
    const auto* ringLeft = skippedInput.getReadPointer (0);
    const auto* ringRight = skippedInput.getReadPointer (1);
    auto index = (skippedWrite - skippedCount + capacity) % juce::jmax (1, capacity);

    for (int k = 0; k < skippedCount; ++k)
    {
        delayLine.popSample (0, -1.0f);
        delayLine.popSample (1, -1.0f);
        delayLine.pushSample (0, ringLeft[index]);
        delayLine.pushSample (1, ringRight[index]);
        index = index + 1 == capacity ? 0 : index + 1;
    }

    skippedWrite = 0;
    skippedCount = 0;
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
        // With a wet share of 0 and no latency the mixer gives back its input exactly. The input
        // is kept for the delay line, and the generator moves on by the draws left out.
        wetPathSkipped = true;
        keepSkippedInput (left, right, (int) numSamples);
        skipSamples ((int) numSamples);
        return;
    }

    if (wetPathSkipped)
    {
        // The delay line takes in what it missed; the high-passes start from rest while the
        // mixer's ramp starts from 0.
        wetPathSkipped = false;
        feedSkippedInput();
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
