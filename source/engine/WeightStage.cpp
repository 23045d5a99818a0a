#include "engine/WeightStage.h"

WeightStage::WeightStage()
{
    compensationGain.setRampDurationSeconds (rampSeconds);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void WeightStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    dryLine.prepare (spec);
    drive.prepare (spec);
    compensationGain.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void WeightStage::reset()
{
    // The oversamplers are reset by the owning chain, together with the distortion stage's.
    dryLine.reset();
    mixerLeftOut = false;
    drive.reset();
    compensationGain.reset();
    mixer.reset();
    wetRamp.reset();
}

bool WeightStage::hasSteadySettings() const noexcept
{
    // A wet path that is left out starts from rest when it comes back.
    return ! wetRamp.isMoving() && (wetPathSkipped || (! drive.isInputGainMoving() && ! compensationGain.isSmoothing()));
}

bool WeightStage::isAtRest() const noexcept
{
    if (! hasSteadySettings())
        return false;

    if (mixerLeftOut)
        return dryLine.isAtRest();

    return dryLine.mixerLineIsAtRest (getLatencyInSamples()) && (wetPathSkipped || drive.isAtRest());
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

    if (wetRamp.isSilent() && block.getNumChannels() == 2)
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

    // 1. The dry signal into the mixer.
    resumeMixer();
    dryLine.keep (block);
    mixer.setWetLatency (latency);
    mixer.pushDrySamples (block);

    if (wetRamp.isSilent())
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
        drive.resetOversamplers();
        drive.reset();
        compensationGain.reset();
    }

    wetRamp.advance ((int) block.getNumSamples());

    // 2. The drive step, the compensation gain as its last operation; 3. the blend.
    drive.process (context, &compensationGain);
    mixer.mixWetSamples (block);
}
