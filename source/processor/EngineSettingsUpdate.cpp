#include "processor/VrakProcessor.h"

namespace
{
    // 10^(dB / 20) in single precision, silence at or below -100 dB.
    float gainFromDecibels (float dB) noexcept
    {
        return juce::Decibels::decibelsToGain (dB);
    }
}

void VrakProcessor::updateEngineSettings()
{
    // The flag is cleared before any value is read: a change that lands while this update runs
    // raises it again and is applied by the next block instead of being lost.
    parametersChanged.exchange (false);

    const auto& mb = multiBandParameters;
    const auto& wp = weightParameters;
    EngineSettings settings;

    settings.subCleanStep = (int) mb.multiBandFreq->get();
    settings.stereoShare = mb.stereoMix->get() / 100.0f;
    // The copy's tone is set by its fixed high-pass alone, so no frequency follows the amount.
    settings.biteShare = mb.biteMix->get() / 100.0f;

    auto& distortion = settings.distortion;
    distortion.oversampling = mb.distortionOversampler->getIndex();
    distortion.shaper = mb.distortionType->getIndex();
    distortion.postLowpassHz = mb.distortionLowpass->get();
    distortion.preHighpassHz = mb.distortionHighpass->get();
    distortion.inputGain = gainFromDecibels (mb.distortionInGain->get());
    distortion.compensationGain = gainFromDecibels (mb.distortionCompGain->get());
    distortion.wetShare = mb.distortionMix->get() / 100.0f;

    // The weight stage's wet share follows its input gain; weightMix is not read.
    auto& weight = settings.weight;
    weight.oversampling = wp.weightOversampler->getIndex();
    weight.shaper = wp.weightType->getIndex();
    weight.postLowpassHz = wp.weightLowpass->get();
    weight.preHighpassHz = wp.weightHighpass->get();
    weight.inputGain = gainFromDecibels (wp.weightInGain->get());
    weight.compensationGain = gainFromDecibels (wp.weightCompGain->get());
    weight.wetShare = wp.weightInGain->get() / 200.0f;

    engine.applySettings (settings);
}
