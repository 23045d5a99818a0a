#include "engine/simd/InstructionSets.h"

// The flags are read once when the library is loaded, long before any audio runs: a function-local
// static would be guarded by a lock on its first use, in the first audio block.
#if VRAK_HAS_AVX2
namespace
{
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

#if VRAK_HAS_AVX512
namespace
{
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
