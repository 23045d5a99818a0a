#pragma once

#include "engine/simd/StereoOversamplerState.h"

#include <cstddef>
#include <cstdint>

// Which instruction sets the loops are built for, and the one table through which the engine calls
// them. Each set's file (LoopsPortable.cpp, LoopsSse2.cpp, LoopsAvx2.cpp, LoopsAvx512.cpp) holds
// every loop built for it and its row of the table. The loops are written once, over lane types
// with arithmetic operators (LanesPortable.h, LanesSse2.h, LanesAvx2.h, LanesAvx512.h), in the
// kernels (TanhKernel.h, OversampledCurveKernel.h, JitteredReadKernel.h, BandSplitKernel.h,
// SilenceScanKernel.h). Every set gives the same bits. Nothing here includes anything from the
// engine above it.

// SSE2 lanes need the compilers' vector extensions (GCC, Clang); elsewhere the portable lanes run.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define VRAK_HAS_SSE2 1
#else
#define VRAK_HAS_SSE2 0
#endif

// The wider sets are compiled, file by file, with the compiler's target options, where the build
// says so (source/CMakeLists.txt); only the engine's own files need to know.
#if VRAK_HAS_SSE2 && defined(VRAK_BUILD_WIDE_SETS)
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

enum class InstructionSet
{
    portable,
    sse2,
    avx2,
    avx512
};

// The band split's four filters side by side, lanes: low-pass left, low-pass right, high-pass
// left, high-pass right. Per lane the coefficients of its filter and the four states of its two
// state-variable sections.
struct BandSplitLanes
{
    float gain[4] {}, r2g[4] {}, norm[4] {};
    float states[4][4] {}; // s1, s2, s3, s4, each in four lanes
};

// Every loop the engine runs on an instruction set.
struct SimdLoops
{
    // tanh over a block, to the bit what the C library's tanhf (fdlibm's algorithm) gives.
    void (*tanhBlock) (float* samples, size_t numSamples) noexcept;

    // Up, curve (with its scaling), down for both channels, with the edges' steps.
    void (*oversampledCurve) (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                              OversampledCurve curve, const OversamplerEdges& edges) noexcept;

    // The bite stage's delay-line reads (ring of a power-of-two size, sample t at t & mask).
    void (*jitteredReads) (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                           size_t numSamples) noexcept;

    // The band split: both filters on both channels, in place.
    void (*bandSplit) (BandSplitLanes& filters, float* lowLeft, float* lowRight, float* highLeft, float* highRight,
                       size_t numSamples) noexcept;

    // How many samples at the start are zero (0 and -0 alike).
    size_t (*leadingZeros) (const float* samples, size_t numSamples) noexcept;
};

// The loops of the widest set this processor has, at most `widest` (tests run the narrower ones).
// The processor's flags are read once when the library is loaded.
const SimdLoops& simdLoops (InstructionSet widest = InstructionSet::avx512) noexcept;

// The stereo oversampling loops are written for the section counts of the framework's designs;
// false for a state they do not fit.
bool oversamplingLoopsFit (const StereoOversamplerState& state) noexcept;

// Each set's row of the table, defined in its own file.
extern const SimdLoops portableLoops;
#if VRAK_HAS_SSE2
extern const SimdLoops sse2Loops;
#endif
#if VRAK_HAS_AVX2
extern const SimdLoops avx2Loops;
#endif
#if VRAK_HAS_AVX512
extern const SimdLoops avx512Loops;
#endif
