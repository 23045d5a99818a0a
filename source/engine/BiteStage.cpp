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
}

void BiteStage::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);
    mixer.setWetMixProportion (wetShare);
}

void BiteStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    if (block.getNumChannels() < 2)
        return; // the stage is stereo only

    mixer.pushDrySamples (block);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    for (size_t i = 0; i < block.getNumSamples(); ++i)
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
