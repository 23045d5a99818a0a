#include "engine/blocks/VectorTanh.h"

#include "engine/simd/InstructionSets.h"

void vectorTanh (float* samples, size_t numSamples) noexcept
{
#if VRAK_HAS_AVX2
    if (processorHasAvx2())
        return vectorTanhAvx2 (samples, numSamples);
#endif

#if VRAK_HAS_SSE2
    vectorTanhSse2 (samples, numSamples);
#else
    vectorTanhPortable (samples, numSamples);
#endif
}
