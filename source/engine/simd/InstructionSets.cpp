#include "engine/simd/InstructionSets.h"

// The flags are read once when the library is loaded, long before any audio runs: a function-local
// static would be guarded by a lock on its first use, in the first audio block.
namespace
{
#if VRAK_HAS_AVX2
    const bool cpuHasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
#endif

#if VRAK_HAS_AVX512
    const bool cpuHasAvx512 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512dq") != 0
               && __builtin_cpu_supports ("avx512vl") != 0;
    }();
#endif
}

const SimdLoops& simdLoops (InstructionSet widest) noexcept
{
#if VRAK_HAS_AVX512
    if (widest >= InstructionSet::avx512 && cpuHasAvx512)
        return avx512Loops;
#endif

#if VRAK_HAS_AVX2
    if (widest >= InstructionSet::avx2 && cpuHasAvx2)
        return avx2Loops;
#endif

#if VRAK_HAS_SSE2
    if (widest >= InstructionSet::sse2)
        return sse2Loops;
#endif

    return portableLoops;
}
