#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// A first-order low-pass or high-pass for one or two channels, computed exactly as
// juce::dsp::FirstOrderTPTFilter<float> computes it (same coefficient, the same float operations in
// the same order, the same snap-to-zero of the states after each block), so the output is identical
// to the bit; both channels run in one loop with their states in registers. A high-pass at 0 Hz
// with empty states passes its input unchanged, so it is not computed.
class StereoFirstOrderFilter
{
public:
    using Type = juce::dsp::FirstOrderTPTFilterType; // lowpass or highpass

    explicit StereoFirstOrderFilter (Type type);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept { states = {}; }
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    void setCutoffFrequency (float hz);
    float getCutoffFrequency() const noexcept { return cutoffFrequency; }

    // True while both states are exactly zero: silence in then stays silence.
    bool isAtRest() const noexcept { return states[0] == 0.0f && states[1] == 0.0f; }

    // For a loop that takes this filter's steps on (OversamplerEdges): the coefficient and the
    // states it works on, whether a block would leave its input unchanged (a high-pass at 0 Hz at
    // rest, which process leaves out), and the snap to zero it owes the states after each block.
    float getCoefficient() const noexcept { return G; }
    float* getStates() noexcept { return states.data(); }
    bool leavesInputUnchanged() const noexcept { return type == Type::highpass && G == 0.0f && isAtRest(); }
    void snapStatesToZero() noexcept;

private:
    template <bool isLowpass>
    void processChannels (float* left, float* right, size_t numSamples) noexcept;

    void update();

    Type type;
    double sampleRate = 44100.0;
    float cutoffFrequency = 1000.0f;
    float G = 0;
    std::array<float, 2> states {};
};
