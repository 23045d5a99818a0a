#pragma once

#include "engine/blocks/StereoOversamplerState.h"

#include <cstddef>
#include <cstdint>

// Which instruction sets the loops are built for, whether this processor has them, and the loops
// each instruction set's file (LoopsPortable.cpp, LoopsSse2.cpp, LoopsAvx2.cpp, LoopsAvx512.cpp)
// holds. The loops are written once, over lane types (LanesPortable.h, LanesSse2.h, LanesAvx2.h,
// LanesAvx512.h), in the kernels (TanhKernel.h, OversamplerKernel.h, JitteredReadKernel.h); the
// portable ones run where there is no SSE2, the wider ones only after a run-time check that the
// processor has the set. Every set gives the same bits.

#if defined(__SSE2__) || defined(_M_X64)
#define VRAK_HAS_SSE2 1
#else
#define VRAK_HAS_SSE2 0
#endif

// The wider sets are compiled, file by file, with the compiler's target options (GCC and Clang).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VRAK_HAS_AVX2 1
#define VRAK_HAS_AVX512 1
#else
#define VRAK_HAS_AVX2 0
#define VRAK_HAS_AVX512 0
#endif

// For the vector loops that keep their filter states in registers: they only do so when every
// step is inlined into the loop, which the compilers' own judgement does not always do.
#if defined(__GNUC__) || defined(__clang__)
#define VRAK_ALWAYS_INLINE __attribute__ ((always_inline)) inline
#define VRAK_LAMBDA_ALWAYS_INLINE __attribute__ ((always_inline))
#else
#define VRAK_ALWAYS_INLINE __forceinline
#define VRAK_LAMBDA_ALWAYS_INLINE
#endif

// The stereo oversampling loops are written for the section counts of the framework's designs;
// false for a state they do not fit.
bool oversamplingLoopsFit (const StereoOversamplerState& state) noexcept;

// Plain C++, four lanes: the block tanh, the stereo oversampling loops (both channels' paths
// side by side in four lanes) and the bite stage's delay-line reads.
void vectorTanhPortable (float* samples, size_t numSamples) noexcept;
void runOversampledCurvePortable (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                                  OversampledCurve curve, const OversamplerEdges& edges) noexcept;
void jitteredReadsPortable (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                            size_t numSamples) noexcept;

#if VRAK_HAS_AVX2
bool processorHasAvx2() noexcept;
#endif

#if VRAK_HAS_AVX512
bool processorHasAvx512() noexcept; // F, DQ and VL
#endif

#if VRAK_HAS_SSE2
// The same with SSE2.
void vectorTanhSse2 (float* samples, size_t numSamples) noexcept;
void runOversampledCurveSse2 (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                              OversampledCurve curve, const OversamplerEdges& edges) noexcept;
void jitteredReadsSse2 (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                        size_t numSamples) noexcept;
#endif

#if VRAK_HAS_AVX2
// The same, eight lanes wide.
void vectorTanhAvx2 (float* samples, size_t numSamples) noexcept;
void runOversampledCurveAvx2 (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                              OversampledCurve curve, const OversamplerEdges& edges) noexcept;
void jitteredReadsAvx2 (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                        size_t numSamples) noexcept;
#endif

#if VRAK_HAS_AVX512
// The oversampling loops with the tanh sixteen lanes wide.
void runOversampledCurveAvx512 (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                                OversampledCurve curve, const OversamplerEdges& edges) noexcept;
#endif
