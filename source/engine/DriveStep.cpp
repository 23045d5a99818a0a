#include "engine/DriveStep.h"

#include "engine/blocks/CutoffLimit.h"

void DriveStep::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    inputGain.prepare (spec.sampleRate, spec.maximumBlockSize);
    preHighpass.prepare (spec);
    postLowpass.prepare (spec);
    oversamplers.reset();

    // The requested cut-offs may lie at or above half of a new, lower rate.
    setPostLowpassCutoff (requestedLowpassHz);
    setPreHighpassCutoff (requestedHighpassHz);
}

void DriveStep::reset()
{
    inputGain.reset();
    preHighpass.reset();
    postLowpass.reset();
}

void DriveStep::setPostLowpassCutoff (float hz)
{
    requestedLowpassHz = hz;
    postLowpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}

void DriveStep::setPreHighpassCutoff (float hz)
{
    requestedHighpassHz = hz;
    preHighpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}

void DriveStep::applySettings (const EngineSettings::DriveStage& s) noexcept
{
    setOversampling (s.oversampling);
    setShaper (s.shaper);
    setPostLowpassCutoff (s.postLowpassHz);
    setPreHighpassCutoff (s.preHighpassHz);
    setInputGain (s.inputGain);
}

void DriveStep::setOversampling (int index) noexcept
{
    if (index == oversamplerIndex)
        return;

    oversamplerIndex = index;
    oversamplers.getStereoLoops (index).reset();
}

void DriveStep::processCurve (const juce::dsp::AudioBlock<float>& block) noexcept
{
    oversamplers.processCurve (oversamplerIndex, block, curve());
}

void DriveStep::process (const juce::dsp::AudioBlock<float>& block, RampedGain* outputGain) noexcept
{
    const auto numSamples = block.getNumSamples();
    OversamplerEdges edges;
    // A gain at unity is left out of the loop.
    edges.inputGains = inputGain.isUnity() ? nullptr : inputGain.next (numSamples);
    edges.outputGains = outputGain == nullptr || outputGain->isUnity() ? nullptr : outputGain->next (numSamples);

    // A high-pass at 0 Hz at rest passes its input unchanged and is left out, as in its process.
    const bool withPreHighpass = ! preHighpass.leavesInputUnchanged();

    if (withPreHighpass)
    {
        edges.preHighpassG = preHighpass.getCoefficient();
        edges.preHighpassStates = preHighpass.getStates();
    }

    edges.postLowpassG = postLowpass.getCoefficient();
    edges.postLowpassStates = postLowpass.getStates();

    oversamplers.processCurve (oversamplerIndex, block, curve(), edges);

    // The filters' snap to zero after the block, as their own process does.
    if (withPreHighpass)
        preHighpass.snapStatesToZero();

    postLowpass.snapStatesToZero();
}
