/*
 * Widens the stereo image of a block in place. Both channels pass through two high-pass biquads
 * each, are summed to mono, and each sum goes into a ring written backwards. Each output pair is
 * midGain times the sum, minus (left) or plus (right) sideGain times the sum from delaySamples
 * earlier. The result is blended with the pushed dry input. silentRun counts consecutive zero
 * sums, so isAtRest can tell when the ring holds only zeros. prepare must run before process,
 * because it sizes the scratch used when the wet path is left out.
 */
#include "engine/StereoWidener.h"

#include "engine/blocks/SnapToZero.h"

#include <algorithm>

void StereoWidener::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The coefficients depend on the rate alone, so they are redesigned only when it changes; the
    // states and the mix are cleared on every prepare.
    if ((double) sampleRate != spec.sampleRate)
    {
        sampleRate = (int) spec.sampleRate;

        highpassCoefficients = Biquad::highPass (sampleRate, highpassHz);
    }

    highpassStates = {};
    mix.prepare (spec);
    silentScratch.setSize (2, (int) spec.maximumBlockSize);
}

void StereoWidener::reinitialise()
{
    highpassStates = {};
    mix.reset();

    // A fixed array cleared in place: same result as a fresh zeroed history, without allocating.
    history.fill (0.0f);
    writePosition = 0;
    // The cleared ring is all zeros, so the engine counts as at rest straight away.
    silentRun = ringSize;
}

bool StereoWidener::isAtRest() const noexcept
{
    for (const auto& states : highpassStates)
        for (const auto s : states)
            if (s != 0.0f)
                return false;

    // silentRun reaches ringSize only after a full ring of zero sums, so no earlier non-zero sum
    // can still be read back.
    return silentRun >= ringSize && hasSteadySettings();
}

void StereoWidener::writeHistory (const float* left, const float* right, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto m = left[i] + right[i];
        history[(size_t) writePosition] = m;
        // Stepping downwards makes writePosition + delaySamples the older sample: after a write at
        // 10, slot 414 holds the sum from 404 samples back.
        writePosition = writePosition == 0 ? ringSize - 1 : writePosition - 1;
        silentRun = m == 0.0f ? juce::jmin (silentRun + 1, ringSize) : 0;
    }
}

void StereoWidener::processHighpasses (float* left, float* right, size_t numSamples) noexcept
{
    const auto section = [this] (std::array<float, 2>& s, float input) noexcept {
        return Biquad::step (highpassCoefficients, s.data(), input);
    };

    // The states are worked on in locals and written back once after the loop.
    auto firstLeft = highpassStates[0], firstRight = highpassStates[1];
    auto secondLeft = highpassStates[2], secondRight = highpassStates[3];

    for (size_t i = 0; i < numSamples; ++i)
    {
        left[i] = section (secondLeft, section (firstLeft, left[i]));
        right[i] = section (secondRight, section (firstRight, right[i]));
    }

    highpassStates = { firstLeft, firstRight, secondLeft, secondRight };

    for (auto& states : highpassStates)
        for (auto& s : states)
            snapStateToZero (s);
}

void StereoWidener::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    if (block.getNumChannels() < 2)
        return; // the stage is stereo only

    const auto numSamples = block.getNumSamples();

    // The scratch holds only the prepared block size, so a longer block takes the full path.
    if (mix.canLeaveOutWetPath() && numSamples <= (size_t) silentScratch.getNumSamples())
    {
        // With a wet share of 0 the mix gives back its input, so the
        // block stays as it is; the filters and the history follow a copy of it.
        auto copy = juce::dsp::AudioBlock<float> (silentScratch).getSubBlock (0, numSamples);
        copy.copyFrom (block.getSubsetChannelBlock (0, 2));
        processHighpasses (copy.getChannelPointer (0), copy.getChannelPointer (1), numSamples);

        writeHistory (copy.getChannelPointer (0), copy.getChannelPointer (1), numSamples);
        return;
    }

    // The dry copy is taken before the filters overwrite the block in place.
    mix.pushDrySamples (block, 0.0f);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    processHighpasses (left, right, numSamples);

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto m = left[i] + right[i];
        history[(size_t) writePosition] = m;
        // The read slot never equals the write slot. For example, (4400 + 404) % 4410 = 394.
        const auto s = history[(size_t) ((writePosition + delaySamples) % ringSize)];

        // With width 0.78, midGain = 0.72 × 0.78 = 0.5616 and sideGain = 0.28 × 0.78 = 0.2184.
        left[i] = midGain * m - sideGain * s;
        right[i] = midGain * m + sideGain * s;

        writePosition = writePosition == 0 ? ringSize - 1 : writePosition - 1;
        silentRun = m == 0.0f ? juce::jmin (silentRun + 1, ringSize) : 0;
    }

    mix.mixWetSamples (block);
}
