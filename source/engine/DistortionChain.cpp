#include "engine/DistortionChain.h"

#include "engine/blocks/UnityGain.h"

DistortionChain::DistortionChain()
{
    compensationGain.setRampDurationSeconds (rampSeconds);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void DistortionChain::prepare (const juce::dsp::ProcessSpec& spec)
{
    dryLine.prepare (spec);
    drive.prepare (spec);
    weight.prepare (spec);
    bite.prepare (spec);
    compensationGain.prepare (spec);
    widener.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void DistortionChain::reset()
{
    dryLine.reset();
    dryPathSkipped = false;
    restartWetPath();
    mixer.reset();
    wetRamp.reset();
}

void DistortionChain::restartWetPath()
{
    drive.resetOversamplers();
    drive.reset();
    weight.resetOversamplers();
    weight.reset();
    bite.reset();
    compensationGain.reset();
    widener.reinitialise();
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

bool DistortionChain::hasSteadySettings() const noexcept
{
    if (wetRamp.isMoving())
        return false;

    // A wet path that is left out starts from rest when it comes back.
    return wetPathSkipped
           || (! drive.isInputGainMoving() && ! compensationGain.isSmoothing() && weight.hasSteadySettings()
               && bite.hasSteadySettings() && widener.hasSteadySettings());
}

bool DistortionChain::isAtRest() const noexcept
{
    if (! hasSteadySettings())
        return false;

    const auto dryAtRest = dryPathSkipped ? dryLine.keptInputsAreSilent() : dryLine.mixerLineIsAtRest (getLatencyInSamples());

    // A wet path that is left out starts from rest when it comes back.
    if (! dryAtRest || wetPathSkipped)
        return dryAtRest;

    return drive.isAtRest() && weight.isAtRest() && bite.isAtRest() && widener.isAtRest();
}

void DistortionChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();

    // 1. The dry signal into the mixer, delayed by this stage's own oversampler latency only.
    mixer.setWetLatency (getLatencyInSamples());
    const bool dryIsSilent = wetRamp.isFull() && block.getNumChannels() <= OversamplerBank::numChannels;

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

    if (wetRamp.isSilent())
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
        restartWetPath();
    }

    wetRamp.advance (numSamples);

    // 2. The wet path.
    drive.process (context);
    weight.process (context);
    bite.process (context);
    processGainUnlessUnity (compensationGain, context);
    widener.process (context);

    // 3. The blend. With the dry share at exactly 0 and the wet share at 1 the mix is the wet
    //    signal itself.
    if (! dryIsSilent)
        mixer.mixWetSamples (block);
}
