#include "engine/DistortionStage.h"

void DistortionStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    mix.prepare (spec);
    drive.prepare (spec);
    weight.prepare (spec);
    bite.prepare (spec);
    compensationGain.prepare (spec.sampleRate, spec.maximumBlockSize);
    widener.prepare (spec);
}

void DistortionStage::reset()
{
    mix.reset();
    restartWetPath();
}

void DistortionStage::restartWetPath()
{
    drive.resetOversamplers();
    drive.reset();
    weight.resetOversamplers();
    weight.reset();
    bite.reset();
    compensationGain.reset();
    widener.reinitialise();
}

bool DistortionStage::hasSteadySettings() const noexcept
{
    // A wet path that is left out starts from rest when it comes back.
    return mix.hasSteadySettings()
           && (wetPathSkipped
               || (! drive.isInputGainMoving() && ! compensationGain.isMoving() && weight.hasSteadySettings()
                   && bite.hasSteadySettings() && widener.hasSteadySettings()));
}

bool DistortionStage::isAtRest() const noexcept
{
    // A wet path that is left out starts from rest when it comes back.
    return hasSteadySettings() && mix.isAtRest()
           && (wetPathSkipped || (drive.isAtRest() && weight.isAtRest() && bite.isAtRest() && widener.isAtRest()));
}

void DistortionStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    const auto latency = getLatencyInSamples();

    if (mix.canLeaveOutWetPath())
    {
        // The whole wet path would be multiplied by 0: only the delayed dry signal comes out.
        // The bite generator keeps its place in the sequence.
        wetPathSkipped = true;
        bite.skipSamples ((int) block.getNumSamples());
        mix.mixDryOnly (block, latency);
        return;
    }

    // 1. The dry signal into the mix, delayed by this stage's own oversampler latency only.
    mix.pushDrySamples (block, latency);

    if (wetPathSkipped)
    {
        // The path resumes with the mix's ramp starting from 0, so every stage in it starts
        // from rest instead of from what it held when the path stopped.
        wetPathSkipped = false;
        restartWetPath();
    }

    // 2. The wet path.
    drive.process (block);
    weight.process (context);
    bite.process (context);
    compensationGain.process (block);
    widener.process (context);

    // 3. The blend.
    mix.mixWetSamples (block);
}

void DistortionStage::applySettings (const EngineSettings::DriveStage& s) noexcept
{
    drive.applySettings (s);
    compensationGain.setTarget (s.compensationGain);
    mix.setWetMixProportion (s.wetShare);
}
