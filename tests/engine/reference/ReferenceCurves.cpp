/*
 * Scalar forms of the drive curves, the block tanh, and the mapping from a stage's curve and
 * shaper choice to the engine's curve.
 */
#include "ReferenceCurves.h"

#include "engine/simd/InstructionSets.h"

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
    const auto a = x * x;
    // Horner's scheme in x²; the factor x makes the curve odd.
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

void vectorTanh (float* samples, size_t numSamples) noexcept
{
    simdLoops().tanhBlock (samples, numSamples);
}

OversampledCurve oversampledCurveFor (float (*stageCurve) (float), int shaperChoice) noexcept
{
    // Choice 1 wins whatever the stage's curve; otherwise any curve but shapeAbs maps to tanh.
    if (shaperChoice == 1)
        return OversampledCurve::approxTanhThenClip;

    return stageCurve == shapeAbs ? OversampledCurve::abs : OversampledCurve::tanh;
}
