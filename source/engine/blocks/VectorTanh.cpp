#include "engine/blocks/VectorTanh.h"

#include "engine/simd/InstructionSets.h"

#include <cmath>

void vectorTanh (float* samples, size_t numSamples) noexcept
{
#if VRAK_HAS_AVX2
    if (processorHasAvx2())
        return vectorTanhAvx2 (samples, numSamples);
#endif

#if VRAK_HAS_SSE2
    vectorTanhSse2 (samples, numSamples);
#else
    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = std::tanh (samples[i]);
#endif
}
