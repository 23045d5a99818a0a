#include "engine/DriveStep.h"

void DriveStep::prepare (const juce::dsp::ProcessSpec& spec)
{
    inputGain.prepare (spec.sampleRate, spec.maximumBlockSize);
    filters.prepare (spec);
    oversamplers.reset();
}

void DriveStep::reset()
{
    inputGain.reset();
    filters.reset();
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
    edges.inputGains = inputGain.next (numSamples);

    if (outputGain != nullptr)
        edges.outputGains = outputGain->next (numSamples);

    filters.addToEdges (edges);
    oversamplers.processCurve (oversamplerIndex, block, curve(), edges);
    filters.finishEdges();
}
