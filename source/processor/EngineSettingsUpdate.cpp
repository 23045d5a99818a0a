#include "processor/VrakProcessor.h"

namespace
{
    // 10^(dB / 20) in single precision, silence at or below -100 dB.
    float gainFromDecibels (float dB) noexcept
    {
        return juce::Decibels::decibelsToGain (dB);
    }
}

void VrakProcessor::prepareAgainForOversamplingChange()
{
    // The framework's recorded rate and block size; a processor prepared directly, without the
    // framework recording them, falls back to what the engine was last prepared with.
    // Before any preparation there is nothing to re-prepare: the first prepareToPlay prepares
    // every configuration anyway.
    const auto rate = getSampleRate() > 0.0 ? getSampleRate() : engine.getSampleRate();
    const auto maximumBlock = getBlockSize() > 0 ? getBlockSize() : engine.getMaximumBlockSize();

    if (rate > 0.0)
        prepareToPlay (rate, maximumBlock);
}

void VrakProcessor::updateEngineSettings()
{
    // The flag is cleared before any value is read: a change that lands while this update runs
    // raises it again and is applied by the next block instead of being lost.
    parametersChanged.exchange (false);

    auto& mb = multiBandParameters;
    auto& wp = weightParameters;
    auto& chain = engine.chain;
    auto& weight = chain.getWeightStage();

    // 1. Sub Clean: the crossover pair.
    const auto index = (int) mb.multiBandFreq->get();

    if (index != engine.bandIndex)
    {
        if (const auto frequency = VrakEngine::crossoverFrequencyForIndex (index); frequency > 0.0f)
            engine.setCrossoverFrequency (frequency);

        engine.bandIndex = index;
    }

    // 2. Stereo.
    chain.getStereoWidener().setWetMixProportion (mb.stereoMix->get() / 100.0f);

    // 3. Bite: its share. (The copy's tone is set by its fixed high-pass alone, so no frequency
    // is derived from the amount.)
    chain.getBiteStage().setWetMixProportion (mb.biteMix->get() / 100.0f);

    // 5. Distortion oversampling: a change re-runs the whole prepare sequence, which allocates.
    if (const auto choice = mb.distortionOversampler->getIndex(); choice != chain.oversamplerIndex)
    {
        chain.oversamplerIndex = choice;
        prepareAgainForOversamplingChange();
    }

    // 6-11. Distortion stage.
    chain.shaperIndex = mb.distortionType->getIndex();
    chain.setPostLowpassCutoff (mb.distortionLowpass->get());
    chain.setPreHighpassCutoff (mb.distortionHighpass->get());
    chain.setInputGain (gainFromDecibels (mb.distortionInGain->get()));
    chain.setCompensationGain (gainFromDecibels (mb.distortionCompGain->get()));
    chain.setWetMixProportion (mb.distortionMix->get() / 100.0f);

    // 12. Weight oversampling, as in step 5.
    if (const auto choice = wp.weightOversampler->getIndex(); choice != weight.oversamplerIndex)
    {
        weight.oversamplerIndex = choice;
        prepareAgainForOversamplingChange();
    }

    // 13-18. Weight stage. Its wet share follows its input gain; weightMix is not read.
    weight.shaperIndex = wp.weightType->getIndex();
    weight.setPostLowpassCutoff (wp.weightLowpass->get());
    weight.setPreHighpassCutoff (wp.weightHighpass->get());
    weight.setCompensationGain (gainFromDecibels (wp.weightCompGain->get()));
    weight.setInputGain (gainFromDecibels (wp.weightInGain->get()));
    weight.setWetMixProportion (wp.weightInGain->get() / 200.0f);
}
