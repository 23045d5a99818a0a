#pragma once

#include "engine/StereoOversamplerState.h"
#include "engine/VectorTanhDispatch.h"

#include <cstddef>
#include <cstdint>

// The loops compiled for wider instruction sets, each in a file of its own built with that set
// enabled. Only called after a run-time check that the processor has it.

#if VRAK_VECTOR_TANH_AVX2
// The bite stage's delay-line reads, eight at a time.
void jitteredReadsAvx2 (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                        size_t numSamples) noexcept;

// The stereo oversampling loops with the tanh eight lanes wide.
void runOversampledCurveAvx2 (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                              OversampledCurve curve, const OversamplerEdges& edges) noexcept;
#endif

#if VRAK_VECTOR_TANH_AVX512
// And sixteen lanes wide.
void runOversampledCurveAvx512 (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                                OversampledCurve curve, const OversamplerEdges& edges) noexcept;
#endif
