#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// A fourth-order Linkwitz-Riley low-pass or high-pass for one or two channels, computed exactly as
// juce::dsp::LinkwitzRileyFilter<float> computes it (same coefficients, the same float operations
// in the same order, the same snap-to-zero of the states after each block), so the output is
// identical to the bit. The framework filters one channel after the other with its states in
// memory; here both channels run in the same loop with their states in registers.
class StereoLinkwitzRileyFilter
{
public:
    using Type = juce::dsp::LinkwitzRileyFilterType; // lowpass or highpass

    explicit StereoLinkwitzRileyFilter (Type type);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // A low-pass and a high-pass over their own blocks of equal length in one loop: the four
    // channel filters are independent, so the processor can overlap them. The results are the
    // same as from two process calls.
    static void processPair (StereoLinkwitzRileyFilter& lowpass, const juce::dsp::AudioBlock<float>& lowBlock,
                             StereoLinkwitzRileyFilter& highpass, const juce::dsp::AudioBlock<float>& highBlock) noexcept;

    void setCutoffFrequency (float hz);
    float getCutoffFrequency() const noexcept { return cutoffFrequency; }

    // True while every state is exactly zero: silence in then stays silence.
    bool isAtRest() const noexcept;

private:
    struct State
    {
        float s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    };

    template <bool isLowpass>
    void processChannels (float* left, float* right, size_t numSamples) noexcept;

    template <bool isLowpass>
    static float runSample (State& s, float x, float gain, float r2g, float norm) noexcept;

    void snapStatesToZero() noexcept;

    void update();

    Type type;
    double sampleRate = 44100.0;
    float cutoffFrequency = 2000.0f;
    float g = 0, R2 = 0, h = 0;
    std::array<State, 2> states;
};
