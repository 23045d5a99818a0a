#include "engine/StereoWidener.h"

StereoWidener::StereoWidener()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void StereoWidener::prepare (const juce::dsp::ProcessSpec& spec)
{
    if ((double) sampleRate != spec.sampleRate)
    {
        sampleRate = (int) spec.sampleRate;

        // Assigning into the shared coefficient sets (rather than replacing the pointers) makes
        // filters that already exist follow the new design too.
        const auto design = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, highpassHz);
        *firstHighpass.state = *design;
        *secondHighpass.state = *design;

        midGain = (1.5f - widthSetting) * widthSetting;
        sideGain = (widthSetting - 0.5f) * widthSetting;
        delay = (float) ((double) delaySetting * (double) delaySetting * 2080.0 + 20.0);
    }

    firstHighpass.prepare (spec);
    secondHighpass.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
    silentScratch.setSize (2, (int) spec.maximumBlockSize);
}

void StereoWidener::reinitialise()
{
    firstHighpass.reset();
    secondHighpass.reset();
    mixer.reset();
    wetRamp.reset();

    widthSetting = defaultWidthSetting;
    delaySetting = defaultDelaySetting;

    // A fixed array cleared in place: same result as a fresh zeroed history, without allocating.
    history.fill (0.0f);
    writePosition = 0;
}

void StereoWidener::setWetMixProportion (float share)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);
    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void StereoWidener::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    if (block.getNumChannels() < 2)
        return; // the stage is stereo only

    const auto numSamples = block.getNumSamples();

    if (skipsSilentWetPath && wetRamp.isSilent() && numSamples <= (size_t) silentScratch.getNumSamples())
    {
        // With a wet share of 0 and no latency the mixer gives back its input exactly, so the
        // block stays as it is; the filters and the history follow a copy of it.
        auto copy = juce::dsp::AudioBlock<float> (silentScratch).getSubBlock (0, numSamples);
        copy.copyFrom (block.getSubsetChannelBlock (0, 2));
        const juce::dsp::ProcessContextReplacing<float> copyContext (copy);
        firstHighpass.process (copyContext);
        secondHighpass.process (copyContext);

        const auto* left = copy.getChannelPointer (0);
        const auto* right = copy.getChannelPointer (1);

        for (size_t i = 0; i < numSamples; ++i)
        {
            history[(size_t) writePosition] = left[i] + right[i];
            writePosition = writePosition == 0 ? ringSize - 1 : writePosition - 1;
        }

        return;
    }

    wetRamp.advance ((int) numSamples);
    mixer.pushDrySamples (block);

    firstHighpass.process (context);
    secondHighpass.process (context);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto delaySamples = getDelaySamples();

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto m = left[i] + right[i];
        history[(size_t) writePosition] = m;
        const auto s = history[(size_t) ((writePosition + delaySamples) % ringSize)];

        left[i] = midGain * m - sideGain * s;
        right[i] = midGain * m + sideGain * s;

        writePosition = writePosition == 0 ? ringSize - 1 : writePosition - 1;
    }

    mixer.mixWetSamples (block);
}
