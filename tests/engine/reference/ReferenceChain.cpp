/*
 * Runs the engine's whole signal path as an oracle: a Linkwitz-Riley band split, then the high
 * band through drive, weight, bite, compensation and widener inside the distortion stage's dry/wet
 * mix, then the sum of both bands. prepare sizes the low-band buffer and every stage,
 * copySettingsFrom loads the engine's current settings, and process then works on the block in
 * place.
 */
#include "ReferenceChain.h"

#include "engine/VrakEngine.h"

ReferenceChain::ReferenceChain()
{
    crossoverLowpass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    crossoverHighpass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
}

void ReferenceChain::prepare (const juce::dsp::ProcessSpec& spec)
{
    crossoverLowpass.prepare (spec);
    crossoverHighpass.prepare (spec);
    // Blocks passed to process must fit this size, since the low band is a sub-block of this
    // buffer.
    lowBand.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    distortion.prepare (spec);
    weight.prepare (spec);
    bite.prepare (spec);
    widener.prepare (spec);
}

void ReferenceChain::reset()
{
    crossoverLowpass.reset();
    crossoverHighpass.reset();
    distortion.reset();
    weight.reset();
    bite.reset();
    widener.reset();
}

void ReferenceChain::copySettingsFrom (const VrakEngine& engine)
{
    crossoverLowpass.setCutoffFrequency (engine.getCrossoverFrequency());
    crossoverHighpass.setCutoffFrequency (engine.getCrossoverFrequency());

    const auto& settings = engine.getSettings();
    const auto copy = [] (ReferenceDriveStage& stage, const EngineSettings::DriveStage& s, const DriveStage& engineStage) {
        stage.setOversampling (s.oversampling, s.shaper);
        stage.setCutoffs (engineStage.getPreHighpassCutoff(), engineStage.getPostLowpassCutoff());
        stage.setInputGain (s.inputGain);
        stage.setCompensationGain (s.compensationGain);
        // Shares outside [0, 1] are clamped, so 1.3 becomes 1.
        stage.setWetMixProportion (juce::jlimit (0.0f, 1.0f, s.wetShare));
    };

    copy (distortion, settings.distortion, engine.getDistortionStage());
    copy (weight, settings.weight, engine.getWeightStage());
    bite.setWetMixProportion (juce::jlimit (0.0f, 1.0f, settings.biteShare));
    widener.setWetMixProportion (juce::jlimit (0.0f, 1.0f, settings.stereoShare));
}

void ReferenceChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    // Only the first two channels are processed; any further channels pass through unchanged.
    auto block = context.getOutputBlock().getSubsetChannelBlock (0, juce::jmin ((size_t) 2, context.getOutputBlock().getNumChannels()));
    auto low = juce::dsp::AudioBlock<float> (lowBand).getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, block.getNumSamples());
    const juce::dsp::ProcessContextReplacing<float> high (block);

    // 1. The low band stays clean.
    low.copyFrom (block);
    // The low band is copied out before any high-band step rewrites the block in place.
    crossoverLowpass.process (juce::dsp::ProcessContextReplacing<float> (low));

    // 2. The high band: the distortion stage, then the crossover's high-pass.
    distortion.pushDry (block);
    distortion.processDrive (high);
    weight.process (high);
    bite.process (high);
    // The distortion stage was built with compensation outside its mix, so it is applied here,
    // after bite and before the widener.
    distortion.processCompensation (high);
    widener.process (high);
    distortion.mix (block);
    // The high-pass follows the mix, so the dry part of the high band is filtered too.
    crossoverHighpass.process (high);

    // 3. The sum.
    block.add (low);
}
