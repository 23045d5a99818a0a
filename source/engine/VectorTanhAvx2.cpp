// Compiled with AVX2 enabled (and without FMA, so every product is rounded before it is added,
// as in the C library). Only called after a run-time check that the processor has AVX2.
#include "engine/VectorTanhDispatch.h"

#if VRAK_VECTOR_TANH_AVX2
#include "engine/VectorTanhAvx2.h"
#include "engine/VectorTanhKernel.h"

void vectorTanhAvx2 (float* samples, size_t numSamples) noexcept
{
    TanhKernel<Avx2Lanes>::block (samples, numSamples);
}
#endif
