#include "engine/WeightStage.h"

#include "engine/UnityGain.h"

WeightStage::WeightStage()
{
    inputGain.setRampDurationSeconds (rampSeconds);
    compensationGain.setRampDurationSeconds (rampSeconds);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void WeightStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    oversamplers.prepare (spec.maximumBlockSize);

    filters.prepare (spec);

    inputGain.prepare (spec);
    compensationGain.prepare (spec);
    mixer.prepare (spec);
    dryLine.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void WeightStage::reset()
{
    // The oversamplers are reset by the owning chain, together with the distortion stage's.
    filters.reset();
    inputGain.reset();
    compensationGain.reset();
    mixer.reset();
    dryLine.reset();
    mixerLeftOut = false;
    wetRamp.reset();
}

void WeightStage::resetOversamplers() noexcept
{
    oversamplers.reset();
}

bool WeightStage::hasSteadySettings() const noexcept
{
    // A wet path that is left out starts from rest when it comes back.
    return ! wetRamp.isMoving() && (wetPathSkipped || (! inputGain.isSmoothing() && ! compensationGain.isSmoothing()));
}

bool WeightStage::isAtRest() const noexcept
{
    if (! hasSteadySettings())
        return false;

    if (mixerLeftOut)
        return dryLine.isAtRest();

    return dryLine.mixerLineIsAtRest (getLatencyInSamples())
           && (wetPathSkipped || (oversamplers.isAtRest (oversamplerIndex) && filters.isAtRest()));
}

void WeightStage::resumeMixer() noexcept
{
    if (! mixerLeftOut)
        return;

    mixerLeftOut = false;
    dryLine.refill (mixer, getLatencyInSamples());
}

void WeightStage::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);

    // The mixer's line is refilled while its volumes still stand at a wet share of 0, so that
    // consuming the refill does not move them.
    if (wetShare != 0.0f)
        resumeMixer();

    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void WeightStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    const auto latency = getLatencyInSamples();

    if (skipsSilentWetPath && wetRamp.isSilent() && block.getNumChannels() == 2)
    {
        // The wet path would be multiplied by 0: only the delayed dry signal comes out, and
        // the mixer would only copy it.
        wetPathSkipped = true;

        if (! mixerLeftOut)
        {
            mixerLeftOut = true;
            dryLine.settle (latency);
        }

        dryLine.delay (block, latency);
        return;
    }

    resumeMixer();
    dryLine.keep (block);
    mixer.setWetLatency (latency);
    mixer.pushDrySamples (block);

    if (skipsSilentWetPath && wetRamp.isSilent())
    {
        wetPathSkipped = true;
        block.clear();
        mixer.mixWetSamples (block);
        return;
    }

    if (wetPathSkipped)
    {
        // The path resumes with the mixer's ramp starting from 0, so it starts from rest.
        wetPathSkipped = false;
        oversamplers.reset();
        filters.reset();
        inputGain.reset();
        compensationGain.reset();
    }

    wetRamp.advance ((int) block.getNumSamples());

    // With both gains standing still, the gains, the filters and the oversampling run in one
    // loop (the same steps per sample); otherwise one after the other.
    if (skipsSilentWetPath && ! inputGain.isSmoothing() && ! compensationGain.isSmoothing() && ! filters.usesFrameworkLoops()
        && oversamplers.runsStereoLoops (oversamplerIndex, shapers, shaperIndex, block.getNumChannels()))
    {
        OversamplerEdges edges;
        edges.inputGain = inputGain.getGainLinear();
        edges.outputGain = compensationGain.getGainLinear();
        filters.addToEdges (edges);
        oversamplers.processCurveWithEdges (oversamplerIndex, block, shapers, shaperIndex, edges);
        filters.finishEdges();
    }
    else
    {
        processGainUnlessUnity (inputGain, context, skipsSilentWetPath);
        filters.processPreHighpass (context);
        oversamplers.processCurve (oversamplerIndex, block, shapers, shaperIndex);
        filters.processPostLowpass (context);
        processGainUnlessUnity (compensationGain, context, skipsSilentWetPath);
    }

    mixer.mixWetSamples (block);
}
