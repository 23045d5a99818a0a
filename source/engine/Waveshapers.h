#pragma once

#include "engine/simd/StereoOversamplerState.h"

// Memoryless transfer curves of the two drive stages. All arithmetic is single precision.
float shapeTanh (float x) noexcept;       // the standard library's tanh
float shapeAbs (float x) noexcept;        // |x| with the sign bit cleared, so -0 gives +0; unbounded
float shapeApproxTanh (float x) noexcept; // [7/6] Padé approximant of tanh; unbounded beyond |x| ~ 4.97
float hardClip (float x) noexcept;        // limits to [-1, 1]; NaN passes through

// A drive stage's shaper choice as the oversampling loops run it: choice 0 the stage's own curve
// (shapeTanh or shapeAbs), choice 1 the approximant and then the hard clip. Either way the
// oversampled values are then scaled by curveOutputScale.
class ShaperSlots
{
public:
    explicit ShaperSlots (float (*stageCurve) (float)) noexcept;

    OversampledCurve curveFor (int shaperIndex) const noexcept;

    static constexpr float outputScale = curveOutputScale;

private:
    OversampledCurve stageCurve;
};
