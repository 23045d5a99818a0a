#pragma once

#include "engine/blocks/StereoOversampler.h"
#include "engine/Waveshapers.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The six oversampling configurations a drive stage can choose from, all built at construction
// and all prepared together, so switching between them on the audio thread costs nothing.
// Index: 0 "2X", 1 "4X", 2 "8X", 3-5 the same factors with an integer latency.
//
// Each configuration is a StereoOversampler, which computes in one loop for both channels exactly
// what a juce::dsp::Oversampling<float> with the same settings computes, beside that framework
// object, which only reports the latency (the tests run it as the reference).
class OversamplerBank
{
public:
    using Oversampler = juce::dsp::Oversampling<float>;

    static constexpr int numConfigurations = 6;
    static constexpr size_t numChannels = 2;

    OversamplerBank();

    void prepare (size_t maximumBlockSize);
    void reset() noexcept;

    // Out-of-range indices fall back to the nearest configuration.
    Oversampler& get (int index) noexcept;
    const Oversampler& get (int index) const noexcept;
    const StereoOversampler& getStereoLoops (int index) const noexcept;

    // The framework object's latency, read when it is prepared: it follows from the filter designs
    // alone.
    float getLatencyInSamples (int index) const noexcept { return latencies[(size_t) clampIndex (index)]; }
    StereoOversampler& getStereoLoops (int index) noexcept;

    // Up-sampling, the stage's curve with its scaling, and down-sampling, in place, with
    // configuration `index`; the edges' steps (gains, first-order filters) in the same loop.
    void processCurve (int index, const juce::dsp::AudioBlock<float>& block, const ShaperSlots& shapers, int shaperIndex,
                       const OversamplerEdges& edges = {}) noexcept;

    // True while the stereo loops of configuration `index` hold no state but zeros.
    bool isAtRest (int index) const noexcept;

    static size_t factorExponentForIndex (int index) noexcept { return (size_t) (index % 3) + 1; }
    static bool usesIntegerLatencyForIndex (int index) noexcept { return index >= 3; }

private:
    static constexpr auto filterType = Oversampler::filterHalfBandPolyphaseIIR;

    static int clampIndex (int index) noexcept { return juce::jlimit (0, numConfigurations - 1, index); }

    std::array<Oversampler, numConfigurations> oversamplers;
    StereoOversampler makeStereoLoops (int index) const;
    void readLatencies() noexcept;
    std::array<StereoOversampler, numConfigurations> stereoLoops;
    std::array<float, numConfigurations> latencies {};

    JUCE_DECLARE_NON_COPYABLE (OversamplerBank)
};
