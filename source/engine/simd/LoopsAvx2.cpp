// Every loop built for AVX2: the block tanh, the stereo oversampling loops with the tanh eight
// lanes wide, the bite stage's delay-line reads and the silence scan eight at a time, and the band
// split (four lanes). Compiled with AVX2 enabled and without FMA, so every product is rounded
// before it is added, as in the C library and the framework; only called after a run-time check
// that the processor has AVX2.
#include "engine/simd/InstructionSets.h"

#if VRAK_HAS_AVX2
#include "engine/simd/LanesAvx2.h"
#include "engine/simd/LanesSse2.h"

namespace
{
    using QuadLanes = Sse2Lanes;
}

#include "engine/simd/BandSplitKernel.h"
#include "engine/simd/JitteredReadKernel.h"
#include "engine/simd/OversampledCurveKernel.h"
#include "engine/simd/SilenceScanKernel.h"
#include "engine/simd/TanhKernel.h"

namespace
{
    // Two vectors of four oversampled values in one tanh of eight; a lone vector (2x) in four.
    struct TanhCurveAvx2
    {
        static constexpr bool pairsSamples = false;

        template <size_t count>
        VRAK_ALWAYS_INLINE static void apply (__m128* v) noexcept
        {
            if constexpr (count == 1)
            {
                v[0] = TanhKernel<Sse2Lanes>::tanh (v[0]) * _mm_set1_ps (curveOutputScale);
            }
            else
            {
                for (size_t k = 0; k < count; k += 2)
                {
                    auto w = TanhKernel<Avx2Lanes>::tanh (_mm256_set_m128 (v[k + 1], v[k]));
                    w = w * _mm256_set1_ps (curveOutputScale);
                    v[k] = _mm256_castps256_ps128 (w);
                    v[k + 1] = _mm256_extractf128_ps (w, 1);
                }
            }
        }
    };
}

const SimdLoops avx2Loops {
    TanhKernel<Avx2Lanes>::block,
    oversampledCurveBlock<TanhCurveAvx2>,
    jitteredReadsBlock<Avx2Lanes>,
    bandSplitBlock<Sse2Lanes>,
    leadingZerosBlock<Avx2Lanes>,
};
#endif
