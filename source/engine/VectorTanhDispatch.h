#pragma once

#include <cstddef>

// The instruction-set variants behind vectorTanh, for the tests that check each of them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VRAK_VECTOR_TANH_AVX2 1
#define VRAK_VECTOR_TANH_AVX512 1
#else
#define VRAK_VECTOR_TANH_AVX2 0
#define VRAK_VECTOR_TANH_AVX512 0
#endif

#if defined(__SSE2__) || defined(_M_X64)
#define VRAK_VECTOR_TANH_SSE2 1
#else
#define VRAK_VECTOR_TANH_SSE2 0
#endif

#if VRAK_VECTOR_TANH_SSE2
void vectorTanhSse2 (float* samples, size_t numSamples) noexcept;
#endif

#if VRAK_VECTOR_TANH_AVX2
void vectorTanhAvx2 (float* samples, size_t numSamples) noexcept; // only on processors with AVX2
bool processorHasAvx2() noexcept;
#endif

#if VRAK_VECTOR_TANH_AVX512
bool processorHasAvx512() noexcept; // F, DQ and VL
#endif
