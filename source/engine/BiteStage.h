#pragma once

#include "engine/blocks/Biquad.h"
#include "engine/blocks/JitteredDelay.h"
#include "engine/blocks/LatencyCompensatedMix.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Blends in a copy of the signal read from a delay line at a randomly jittered position on every
// sample (a random phase modulation around 8 ms) and high-passed at 3500 Hz. Host rate, stereo.
class BiteStage
{
public:
    BiteStage() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    void setWetMixProportion (float share) noexcept { mix.setWetMixProportion (share); }

    // While the share is exactly 0 and not moving the wet path is left out: the input still goes
    // into the delay line and the generator keeps its place in the sequence, so the path comes
    // back exactly as if it had run all along (the high-passes start from rest). At rates so low
    // (below about 520 Hz) that a read could reach the sample being written, the stage passes
    // its input through.
    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }

    // True while nothing the stage holds can make it output anything but silence: the delay line
    // holds zeros wherever a read can reach, the high-passes' states are zero (or wait to be
    // reset) and the mix stands still.
    bool isAtRest() const noexcept;
    bool hasSteadySettings() const noexcept { return mix.hasSteadySettings(); }

    // Moves the generator on by the draws that this many samples would take.
    void skipSamples (juce::int64 numSamples) noexcept;

    // Seeds the jitter generator (tests compare stages started from the same seed).
    void setRandomSeed (juce::int64 seed) noexcept { generator.setSeed (seed); }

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
    void processWet (float* left, float* right, size_t numSamples) noexcept;

    int sampleRate = 0;
    float baseDelay = 0.0f;
    float jitterDepth = 0.0f;

    // In signal order: the jitter's generator, the delay line, the high-passes (the framework's
    // second-order high-pass design, b0 b1 b2 a1 a2, and per channel the two states of a
    // transposed direct form II section), the blend with the input.
    juce::Random generator;
    JitteredDelay delayLine;
    Biquad::Coefficients highpassCoefficients {};
    float highpassStates[2][2] {};
    LatencyCompensatedMix mix; // no latency to compensate
    bool wetPathSkipped = false;

    JUCE_DECLARE_NON_COPYABLE (BiteStage)
};
