#include "engine/DriveStage.h"

DriveStage::DriveStage (OversampledCurve stageCurve)
    : oversamplers { StereoOversampler (0), StereoOversampler (1), StereoOversampler (2),
                     StereoOversampler (3), StereoOversampler (4), StereoOversampler (5) },
      ownCurve (stageCurve)
{
}

void DriveStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    mix.prepare (spec);
    inputGain.prepare (spec.sampleRate, spec.maximumBlockSize);
    preHighpass.prepare (spec.sampleRate);
    postLowpass.prepare (spec.sampleRate);
    compensationGain.prepare (spec.sampleRate, spec.maximumBlockSize);
    restartWetPath();
}

void DriveStage::reset()
{
    mix.reset();
    restartWetPath();
}

void DriveStage::restartWetPath() noexcept
{
    inputGain.reset();
    preHighpass.reset();

    for (auto& configuration : oversamplers)
        configuration.reset();

    postLowpass.reset();
    compensationGain.reset();
}

void DriveStage::applySettings (const EngineSettings::DriveStage& s) noexcept
{
    // An index outside the configurations falls back to the nearest one.
    if (s.oversampling != oversamplerIndex)
    {
        oversamplerIndex = s.oversampling;
        selected = &oversamplers[(size_t) juce::jlimit (0, StereoOversampler::numConfigurations - 1, oversamplerIndex)];
        selected->reset();
    }

    shaperIndex = s.shaper;
    preHighpass.setCutoffFrequency (s.preHighpassHz);
    postLowpass.setCutoffFrequency (s.postLowpassHz);
    inputGain.setTarget (s.inputGain);
    compensationGain.setTarget (s.compensationGain);
    mix.setWetMixProportion (s.wetShare);
}

bool DriveStage::hasSteadySettings() const noexcept
{
    // A wet path that is left out starts from rest when it comes back.
    return mix.hasSteadySettings() && (wetPathSkipped || (! inputGain.isMoving() && ! compensationGain.isMoving()));
}

bool DriveStage::isAtRest() const noexcept
{
    return hasSteadySettings() && mix.isAtRest()
           && (wetPathSkipped || (preHighpass.isAtRest() && selected->isAtRest() && postLowpass.isAtRest()));
}

void DriveStage::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (beginWetPath (block) == WetPath::leftOut)
        return;

    drive (block, true);
    endWetPath (block);
}

DriveStage::WetPath DriveStage::beginWetPath (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto latency = getLatencyInSamples();

    if (mix.canLeaveOutWetPath())
    {
        // The wet path would be multiplied by 0: only the delayed dry signal comes out.
        wetPathSkipped = true;
        mix.mixDryOnly (block, latency);
        return WetPath::leftOut;
    }

    mix.pushDrySamples (block, latency);

    if (! wetPathSkipped)
        return WetPath::runs;

    // The path resumes with the mix's ramp starting from 0, so it starts from rest instead of
    // from what it held when it stopped.
    wetPathSkipped = false;
    restartWetPath();
    return WetPath::restarted;
}

void DriveStage::drive (const juce::dsp::AudioBlock<float>& block, bool withCompensation) noexcept
{
    const auto numSamples = block.getNumSamples();
    OversamplerEdges edges;
    // A gain at unity is left out of the loop.
    edges.inputGains = inputGain.isUnity() ? nullptr : inputGain.next (numSamples);
    edges.outputGains = ! withCompensation || compensationGain.isUnity() ? nullptr : compensationGain.next (numSamples);

    // A high-pass at 0 Hz at rest passes its input unchanged (x - 0), so it is left out.
    const bool withPreHighpass = ! preHighpass.leavesInputUnchanged();

    if (withPreHighpass)
    {
        edges.preHighpassG = preHighpass.getCoefficient();
        edges.preHighpassStates = preHighpass.getStates();
    }

    edges.postLowpassG = postLowpass.getCoefficient();
    edges.postLowpassStates = postLowpass.getStates();

    const auto curve = shaperIndex == 1 ? OversampledCurve::approxTanhThenClip : ownCurve;
    selected->process (block, curve, edges);

    // The filters' snap to zero after the block, as the framework's process does.
    if (withPreHighpass)
        preHighpass.snapStatesToZero();

    postLowpass.snapStatesToZero();
}
