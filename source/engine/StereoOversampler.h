#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// Two-channel oversampling with the framework's half-band polyphase IIR design
// (juce::dsp::Oversampling<float>, filterHalfBandPolyphaseIIR, maximum quality): the same
// coefficients, the same cascade of 2x stages and, for the integer-latency configurations, the same
// Thiran fractional delay. Every sample goes through the same float operations in the same order as
// in the framework's classes, so the output is identical to the bit; only the loops differ. The
// framework runs the two all-pass paths of each channel one channel after the other, with the filter
// states in memory; here both paths of both channels run side by side in one vector register,
// with the states held in registers for the whole block.
class StereoOversampler
{
public:
    // factorExponent 1-3 (2x, 4x, 8x). uncompensatedLatency is the cascade's latency in host
    // samples (the framework's figure for the configuration without integer latency); it sets the
    // fractional delay when useIntegerLatency is on.
    StereoOversampler (size_t factorExponent, bool useIntegerLatency, float uncompensatedLatency);

    void prepare (size_t maximumBlockSize); // allocates
    void reset() noexcept;

    // The block must have two channels and at most maximumBlockSize samples. The result is a view
    // of this object's own buffer, valid until the next call.
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;
    void processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept;

    size_t getOversamplingFactor() const noexcept { return (size_t) 1 << stages.size(); }

    static constexpr size_t numChannels = 2;

private:
    // One 2x stage: a direct and a delayed chain of first-order all-pass sections for the way up,
    // and another pair for the way down.
    struct Stage
    {
        static constexpr int maximumSections = 16;

        struct Chains
        {
            int directSections = 0, delayedSections = 0;
            // Per section: the coefficients of lanes {left direct, right direct, left delayed,
            // right delayed}; a delayed lane past its chain's end is left unchanged.
            std::array<std::array<float, 4>, maximumSections> alphas {};
            std::array<std::array<float, 4>, maximumSections> states {};
        };

        Chains up, down;
        std::array<float, 2> downDelay {};
        juce::AudioBuffer<float> buffer; // this stage's output on the way up
    };

    static void designChains (Stage::Chains& chains, float transitionWidth, float stopbandDb);
    static void processUp (Stage& stage, const float* inLeft, const float* inRight, size_t numSamples) noexcept;
    static void processDown (Stage& stage, float* outLeft, float* outRight, size_t numSamples) noexcept;
    static void snapStatesToZero (Stage::Chains& chains) noexcept;

    std::vector<Stage> stages;
    bool usesIntegerLatency = false;
    float fractionalDelay = 0.0f;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> delay { 8 };

    JUCE_DECLARE_NON_COPYABLE (StereoOversampler)
};
