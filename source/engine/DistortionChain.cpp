#include "engine/DistortionChain.h"

#include "engine/UnityGain.h"

DistortionChain::DistortionChain()
{
    inputGain.setRampDurationSeconds (rampSeconds);
    compensationGain.setRampDurationSeconds (rampSeconds);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void DistortionChain::prepare (const juce::dsp::ProcessSpec& spec)
{
    maximumBlockSize = juce::jmax ((size_t) 1, (size_t) spec.maximumBlockSize);
    oversamplers.prepare (spec.maximumBlockSize);
    weight.prepare (spec);
    widener.prepare (spec);
    bite.prepare (spec);

    filters.prepare (spec);

    inputGain.prepare (spec);
    compensationGain.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void DistortionChain::reset()
{
    oversamplers.reset();
    weight.resetOversamplers();

    weight.reset();
    widener.reinitialise();
    bite.reset();

    filters.reset();
    inputGain.reset();
    compensationGain.reset();
    mixer.reset();
    wetRamp.reset();
    dryPathSkipped = false;
    dryTailSamples = 0;
}

void DistortionChain::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);

    // The dry line is refilled while the mixer still stands at a wet share of 1, so that
    // consuming the refill does not move its ramp.
    if (wetShare != 1.0f)
        resumeDryPath();

    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void DistortionChain::keepDryTail (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numSamples = (int) block.getNumSamples();
    const auto numChannels = juce::jmin ((int) block.getNumChannels(), dryTail.getNumChannels());
    const auto fresh = juce::jmin (numSamples, dryTailLength);
    const auto kept = juce::jmin (dryTailSamples, dryTailLength - fresh);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* tail = dryTail.getWritePointer (ch);
        // Oldest first: move the kept samples to the front, then append the newest ones.
        std::memmove (tail, tail + dryTailSamples - kept, sizeof (float) * (size_t) kept);
        std::memcpy (tail + kept, block.getChannelPointer ((size_t) ch) + numSamples - fresh, sizeof (float) * (size_t) fresh);
    }

    dryTailSamples = kept + fresh;
    dryTailChannels = (size_t) numChannels;
}

void DistortionChain::resumeDryPath() noexcept
{
    if (! dryPathSkipped)
        return;

    dryPathSkipped = false;

    if (dryTailSamples == 0)
        return;

    // Feed the kept inputs through the dry line and take them out of the mixer again; with the
    // wet share standing at 1 the mixer's volumes do not move. The mixer holds at most one
    // prepared block at a time, so the refill goes in pieces of that size.
    const auto numChannels = dryTailChannels;
    const auto all = juce::dsp::AudioBlock<float> (dryTail).getSubsetChannelBlock (0, numChannels).getSubBlock (0, (size_t) dryTailSamples);

    for (size_t start = 0; start < all.getNumSamples(); start += maximumBlockSize)
    {
        const auto length = juce::jmin (maximumBlockSize, all.getNumSamples() - start);
        auto discard = juce::dsp::AudioBlock<float> (dryTailDiscard).getSubsetChannelBlock (0, numChannels).getSubBlock (0, length);
        mixer.pushDrySamples (all.getSubBlock (start, length));
        discard.clear();
        mixer.mixWetSamples (discard);
    }

    dryTailSamples = 0;
}

void DistortionChain::setSkipsSilentWetPaths (bool shouldSkip) noexcept
{
    if (! shouldSkip)
        resumeDryPath();

    skipsSilentWetPath = shouldSkip;
    weight.setSkipsSilentWetPath (shouldSkip);
    bite.setSkipsSilentWetPath (shouldSkip);
    widener.setSkipsSilentWetPath (shouldSkip);
}

void DistortionChain::setUsesReferenceLoops (bool shouldUse) noexcept
{
    shapers.setUsesVectorTanh (! shouldUse);
    filters.setUsesReferenceLoops (shouldUse);
    weight.setUsesReferenceLoops (shouldUse);
}

void DistortionChain::processDriveCurve (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    auto& oversampler = oversamplers.get (oversamplerIndex);
    auto oversampled = oversampler.processSamplesUp (block);
    shapers.apply (oversampled, shaperIndex);
    oversampler.processSamplesDown (block);
}

void DistortionChain::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    // The dry copy is delayed by this stage's own oversampler latency only.
    mixer.setWetLatency (getLatencyInSamples());
    const auto numSamples = (int) block.getNumSamples();
    const bool dryIsSilent = skipsSilentWetPath && wetRamp.isFull() && block.getNumChannels() <= OversamplerBank::numChannels;

    if (dryIsSilent)
    {
        dryPathSkipped = true;
        keepDryTail (block);
    }
    else
    {
        resumeDryPath();
        mixer.pushDrySamples (block);
    }

    if (skipsSilentWetPath && wetRamp.isSilent())
    {
        // The whole wet path would be multiplied by 0: only the delayed dry signal comes out.
        // The bite generator keeps its place in the sequence.
        wetPathSkipped = true;
        bite.skipSamples (numSamples);
        block.clear();
        mixer.mixWetSamples (block);
        return;
    }

    if (wetPathSkipped)
    {
        // The path resumes with the mixer's ramp starting from 0, so every stage in it starts
        // from rest instead of from what it held when the path stopped.
        wetPathSkipped = false;
        oversamplers.reset();
        weight.resetOversamplers();
        weight.reset();
        bite.reset();
        widener.reinitialise();
        filters.reset();
        inputGain.reset();
        compensationGain.reset();
    }

    wetRamp.advance (numSamples);

    processGainUnlessUnity (inputGain, context, skipsSilentWetPath);
    filters.processPreHighpass (context);
    processDriveCurve (context);
    filters.processPostLowpass (context);

    weight.process (context);
    bite.process (context);
    processGainUnlessUnity (compensationGain, context, skipsSilentWetPath);
    widener.process (context);

    // With the dry share at exactly 0 and the wet share at 1 the mix is the wet signal itself.
    if (! dryIsSilent)
        mixer.mixWetSamples (block);
}
