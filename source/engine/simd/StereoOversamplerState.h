#pragma once

#include <array>
#include <cstddef>

// What the stereo oversampling loops work on: the coefficients and filter states of a two-channel
// juce::dsp::Oversampling<float> with half-band polyphase IIR stages, laid out four lanes wide.
// Shared by StereoOversampler and the loops compiled for each instruction set.
struct StereoOversamplerState
{
    static constexpr int maximumStages = 3;
    static constexpr int maximumSections = 8;

    // One direction (up or down) of one 2x stage: a chain of first-order all-pass sections on the
    // direct path and one on the delayed path. Lanes: left direct, right direct, left delayed,
    // right delayed; lanes of a chain that has ended stay 0.
    struct Chain
    {
        int direct = 0, delayed = 0;
        alignas (16) float alphas[maximumSections][4] {};
        alignas (16) float states[maximumSections][4] {};
    };

    struct Stage
    {
        Chain up, down;
        float downDelay[2] {}; // the delayed path's last output on the way down, left and right
    };

    std::array<Stage, maximumStages> stages;
    int numStages = 1;

    // The integer-latency option's first-order all-pass (Thiran) delay after the way down.
    bool usesFractionalDelay = false;
    float delayAlpha = 0;
    float delayInput[2] {}, delayOutput[2] {};
};

// The steps of a drive stage right around its oversampling that the loop takes on, per host
// sample: a gain (steady or gliding, one value per sample) and a first-order high-pass before the
// way up, a first-order low-pass and a gain after the way down. A filter is its coefficient G and
// its two states (left, right), as StereoFirstOrderFilter keeps them. A null pointer leaves its
// step out; the defaults leave everything out.
struct OversamplerEdges
{
    const float* inputGains = nullptr; // one per host sample
    float preHighpassG = 0.0f;
    float* preHighpassStates = nullptr;
    float postLowpassG = 0.0f;
    float* postLowpassStates = nullptr;
    const float* outputGains = nullptr; // one per host sample
};

// The memoryless curve between the way up and the way down, each followed by the scaling below.
enum class OversampledCurve
{
    tanh,              // the C library's tanhf, to the bit (fdlibm's algorithm)
    abs,               // |x| with the sign bit cleared
    approxTanhThenClip // the [7/6] Padé approximant of tanh, then a clip to [-1, 1]
};

// Every oversampled value the curve gives is scaled by this before the way down.
inline constexpr float curveOutputScale = 0.7f;
