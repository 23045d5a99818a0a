#pragma once

#include "engine/blocks/StereoOversamplerState.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <optional>

// Memoryless transfer curves of the two drive stages. All arithmetic is single precision.
float shapeTanh (float x) noexcept;       // the standard library's tanh
float shapeAbs (float x) noexcept;        // |x| with the sign bit cleared, so -0 gives +0; unbounded
float shapeApproxTanh (float x) noexcept; // [7/6] Padé approximant of tanh; unbounded beyond |x| ~ 4.97
float hardClip (float x) noexcept;        // limits to [-1, 1]; NaN passes through

// A drive stage's three curve slots and its shaping step on the oversampled block.
// Choice 0 runs the stage's own curve; choice 1 runs the approximant and then a separate
// hard-clip pass. Either way the block is then scaled by 0.7.
class ShaperSlots
{
public:
    using Shaper = juce::dsp::WaveShaper<float, float (*) (float)>;

    explicit ShaperSlots (float (*firstCurve) (float)) noexcept;

    void apply (juce::dsp::AudioBlock<float> oversampledBlock, int shaperIndex) const noexcept;

    // The curve the stereo oversampling loops run for this choice (the same values as apply),
    // or nothing for a slot holding a curve they do not know.
    std::optional<OversampledCurve> curveFor (int shaperIndex) const noexcept;

    static constexpr float outputScale = 0.7f;

private:
    std::array<Shaper, 3> slots;
};
