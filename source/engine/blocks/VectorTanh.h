#pragma once

#include <cstddef>

// tanh over a whole block, four or eight samples at a time (plain C++ where the processor has
// no SSE2, SSE2, or AVX2 where the processor has it; all give the same bits). It follows the
// steps of the C library's single-precision tanh (the classic fdlibm algorithm, through expm1 with
// its argument reduction and polynomial) lane by lane with the same float operations, choosing
// each lane's branch by masks instead of jumps; the last samples of a block go through the lanes
// too. With a C library that uses that algorithm (glibc) the results equal std::tanh to the bit,
// NaN and infinities included; with another (MinGW's) they stay within the algorithm's own error
// of its tanh, and equal to the bit what they are on Linux.
void vectorTanh (float* samples, size_t numSamples) noexcept;
