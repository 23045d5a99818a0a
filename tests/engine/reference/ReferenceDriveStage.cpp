/*
 * Framework-only oracle for a drive stage. ReferenceOversampledCurve keeps one prepared
 * oversampler per configuration and applies the chosen curve at the higher rate;
 * ReferenceDriveStage wraps it in gains, filters and a latency-compensated linear mixer. The calls
 * run pushDry, processDrive, optionally processCompensation, then mix, which process does in one
 * go.
 */
#include "ReferenceDriveStage.h"

#include <cmath>

ReferenceOversampledCurve::ReferenceOversampledCurve (float (*stageCurve) (float))
    : curve (stageCurve)
{
    using Oversampling = juce::dsp::Oversampling<float>;

    // Each has two channels; index % 3 + 1 stages give 2x, 4x or 8x, so index 4 is 4x with integer
    // latency.
    for (int index = 0; index < numConfigurations; ++index)
        oversamplers[(size_t) index] = std::make_unique<Oversampling> (2, (size_t) (index % 3) + 1, Oversampling::filterHalfBandPolyphaseIIR,
                                                                       true, index >= 3);
}

void ReferenceOversampledCurve::prepare (size_t maximumBlockSize)
{
    for (auto& oversampler : oversamplers)
        oversampler->initProcessing (maximumBlockSize);
}

void ReferenceOversampledCurve::reset()
{
    for (auto& oversampler : oversamplers)
        oversampler->reset();
}

float ReferenceOversampledCurve::getLatencyInSamples (int index) const
{
    // Out-of-range indices are clamped, so 9 reads configuration 5 and -1 reads configuration 0.
    return oversamplers[(size_t) clampIndex (index)]->getLatencyInSamples();
}

void ReferenceOversampledCurve::process (int index, const juce::dsp::AudioBlock<float>& block, int shaperIndex)
{
    auto& oversampler = *oversamplers[(size_t) clampIndex (index)];
    auto up = oversampler.processSamplesUp (block);

    for (size_t ch = 0; ch < up.getNumChannels(); ++ch)
    {
        auto* x = up.getChannelPointer (ch);
        const auto n = up.getNumSamples();

        // The shaper choice is checked before the stage's curve, so choice 1 replaces tanh and abs
        // alike.
        if (shaperIndex == 1)
        {
            for (size_t i = 0; i < n; ++i)
                x[i] = hardClip (shapeApproxTanh (x[i]));
        }
        else if (curve == shapeTanh && ! referenceUsesLibraryTanh)
        {
            vectorTanh (x, n);
        }
        else
        {
            for (size_t i = 0; i < n; ++i)
                x[i] = curve (x[i]);
        }
    }

    // The scale applies to the oversampled samples, before the down-sampling filters.
    up.multiplyBy (curveOutputScale);
    // AudioBlock is a view, so this copy still points at the caller's samples, which
    // processSamplesDown overwrites.
    auto output = block;
    oversampler.processSamplesDown (output);
}

ReferenceDriveStage::ReferenceDriveStage (float (*stageCurve) (float), bool compensationIsInsideMix)
    : curve (stageCurve),
      compensationInsideMix (compensationIsInsideMix)
{
    // Gain changes glide over 50 ms instead of jumping.
    inputGain.setRampDurationSeconds (0.05);
    compensationGain.setRampDurationSeconds (0.05);
    preHighpass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    postLowpass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void ReferenceDriveStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    curve.prepare (spec.maximumBlockSize);
    inputGain.prepare (spec);
    compensationGain.prepare (spec);
    preHighpass.prepare (spec);
    postLowpass.prepare (spec);
    mixer.prepare (spec);
}

void ReferenceDriveStage::reset()
{
    curve.reset();
    inputGain.reset();
    compensationGain.reset();
    preHighpass.reset();
    postLowpass.reset();
    mixer.reset();
}

void ReferenceDriveStage::setCutoffs (float preHighpassHz, float postLowpassHz)
{
    preHighpass.setCutoffFrequency (preHighpassHz);
    postLowpass.setCutoffFrequency (postLowpassHz);
}

void ReferenceDriveStage::pushDry (const juce::dsp::AudioBlock<float>& block)
{
    // The latency is set from the current configuration before the dry push, so the dry copy is
    // delayed to match the wet path; the mixer was built for at most 10 samples of wet latency.
    mixer.setWetLatency (curve.getLatencyInSamples (oversamplerIndex));
    mixer.pushDrySamples (block);
}

void ReferenceDriveStage::processDrive (const juce::dsp::ProcessContextReplacing<float>& context)
{
    inputGain.process (context);
    preHighpass.process (context);
    curve.process (oversamplerIndex, context.getOutputBlock(), shaperIndex);
    postLowpass.process (context);
}

void ReferenceDriveStage::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    pushDry (block);
    processDrive (context);

    // Stages built with compensation outside the mix leave it to the caller, between processDrive
    // and mix.
    if (compensationInsideMix)
        processCompensation (context);

    mix (block);
}
