#include "engine/DriveStep.h"

#include "engine/blocks/UnityGain.h"

DriveStep::DriveStep (float (*stageCurve) (float))
    : shapers (stageCurve)
{
    inputGain.setRampDurationSeconds (rampSeconds);
}

void DriveStep::prepare (const juce::dsp::ProcessSpec& spec)
{
    inputGain.prepare (spec);
    filters.prepare (spec);
    oversamplers.reset();
}

void DriveStep::reset()
{
    inputGain.reset();
    filters.reset();
}

void DriveStep::processCurve (const juce::dsp::AudioBlock<float>& block) noexcept
{
    oversamplers.processCurve (oversamplerIndex, block, shapers, shaperIndex);
}

void DriveStep::process (const juce::dsp::ProcessContextReplacing<float>& context, juce::dsp::Gain<float>* outputGain) noexcept
{
    auto block = context.getOutputBlock();
    const bool gainsSteady = ! inputGain.isSmoothing() && (outputGain == nullptr || ! outputGain->isSmoothing());

    if (gainsSteady)
    {
        OversamplerEdges edges;
        edges.inputGain = inputGain.getGainLinear();

        if (outputGain != nullptr)
            edges.outputGain = outputGain->getGainLinear();

        filters.addToEdges (edges);
        oversamplers.processCurve (oversamplerIndex, block, shapers, shaperIndex, edges);
        filters.finishEdges();
        return;
    }

    processGainUnlessUnity (inputGain, context);
    filters.processPreHighpass (context);
    processCurve (block);
    filters.processPostLowpass (context);

    if (outputGain != nullptr)
        processGainUnlessUnity (*outputGain, context);
}
