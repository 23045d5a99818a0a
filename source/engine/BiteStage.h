#pragma once

#include "engine/WetShareRamp.h"

#include <juce_dsp/juce_dsp.h>

// Blends in a copy of the signal read from a delay line at a randomly jittered position on every
// sample (a random phase modulation around 8 ms) and high-passed at 3500 Hz. Host rate, stereo.
class BiteStage
{
public:
    BiteStage();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    void setWetMixProportion (float share);

    // When on (the default), the wet path is left out while its share is exactly 0 and not
    // moving: the latest input is kept, to be fed into the delay line when the path comes back
    // (as far back as any read can reach), and the generator keeps its place in the sequence, so
    // the path comes back exactly as if it had run all along. Off computes it all (reference).
    void setSkipsSilentWetPath (bool shouldSkip) noexcept { skipsSilentWetPath = shouldSkip; }
    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }

    // Moves the generator on by the draws that this many samples would take.
    void skipSamples (int numSamples) noexcept;

    // Seeds the jitter generator (tests compare stages started from the same seed).
    void setRandomSeed (juce::int64 seed) noexcept { generator.setSeed (seed); }

    // The frequency derived from the Bite amount. It is kept for reference only: the copy's
    // tone is set by the fixed high-pass, and changing the frequency never touches filter state.
    void setBiteFrequency (int hz) noexcept { biteFrequency = hz; }
    int getBiteFrequency() const noexcept { return biteFrequency; }

    float getWetMixProportion() const noexcept { return wetShare; }
    float getBaseDelay() const noexcept { return baseDelay; }
    float getJitterDepth() const noexcept { return jitterDepth; }
    int getDesignSampleRate() const noexcept { return sampleRate; }

    // The delay, in samples, that a pair of generator draws r in [0, 1) gives.
    float delayForDraw (float r) const noexcept { return (2.0f * r - 1.0f) * jitterDepth + baseDelay; }

    static constexpr float jitterSetting = 0.54f;
    static constexpr double baseDelaySeconds = 0.008;
    static constexpr double jitterSecondsPerSetting = 0.001 * 4.0;
    static constexpr float highpassHz = 3500.0f;
    static constexpr float highpassQ = 0.25f;

private:
    void rebuildFilters();
    void keepSkippedInput (const float* left, const float* right, int numSamples) noexcept;
    void feedSkippedInput() noexcept;

    juce::Random generator;
    int biteFrequency = 3500;
    int sampleRate = 0;
    float baseDelay = 0.0f;
    float jitterDepth = 0.0f;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> delayLine;
    juce::dsp::IIR::Filter<float> leftHighpass, rightHighpass;
    juce::dsp::DryWetMixer<float> mixer { 0 };
    WetShareRamp wetRamp;
    float wetShare = 1.0f;
    bool skipsSilentWetPath = true;
    bool wetPathSkipped = false;

    // The input of the skipped samples (a ring of the last `skippedInput.getNumSamples()`).
    juce::AudioBuffer<float> skippedInput;
    int skippedWrite = 0, skippedCount = 0;

    JUCE_DECLARE_NON_COPYABLE (BiteStage)
};
