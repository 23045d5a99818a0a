/*
 * Defines the drive stages' scalar transfer curves, and maps a stage's shaper choice to the curve
 * its oversampling loops run.
 */
#include "engine/Waveshapers.h"

#include <juce_core/juce_core.h>

#include <cmath>

float shapeTanh (float x) noexcept
{
    return std::tanh (x);
}

float shapeAbs (float x) noexcept
{
    return std::fabs (x); // clears the sign bit
}

float shapeApproxTanh (float x) noexcept
{
    // Both polynomials are in x squared, and the numerator carries the odd factor x, so the result
    // keeps tanh's odd symmetry; for example, 0 gives 0.
    const auto a = x * x;
    const auto numerator = (((a + 378.0f) * a + 17325.0f) * a + 135135.0f) * x;
    const auto denominator = ((28.0f * a + 3150.0f) * a + 62370.0f) * a + 135135.0f;
    return numerator / denominator;
}

float hardClip (float x) noexcept
{
    if (x < -1.0f)
        return -1.0f;

    if (x > 1.0f)
        return 1.0f;

    return x;
}

ShaperSlots::ShaperSlots (float (*curve) (float)) noexcept
    : stageCurve (curve == shapeAbs ? OversampledCurve::abs : OversampledCurve::tanh)
{
    jassert (curve == shapeTanh || curve == shapeAbs);
}

OversampledCurve ShaperSlots::curveFor (int shaperIndex) const noexcept
{
    // Only index 1 picks the approximant then clip; any other index, even out of range, gives the
    // stage's own curve.
    return shaperIndex == 1 ? OversampledCurve::approxTanhThenClip : stageCurve;
}
