// The stereo oversampling loops with the tanh curve sixteen lanes wide: two host samples' worth of
// 4x oversampled values at once; the silence scan sixteen samples at a time. Compiled with
// AVX-512 (F, DQ, VL) enabled, which also gives the loop twice as many vector registers, and
// without contraction into fused multiply-adds (every product is rounded before it is added, as in
// the framework and the C library); only called after a run-time check that the processor has
// AVX-512.
#include "engine/simd/InstructionSets.h"

#if VRAK_HAS_AVX512
#include "engine/simd/LanesAvx2.h"
#include "engine/simd/LanesAvx512.h"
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
    // tanh and the scaling on `count` vectors of four values, in as few wide operations as
    // they fill: four vectors in sixteen lanes, two in eight.
    template <size_t count>
    VRAK_ALWAYS_INLINE void shapeTanh (__m128* v) noexcept
    {
        if constexpr (count == 1)
        {
            const auto w = TanhKernel<Avx2Lanes>::tanh (_mm256_castps128_ps256 (v[0]));
            v[0] = _mm256_castps256_ps128 (w) * _mm_set1_ps (curveOutputScale);
        }
        else if constexpr (count == 2)
        {
            const auto w = TanhKernel<Avx2Lanes>::tanh (_mm256_set_m128 (v[1], v[0])) * _mm256_set1_ps (curveOutputScale);
            v[0] = _mm256_castps256_ps128 (w);
            v[1] = _mm256_extractf128_ps (w, 1);
        }
        else
        {
            unrolled<count / 4> ([&] (auto group) VRAK_LAMBDA_ALWAYS_INLINE {
                auto* g = v + 4 * group;
                auto w = _mm512_castps128_ps512 (g[0]);
                w = _mm512_insertf32x4 (w, g[1], 1);
                w = _mm512_insertf32x4 (w, g[2], 2);
                w = _mm512_insertf32x4 (w, g[3], 3);
                w = TanhKernel<Avx512Lanes>::tanh (w) * _mm512_set1_ps (curveOutputScale);
                g[0] = _mm512_castps512_ps128 (w);
                g[1] = _mm512_extractf32x4_ps (w, 1);
                g[2] = _mm512_extractf32x4_ps (w, 2);
                g[3] = _mm512_extractf32x4_ps (w, 3);
            });
        }
    }

    // Shapes two host samples at once where it can.
    struct TanhCurveAvx512
    {
        static constexpr bool pairsSamples = true;

        template <size_t count>
        VRAK_ALWAYS_INLINE static void apply (__m128* v) noexcept
        {
            shapeTanh<count> (v);
        }

        template <size_t count>
        VRAK_ALWAYS_INLINE static void applyPair (__m128* first, __m128* second) noexcept
        {
            __m128 both[2 * count];

            unrolled<count> ([&] (auto k) VRAK_LAMBDA_ALWAYS_INLINE {
                both[k] = first[k];
                both[count + k] = second[k];
            });

            shapeTanh<2 * count> (both);

            unrolled<count> ([&] (auto k) VRAK_LAMBDA_ALWAYS_INLINE {
                first[k] = both[k];
                second[k] = both[count + k];
            });
        }
    };
}

const SimdLoops avx512Loops {
    TanhKernel<Avx2Lanes>::block,
    oversampledCurveBlock<TanhCurveAvx512>,
    jitteredReadsBlock<Avx2Lanes>,
    bandSplitBlock<Sse2Lanes>,
    leadingZerosBlock<Avx512Lanes>,
};
#endif
