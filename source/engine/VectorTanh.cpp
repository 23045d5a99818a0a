#include "engine/VectorTanh.h"

#include "engine/VectorTanhDispatch.h"

#include <cmath>

#if VRAK_VECTOR_TANH_SSE2
#include "engine/VectorTanhSse2.h"
#include "engine/VectorTanhKernel.h"

void vectorTanhSse2 (float* samples, size_t numSamples) noexcept
{
    TanhKernel<Sse2Lanes>::block (samples, numSamples);
}
#endif

#if VRAK_VECTOR_TANH_AVX2
namespace
{
    // Read once when the library is loaded, long before any audio runs.
    const bool cpuHasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
}

bool processorHasAvx2() noexcept
{
    return cpuHasAvx2;
}
#endif

#if VRAK_VECTOR_TANH_AVX512
namespace
{
    // Read once when the library is loaded, like the AVX2 flag: a function-local static would be
    // guarded by a lock on its first use, in the first audio block.
    const bool cpuHasAvx512 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512dq") != 0
               && __builtin_cpu_supports ("avx512vl") != 0;
    }();
}

bool processorHasAvx512() noexcept
{
    return cpuHasAvx512;
}
#endif

void vectorTanh (float* samples, size_t numSamples) noexcept
{
#if VRAK_VECTOR_TANH_AVX2
    if (cpuHasAvx2)
        return vectorTanhAvx2 (samples, numSamples);
#endif

#if VRAK_VECTOR_TANH_SSE2
    vectorTanhSse2 (samples, numSamples);
#else
    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = std::tanh (samples[i]);
#endif
}
