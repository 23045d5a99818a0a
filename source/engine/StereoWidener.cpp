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
}

void StereoWidener::reinitialise()
{
    firstHighpass.reset();
    secondHighpass.reset();
    mixer.reset();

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
}

void StereoWidener::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();

    if (block.getNumChannels() < 2)
        return; // the stage is stereo only

    mixer.pushDrySamples (block);

    firstHighpass.process (context);
    secondHighpass.process (context);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto delaySamples = getDelaySamples();

    for (size_t i = 0; i < block.getNumSamples(); ++i)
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
