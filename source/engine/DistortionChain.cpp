#include "engine/DistortionChain.h"

#include "engine/UnityGain.h"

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
    dryLine.prepare (spec);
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
    dryLine.reset();
    dryPathSkipped = false;
}

void DistortionChain::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);

    // The dry line is refilled while the mixer still stands at a wet share of 1, so that
    // consuming the refill does not move its ramp.
    if (wetShare != 1.0f)
        resumeDryPath();

    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void DistortionChain::resumeDryPath() noexcept
{
    if (! dryPathSkipped)
        return;

    dryPathSkipped = false;
    dryLine.refill (mixer, getLatencyInSamples());
}

void DistortionChain::setSkipsSilentWetPaths (bool shouldSkip) noexcept
{
    if (! shouldSkip)
        resumeDryPath();

    skipsSilentWetPath = shouldSkip;
    weight.setSkipsSilentWetPath (shouldSkip);
    bite.setSkipsSilentWetPath (shouldSkip);
    widener.setSkipsSilentWetPath (shouldSkip);
}

bool DistortionChain::hasSteadySettings() const noexcept
{
    if (wetRamp.isMoving())
        return false;

    // A wet path that is left out starts from rest when it comes back.
    return wetPathSkipped
           || (! inputGain.isSmoothing() && ! compensationGain.isSmoothing() && weight.hasSteadySettings()
               && bite.hasSteadySettings() && widener.hasSteadySettings());
}

bool DistortionChain::isAtRest() const noexcept
{
    if (! skipsSilentWetPath || ! hasSteadySettings())
        return false;

    const auto dryAtRest = dryPathSkipped ? dryLine.keptInputsAreSilent() : dryLine.mixerLineIsAtRest (getLatencyInSamples());

    // A wet path that is left out starts from rest when it comes back.
    if (! dryAtRest || wetPathSkipped)
        return dryAtRest;

    return oversamplers.isAtRest (oversamplerIndex) && filters.isAtRest() && weight.isAtRest() && bite.isAtRest()
           && widener.isAtRest();
}

void DistortionChain::setUsesReferenceLoops (bool shouldUse) noexcept
{
    oversamplers.setUsesFrameworkLoops (shouldUse);
    shapers.setUsesVectorTanh (! shouldUse);
    filters.setUsesReferenceLoops (shouldUse);
    weight.setUsesReferenceLoops (shouldUse);
}

void DistortionChain::processDriveCurve (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    oversamplers.processCurve (oversamplerIndex, block, shapers, shaperIndex);
}

void DistortionChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    // The dry copy is delayed by this stage's own oversampler latency only.
    mixer.setWetLatency (getLatencyInSamples());
    const auto numSamples = (int) block.getNumSamples();
    const bool dryIsSilent = skipsSilentWetPath && wetRamp.isFull() && block.getNumChannels() <= OversamplerBank::numChannels;

    dryLine.keep (block);

    if (dryIsSilent)
    {
        dryPathSkipped = true;
    }
    else
    {
        resumeDryPath();
        mixer.pushDrySamples (block);
    }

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

    // With the input gain standing still, the gain, the filters and the oversampling run in one
    // loop (the same steps per sample); otherwise one after the other.
    if (skipsSilentWetPath && ! inputGain.isSmoothing() && ! filters.usesFrameworkLoops()
        && oversamplers.runsStereoLoops (oversamplerIndex, shapers, shaperIndex, block.getNumChannels()))
    {
        OversamplerEdges edges;
        edges.inputGain = inputGain.getGainLinear();
        filters.addToEdges (edges);
        oversamplers.processCurveWithEdges (oversamplerIndex, block, shapers, shaperIndex, edges);
        filters.finishEdges();
    }
    else
    {
        processGainUnlessUnity (inputGain, context, skipsSilentWetPath);
        filters.processPreHighpass (context);
        processDriveCurve (context);
        filters.processPostLowpass (context);
    }

    weight.process (context);
    bite.process (context);
    processGainUnlessUnity (compensationGain, context, skipsSilentWetPath);
    widener.process (context);

    // With the dry share at exactly 0 and the wet share at 1 the mix is the wet signal itself.
    if (! dryIsSilent)
        mixer.mixWetSamples (block);
}
