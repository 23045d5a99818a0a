#pragma once

#include "engine/DistortionChain.h"
#include "engine/StereoLinkwitzRileyFilter.h"

#include <juce_dsp/juce_dsp.h>

// The audio path: a Linkwitz-Riley split keeps the sub band clean while the high band runs
// through the distortion chain; the two are summed back into the host's buffer.
class VrakEngine
{
public:
    VrakEngine();

    void prepareEngine (const juce::dsp::ProcessSpec& spec);
    void resetEngine();
    void processEngine (const juce::dsp::ProcessContextReplacing<float>& context);

    bool isPrepared() const noexcept { return maximumBlockSize > 0; }
    int getMaximumBlockSize() const noexcept { return maximumBlockSize; }
    double getSampleRate() const noexcept { return sampleRate; }

    // How often the engine was prepared and reset since construction (for tests).
    int getPrepareCount() const noexcept { return prepareCount; }
    int getResetCount() const noexcept { return resetCount; }

    // How often a block came out non-finite (a NaN or infinity from the host, or an overflow) and
    // the signal state was cleared so that the following blocks start clean again.
    int getNonFiniteRecoveryCount() const noexcept { return nonFiniteRecoveryCount; }

    // Sub Clean: index 0, 1, 2 select 80, 120, 160 Hz; other indices leave the cut-off alone.
    static float crossoverFrequencyForIndex (int index) noexcept;
    void setCrossoverFrequency (float frequencyHz);

    // Reference mode computes every wet path even when its share is 0 and runs the framework's
    // own filter loops (the straightforward path tests compare against); off by default.
    void setReferenceMode (bool shouldComputeEverything) noexcept;
    bool isReferenceMode() const noexcept { return referenceMode; }
    float getCrossoverFrequency() const noexcept { return crossoverLowpass.getCutoffFrequency(); }

    // The crossover pair. The framework's filters run in reference mode; otherwise their stereo
    // twins, which compute the identical result, do.
    juce::dsp::LinkwitzRileyFilter<float> crossoverLowpass;
    juce::dsp::LinkwitzRileyFilter<float> crossoverHighpass;
    StereoLinkwitzRileyFilter stereoCrossoverLowpass { juce::dsp::LinkwitzRileyFilterType::lowpass };
    StereoLinkwitzRileyFilter stereoCrossoverHighpass { juce::dsp::LinkwitzRileyFilterType::highpass };
    juce::AudioBuffer<float> bandScratch;
    int bandIndex = 1;
    DistortionChain chain;

private:
    void processSlice (juce::dsp::AudioBlock<float> block);
    void clearSignalState() noexcept;
    // Writes low + high into the output; false when a sum is not finite.
    static bool sumBands (juce::dsp::AudioBlock<float>& output, const juce::dsp::AudioBlock<float>& low,
                          const juce::dsp::AudioBlock<float>& high) noexcept;

    int maximumBlockSize = 0;
    double sampleRate = 0.0;
    int prepareCount = 0;
    int resetCount = 0;
    bool referenceMode = false;
    int nonFiniteRecoveryCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrakEngine)
};
