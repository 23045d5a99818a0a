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

    const auto& chain = engine.chain;
    distortion.setOversampling (chain.getOversampling(), chain.getShaper());
    distortion.setCutoffs (chain.getPreHighpassCutoff(), chain.getPostLowpassCutoff());
    distortion.setInputGain (chain.getInputGain());
    distortion.setCompensationGain (chain.getCompensationGain());
    distortion.setWetMixProportion (chain.getWetMixProportion());

    const auto& w = chain.getWeightStage();
    weight.setOversampling (w.getOversampling(), w.getShaper());
    weight.setCutoffs (w.getPreHighpassCutoff(), w.getPostLowpassCutoff());
    weight.setInputGain (w.getInputGain());
    weight.setCompensationGain (w.getCompensationGain());
    weight.setWetMixProportion (w.getWetMixProportion());

    bite.setWetMixProportion (chain.getBiteStage().getWetMixProportion());
    widener.setWetMixProportion (chain.getStereoWidener().getWetMixProportion());
}

void ReferenceChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock().getSubsetChannelBlock (0, juce::jmin ((size_t) 2, context.getOutputBlock().getNumChannels()));
    auto low = juce::dsp::AudioBlock<float> (lowBand).getSubsetChannelBlock (0, block.getNumChannels()).getSubBlock (0, block.getNumSamples());
    const juce::dsp::ProcessContextReplacing<float> high (block);

    // 1. The low band stays clean.
    low.copyFrom (block);
    crossoverLowpass.process (juce::dsp::ProcessContextReplacing<float> (low));

    // 2. The high band: the distortion stage, then the crossover's high-pass.
    distortion.pushDry (block);
    distortion.processDrive (high);
    weight.process (high);
    bite.process (high);
    distortion.processCompensation (high);
    widener.process (high);
    distortion.mix (block);
    crossoverHighpass.process (high);

    // 3. The sum.
    block.add (low);
}
