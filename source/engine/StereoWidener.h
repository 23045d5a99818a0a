#pragma once

#include "engine/blocks/Biquad.h"
#include "engine/blocks/LatencyCompensatedMix.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Widens the high band: both channels are high-passed twice at 150 Hz, summed to mono and spread
// again by adding the mono sum from a fixed 404 samples earlier, subtracted on the left and added
// on the right. The result is blended with the stage's input. Host rate, stereo.
class StereoWidener
{
public:
    StereoWidener() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reinitialise();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    void setWetMixProportion (float share) noexcept { mix.setWetMixProportion (share); }

    // While the wet share is exactly 0 and not moving the output is left out; the high-passes
    // and the history still follow the signal, so the path comes back seamlessly.

    // True while the high-passes' states are zero, the whole ring holds zeros and the
    // mix stands still: silence in then gives silence out and changes nothing.
    bool isAtRest() const noexcept;
    bool hasSteadySettings() const noexcept { return mix.hasSteadySettings(); }

    static constexpr float defaultWidthSetting = 0.78f;
    static constexpr float defaultDelaySetting = 0.43f;
    static constexpr float midGain = (1.5f - defaultWidthSetting) * defaultWidthSetting;
    static constexpr float sideGain = (defaultWidthSetting - 0.5f) * defaultWidthSetting;
    static constexpr float delay = (float) ((double) defaultDelaySetting * (double) defaultDelaySetting * 2080.0 + 20.0);
    static constexpr int delaySamples = (int) delay;

    static constexpr float highpassHz = 150.0f;
    static constexpr int ringSize = 4410;

private:
    int sampleRate = 0;
    int writePosition = 0;
    // Mono sums of past samples, written backwards so that writePosition + delay is the past.
    std::array<float, ringSize> history {};
    // Two second-order high-passes in a row on each channel, both of the framework's 150 Hz
    // Butterworth design (b0 b1 b2 a1 a2); their states: first left, right, second left, right,
    // each the two states of a transposed direct form II section.
    Biquad::Coefficients highpassCoefficients {};
    void processHighpasses (float* left, float* right, size_t numSamples) noexcept;
    std::array<std::array<float, 2>, 4> highpassStates {};
    void writeHistory (const float* left, const float* right, size_t numSamples) noexcept;
    int silentRun = 0; // mono sums in a row, up to the newest, that were zero (at most the ring's size)
    // The blend with the stage's input (no latency to compensate), and the filtered signal while
    // the output is left out.
    LatencyCompensatedMix mix;
    juce::AudioBuffer<float> silentScratch;

    JUCE_DECLARE_NON_COPYABLE (StereoWidener)
};
