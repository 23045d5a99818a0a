#include "engine/VrakEngine.h"

VrakEngine::VrakEngine()
{
    // The distortion stage's dry line waits for the weight stage's, inside its wet path: the
    // processor overlaps the two recursions.
    weight.carryDryLineOf (distortion);

    const auto frequency = SubClean::frequencyForStep (settings.subCleanStep);
    crossoverLowpass.setCutoffFrequency (frequency);
    crossoverHighpass.setCutoffFrequency (frequency);
}

void VrakEngine::applySettings (const EngineSettings& newSettings) noexcept
{
    if (const auto frequency = SubClean::frequencyForStep (newSettings.subCleanStep);
        newSettings.subCleanStep != settings.subCleanStep && frequency > 0.0f)
    {
        crossoverLowpass.setCutoffFrequency (frequency);
        crossoverHighpass.setCutoffFrequency (frequency);
    }

    settings = newSettings;
    distortion.applySettings (settings.distortion);
    weight.applySettings (settings.weight);
    bite.setWetMixProportion (settings.biteShare);
    widener.setWetMixProportion (settings.stereoShare);
}

void VrakEngine::prepareEngine (const juce::dsp::ProcessSpec& spec)
{
    wake();
    maximumBlockSize = (int) spec.maximumBlockSize;
    ++prepareCount;

    crossoverLowpass.prepare (spec);
    distortion.prepare (spec);
    weight.prepare (spec);
    bite.prepare (spec);
    widener.prepare (spec);
    crossoverHighpass.prepare (spec);

    bandScratch.setSize (4, maximumBlockSize); // 0-1: low band, 2-3: high band (kept when the size is the same)
}

void VrakEngine::resetEngine()
{
    ++resetCount;
    wake();
    clearSignalState();
}

size_t VrakEngine::leadingSilence (const juce::dsp::AudioBlock<float>& block) const noexcept
{
    // The engine processes (and writes) the first two channels only.
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);
    auto silent = numChannels > 0 ? block.getNumSamples() : 0;

    for (size_t ch = 0; ch < numChannels && silent > 0; ++ch)
        silent = loops.leadingZeros (block.getChannelPointer (ch), silent);

    return silent;
}

void VrakEngine::setSleepsWhenIdle (bool shouldSleep) noexcept
{
    if (! shouldSleep)
        wake();

    sleepsWhenIdle = shouldSleep;
}

bool VrakEngine::canSleep() const noexcept
{
    if (! sleepsWhenIdle)
        return false;

    // A wet path that is left out starts from rest when it comes back, with every step in it.
    const auto wetPathLeftOut = distortion.isWetPathSkipped();

    // Asleep, no state has changed; only a setting can have set a gain or mix moving.
    if (asleep)
        return distortion.hasSteadySettings()
               && (wetPathLeftOut || (weight.hasSteadySettings() && bite.hasSteadySettings() && widener.hasSteadySettings()));

    return crossoverLowpass.isAtRest() && crossoverHighpass.isAtRest() && distortion.isAtRest()
           && (wetPathLeftOut || (weight.isAtRest() && bite.isAtRest() && widener.isAtRest()));
}

void VrakEngine::wake() noexcept
{
    if (sleptSamples > 0)
        bite.skipSamples (sleptSamples);

    sleptSamples = 0;
    asleep = false;
}

void VrakEngine::clearSignalState() noexcept
{
    // The distortion stage first, the crossover pair last. Nothing here allocates: every buffer
    // keeps the size it was prepared with and is only cleared.
    distortion.reset();
    weight.reset();
    bite.reset();
    widener.reinitialise();
    crossoverLowpass.reset();
    crossoverHighpass.reset();
}

