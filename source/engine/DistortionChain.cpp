#include "engine/DistortionChain.h"

DistortionChain::DistortionChain()
{
    inputGain.setRampDurationSeconds (rampSeconds);
    compensationGain.setRampDurationSeconds (rampSeconds);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void DistortionChain::prepare (const juce::dsp::ProcessSpec& spec)
{
    oversamplers.prepare (spec.maximumBlockSize);
    weight.prepare (spec);
    widener.prepare (spec);
    bite.prepare (spec);

    filters.prepare (spec);

    inputGain.prepare (spec);
    compensationGain.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void DistortionChain::reset()
{
    oversamplers.reset();
    weight.resetOversamplers();

    weight.reset();
    widener.reinitialise();
    bite.reset();

    filters.reset();
    inputGain.reset();
    compensationGain.reset();
    mixer.reset();
    wetRamp.reset();
}

void DistortionChain::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);
    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void DistortionChain::setSkipsSilentWetPaths (bool shouldSkip) noexcept
{
    skipsSilentWetPath = shouldSkip;
    weight.setSkipsSilentWetPath (shouldSkip);
    bite.setSkipsSilentWetPath (shouldSkip);
    widener.setSkipsSilentWetPath (shouldSkip);
}

void DistortionChain::setUsesFrameworkOversamplingLoops (bool shouldUse) noexcept
{
    oversamplers.setUsesFrameworkLoops (shouldUse);
    weight.setUsesFrameworkOversamplingLoops (shouldUse);
}

void DistortionChain::processDriveCurve (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    auto oversampled = oversamplers.processSamplesUp (oversamplerIndex, block);
    shapers.apply (oversampled, shaperIndex);
    oversamplers.processSamplesDown (oversamplerIndex, block);
}

void DistortionChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    // The dry copy is delayed by this stage's own oversampler latency only.
    mixer.setWetLatency (getLatencyInSamples());
    mixer.pushDrySamples (block);

    const auto numSamples = (int) block.getNumSamples();

    if (skipsSilentWetPath && wetRamp.isSilent())
    {
        // The whole wet path would be multiplied by 0: only the delayed dry signal comes out.
        // The bite generator keeps its place in the sequence.
        wetPathSkipped = true;
        bite.skipSamples (numSamples);
        block.clear();
        mixer.mixWetSamples (block);
        return;
    }

    if (wetPathSkipped)
    {
        // The path resumes with the mixer's ramp starting from 0, so every stage in it starts
        // from rest instead of from what it held when the path stopped.
        wetPathSkipped = false;
        oversamplers.reset();
        weight.resetOversamplers();
        weight.reset();
        bite.reset();
        widener.reinitialise();
        filters.reset();
        inputGain.reset();
        compensationGain.reset();
    }

    wetRamp.advance (numSamples);

    inputGain.process (context);
    filters.processPreHighpass (context);
    processDriveCurve (context);
    filters.processPostLowpass (context);

    weight.process (context);
    bite.process (context);
    compensationGain.process (context);
    widener.process (context);

    mixer.mixWetSamples (block);
}
