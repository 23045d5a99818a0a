#include "engine/WeightStage.h"

#include "engine/CutoffLimit.h"

WeightStage::WeightStage()
{
    postLowpass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    preHighpass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    requestedLowpassHz = postLowpass.getCutoffFrequency();
    requestedHighpassHz = preHighpass.getCutoffFrequency();

    inputGain.setRampDurationSeconds (rampSeconds);
    compensationGain.setRampDurationSeconds (rampSeconds);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void WeightStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    oversamplers.prepare (spec.maximumBlockSize);

    postLowpass.prepare (spec);
    preHighpass.prepare (spec);
    // The requested cut-offs may lie at or above half of a new, lower rate.
    setPostLowpassCutoff (requestedLowpassHz);
    setPreHighpassCutoff (requestedHighpassHz);

    inputGain.prepare (spec);
    compensationGain.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void WeightStage::reset()
{
    // The oversamplers are reset by the owning chain, together with the distortion stage's.
    postLowpass.reset();
    preHighpass.reset();
    inputGain.reset();
    compensationGain.reset();
    mixer.reset();
    wetRamp.reset();
}

void WeightStage::resetOversamplers() noexcept
{
    oversamplers.reset();
}

void WeightStage::setPostLowpassCutoff (float hz)
{
    requestedLowpassHz = hz;
    postLowpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}

void WeightStage::setPreHighpassCutoff (float hz)
{
    requestedHighpassHz = hz;
    preHighpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}

void WeightStage::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);
    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void WeightStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    auto& oversampler = oversamplers.get (oversamplerIndex);

    mixer.setWetLatency (oversampler.getLatencyInSamples());
    mixer.pushDrySamples (block);

    if (skipsSilentWetPath && wetRamp.isSilent())
    {
        // The wet path would be multiplied by 0: only the delayed dry signal comes out.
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
        preHighpass.reset();
        postLowpass.reset();
        inputGain.reset();
        compensationGain.reset();
    }

    wetRamp.advance ((int) block.getNumSamples());

    inputGain.process (context);
    preHighpass.process (context);

    auto oversampled = oversampler.processSamplesUp (block);
    shapers.apply (oversampled, shaperIndex);
    oversampler.processSamplesDown (block);

    postLowpass.process (context);
    compensationGain.process (context);

    mixer.mixWetSamples (block);
}