bool VrakEngine::sumBands (juce::dsp::AudioBlock<float>& output, const juce::dsp::AudioBlock<float>& low,
                           const juce::dsp::AudioBlock<float>& high) noexcept
{
    // x - x is 0 for every finite x and NaN for NaN and both infinities, so summing it tells
    // whether any sample is non-finite, without a branch per sample. Eight running sums, so
    // that the additions do not wait for each other; any order gives 0 or NaN alike.
    constexpr size_t lanes = 8;
    const auto numSamples = low.getNumSamples();
    bool finite = true;

    for (size_t channel = 0; channel < low.getNumChannels(); ++channel)
    {
        const auto* l = low.getChannelPointer (channel);
        const auto* h = high.getChannelPointer (channel);
        auto* out = output.getChannelPointer (channel);
        float probes[lanes] {};
        size_t i = 0;

        for (; i + lanes <= numSamples; i += lanes)
            for (size_t k = 0; k < lanes; ++k)
            {
                const auto y = l[i + k] + h[i + k];
                out[i + k] = y;
                probes[k] += y - y;
            }

        for (; i < numSamples; ++i)
        {
            const auto y = l[i] + h[i];
            out[i] = y;
            probes[0] += y - y;
        }

        auto probe = 0.0f;
        for (const auto p : probes)
            probe += p;

        finite = finite && probe == 0.0f;
    }

    return finite;
}

void VrakEngine::processHighBand (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto wetPath = distortion.beginWetPath (block);

    if (wetPath == DriveStage::WetPath::leftOut)
    {
        // Only the delayed dry signal comes out. The bite generator keeps its place in the sequence.
        bite.skipSamples ((juce::int64) block.getNumSamples());
        return;
    }

    // The steps inside the wet path start from rest with it.
    if (wetPath == DriveStage::WetPath::restarted)
    {
        weight.reset();
        bite.reset();
        widener.reinitialise();
    }

    const juce::dsp::ProcessContextReplacing<float> context (block);
    distortion.drive (block);
    weight.process (block);
    bite.process (context);
    distortion.compensate (block);
    widener.process (context);
    distortion.endWetPath (block);
}

void VrakEngine::processEngine (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (! isPrepared())
        return;

    // The scratch buffer, the oversamplers and the mixers' dry stores hold at most the prepared
    // block size; a longer block is processed in slices of that size.
    auto whole = context.getOutputBlock();
    const auto maximum = (size_t) maximumBlockSize;

    for (size_t start = 0; start < whole.getNumSamples(); start += maximum)
        processSlice (whole.getSubBlock (start, juce::jmin (maximum, whole.getNumSamples() - start)));
}

void VrakEngine::processSlice (juce::dsp::AudioBlock<float> block)
{
    // Silent samples at the start leave out everything while the engine is at rest: they would
    // come out as zeros and leave every state as it is. The first sound wakes the engine, which
    // then processes the rest of the block as if it had run all along.
    if (const auto silent = leadingSilence (block); silent > 0 && canSleep())
    {
        asleep = true;
        sleptSamples += (juce::int64) silent;
        samplesLeftOutAsleep += (juce::int64) silent;
        block.getSubsetChannelBlock (0, juce::jmin (block.getNumChannels(), (size_t) 2)).getSubBlock (0, silent).clear();

        if (silent == block.getNumSamples())
            return;

        block = block.getSubBlock (silent);
    }

    if (asleep)
        wake();

    const juce::dsp::ProcessContextReplacing<float> context (block);
    const auto& input = context.getInputBlock();
    auto& output = context.getOutputBlock();

    const auto numSamples = input.getNumSamples();
    const auto numChannels = juce::jmin (input.getNumChannels(), (size_t) 2);

    juce::dsp::AudioBlock<float> scratch (bandScratch);
    auto lowBlock = scratch.getSubsetChannelBlock (0, numChannels).getSubBlock (0, numSamples);
    auto highBlock = scratch.getSubsetChannelBlock (2, numChannels).getSubBlock (0, numSamples);

    // 1. Copy the input into both bands.
    lowBlock.copyFrom (input);
    highBlock.copyFrom (input);

    // 2. The high band runs through the distortion stage.
    processHighBand (highBlock);

    // 3. The low band is low-passed and stays clean; the high band is high-passed, which also
    //    removes the distortion's low-frequency products. The low-pass depends on the input
    //    alone, so both run in one loop after the chain.
    StereoLinkwitzRileyFilter::processPair (crossoverLowpass, lowBlock, crossoverHighpass, highBlock);

    // 4. Sum the bands into the host's block.
    auto bands = output.getSubsetChannelBlock (0, numChannels);

    // A NaN or infinity that got in (from the host, or from an overflow) would stay in the
    // filters, delay lines and oversamplers and keep every later block non-finite. Such a block
    // is replaced by silence and the signal state cleared, so the next block starts clean.
    if (! sumBands (bands, lowBlock, highBlock))
    {
        ++nonFiniteRecoveryCount;
        clearSignalState();
        output.clear();
    }
}
