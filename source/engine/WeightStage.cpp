#include "engine/WeightStage.h"

void WeightStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    mix.prepare (spec);
    drive.prepare (spec);
    compensationGain.prepare (spec.sampleRate, spec.maximumBlockSize);
}

void WeightStage::reset()
{
    // The oversamplers are reset by the owning chain, together with the distortion stage's.
    mix.reset();
    drive.reset();
    compensationGain.reset();
}

bool WeightStage::hasSteadySettings() const noexcept
{
    // A wet path that is left out starts from rest when it comes back.
    return mix.hasSteadySettings() && (wetPathSkipped || (! drive.isInputGainMoving() && ! compensationGain.isMoving()));
}

bool WeightStage::isAtRest() const noexcept
{
    return hasSteadySettings() && mix.isAtRest() && (wetPathSkipped || drive.isAtRest());
}

void WeightStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    const auto latency = getLatencyInSamples();

    if (mix.canLeaveOutWetPath())
    {
        // The wet path would be multiplied by 0: only the delayed dry signal comes out.
        wetPathSkipped = true;
        mix.mixDryOnly (block, latency);
        return;
    }

    // 1. The dry signal into the mix.
    mix.pushDrySamples (block, latency);

    if (wetPathSkipped)
    {
        // The path resumes with the mix's ramp starting from 0, so it starts from rest.
        wetPathSkipped = false;
        drive.resetOversamplers();
        drive.reset();
        compensationGain.reset();
    }

    // 2. The drive step, the compensation gain as its last operation; 3. the blend.
    drive.process (block, &compensationGain);
    mix.mixWetSamples (block);
}

void WeightStage::applySettings (const EngineSettings::DriveStage& s) noexcept
{
    drive.applySettings (s);
    compensationGain.setTarget (s.compensationGain);
    mix.setWetMixProportion (s.wetShare);
}
