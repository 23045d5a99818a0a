// The bite stage's delay-line reads eight at a time. Compiled with AVX2 enabled and without FMA
// (every product is rounded before it is added, as in the framework); only called after a
// run-time check that the processor has AVX2.
#include "engine/VectorTanhDispatch.h"
#include "engine/WideLoops.h"

#if VRAK_VECTOR_TANH_AVX2
#include "engine/JitteredReadKernel.h"
#include "engine/VectorTanhAvx2.h"

void jitteredReadsAvx2 (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                        size_t numSamples) noexcept
{
    JitteredReadKernel<Avx2Lanes>::block ({ ring, mask, time }, delays, out, numSamples);
}
#endif
