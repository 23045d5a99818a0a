#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The six oversampling configurations a drive stage can choose from, all built at construction
// and all prepared together, so switching between them on the audio thread costs nothing.
// Index: 0 "2X", 1 "4X", 2 "8X", 3-5 the same factors with an integer latency.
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

    static size_t factorExponentForIndex (int index) noexcept { return (size_t) (index % 3) + 1; }
    static bool usesIntegerLatencyForIndex (int index) noexcept { return index >= 3; }

private:
    static constexpr auto filterType = Oversampler::filterHalfBandPolyphaseIIR;

    static int clampIndex (int index) noexcept { return juce::jlimit (0, numConfigurations - 1, index); }

    std::array<Oversampler, numConfigurations> oversamplers;

    JUCE_DECLARE_NON_COPYABLE (OversamplerBank)
};
