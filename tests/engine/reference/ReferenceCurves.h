#pragma once

#include "engine/simd/StereoOversamplerState.h"

#include <cstddef>

// The drive stages' memoryless curves as scalar functions, for the oracle and the curve tests (the
// engine runs them only inside its oversampling loops). All arithmetic is single precision.
float shapeTanh (float x) noexcept;       // the standard library's tanh
float shapeAbs (float x) noexcept;        // |x| with the sign bit cleared, so -0 gives +0; unbounded
float shapeApproxTanh (float x) noexcept; // [7/6] Padé approximant of tanh; unbounded beyond |x| ~ 4.97
float hardClip (float x) noexcept;        // limits to [-1, 1]; NaN passes through

// tanh over a whole block through the engine's widest loops: it follows the steps of the C
// library's single-precision tanh (fdlibm's algorithm) lane by lane with the same float
// operations. With a C library that uses that algorithm (glibc) the results equal std::tanh to
// the bit, NaN and infinities included; with another (MinGW's) they stay within the algorithm's
// own error of its tanh, and equal to the bit what they are on Linux.
void vectorTanh (float* samples, size_t numSamples) noexcept;

// The engine's curve for a stage's scalar curve (shapeTanh or shapeAbs) and shaper choice (1: the
// approximant, then the clip).
OversampledCurve oversampledCurveFor (float (*stageCurve) (float), int shaperChoice) noexcept;
