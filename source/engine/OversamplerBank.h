#pragma once

#include "engine/blocks/StereoOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The six oversampling configurations a drive stage can choose from, all built at construction
// (nothing to allocate later), so switching between them on the audio thread costs nothing.
// Index: 0 "2X", 1 "4X", 2 "8X", 3-5 the same factors with an integer latency. Out-of-range
// indices fall back to the nearest configuration.
class OversamplerBank
{
public:
    static constexpr int numConfigurations = 6;

    OversamplerBank();

    void reset() noexcept;

    float getLatencyInSamples (int index) const noexcept { return getStereoLoops (index).getLatencyInSamples(); }
    const StereoOversampler& getStereoLoops (int index) const noexcept { return stereoLoops[(size_t) clampIndex (index)]; }
    StereoOversampler& getStereoLoops (int index) noexcept { return stereoLoops[(size_t) clampIndex (index)]; }

    // Up-sampling, the curve with its scaling, and down-sampling, in place, with configuration
    // `index`; the edges' steps (gains, first-order filters) in the same loop.
    void processCurve (int index, const juce::dsp::AudioBlock<float>& block, OversampledCurve curve,
                       const OversamplerEdges& edges = {}) noexcept;

    // True while the stereo loops of configuration `index` hold no state but zeros.
    bool isAtRest (int index) const noexcept { return getStereoLoops (index).isAtRest(); }

    static size_t factorExponentForIndex (int index) noexcept { return (size_t) (index % 3) + 1; }
    static bool usesIntegerLatencyForIndex (int index) noexcept { return index >= 3; }

private:
    static int clampIndex (int index) noexcept { return juce::jlimit (0, numConfigurations - 1, index); }
    static StereoOversampler make (int index) { return StereoOversampler (factorExponentForIndex (index), usesIntegerLatencyForIndex (index)); }

    std::array<StereoOversampler, numConfigurations> stereoLoops;

    JUCE_DECLARE_NON_COPYABLE (OversamplerBank)
};
