#pragma once

#include <emmintrin.h>

// Four-lane SSE2 operations for the kernels (TanhKernel, JitteredReadKernel, BandSplitKernel,
// SilenceScanKernel, and as QuadLanes OversampledCurveKernel). Masks are all ones or all zeros per
// lane. The float type has the arithmetic operators (+ - * / lane by lane: the compilers' vector
// extensions, which the intrinsics themselves are written with); the integer type has none that
// work on 32-bit lanes.
namespace
{
    struct Sse2Lanes
    {
        using F = __m128;
        using I = __m128i;
        static constexpr size_t width = 4;

        static F load (const float* p) noexcept { return _mm_loadu_ps (p); }
        static void store (float* p, F v) noexcept { _mm_storeu_ps (p, v); }
        static F set (float x) noexcept { return _mm_set1_ps (x); }
        static I setI (int x) noexcept { return _mm_set1_epi32 (x); }
        static F asFloat (I v) noexcept { return _mm_castsi128_ps (v); }
        static I asBits (F v) noexcept { return _mm_castps_si128 (v); }

        static F xorF (F a, F b) noexcept { return _mm_xor_ps (a, b); }
        static F isNaN (F a) noexcept { return _mm_cmpunord_ps (a, a); }
        static F select (F mask, F a, F b) noexcept { return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b)); }

        static I addI (I a, I b) noexcept { return _mm_add_epi32 (a, b); }
        static I subI (I a, I b) noexcept { return _mm_sub_epi32 (a, b); }
        static I andI (I a, I b) noexcept { return _mm_and_si128 (a, b); }
        static I orI (I a, I b) noexcept { return _mm_or_si128 (a, b); }
        static I lessI (I a, I b) noexcept { return _mm_cmplt_epi32 (a, b); }
        static I greaterI (I a, I b) noexcept { return _mm_cmpgt_epi32 (a, b); }
        static I equalI (I a, I b) noexcept { return _mm_cmpeq_epi32 (a, b); }
        static I selectI (I mask, I a, I b) noexcept { return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b)); }
        static I shiftExponent (I v) noexcept { return _mm_slli_epi32 (v, 23); }
        static I truncate (F v) noexcept { return _mm_cvttps_epi32 (v); }
        static F toFloat (I v) noexcept { return _mm_cvtepi32_ps (v); }
        static bool allZero (F a) noexcept { return _mm_movemask_ps (_mm_cmpneq_ps (a, _mm_setzero_ps())) == 0; }
        static bool allLanes (I mask) noexcept { return _mm_movemask_ps (_mm_castsi128_ps (mask)) == 0xf; }
        static bool anyLane (I mask) noexcept { return _mm_movemask_ps (_mm_castsi128_ps (mask)) != 0; }
        static I setIndices (int first) noexcept { return _mm_setr_epi32 (first, first + 1, first + 2, first + 3); }

        // For the oversampling loop, which keeps a stereo pair (or two) in one vector.
        static F set4 (float a, float b, float c, float d) noexcept { return _mm_setr_ps (a, b, c, d); }
        static F less (F a, F b) noexcept { return _mm_cmplt_ps (a, b); }
        static F greater (F a, F b) noexcept { return _mm_cmpgt_ps (a, b); }
        static F clearSign (F a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a); }
        static F lowPairTwice (F a) noexcept { return _mm_movelh_ps (a, a); }                                           // a0 a1 a0 a1
        static F highPairTwice (F a) noexcept { return _mm_movehl_ps (a, a); }                                          // a2 a3 a2 a3
        static F lowPairs (F a, F b) noexcept { return _mm_movelh_ps (a, b); }                                          // a0 a1 b0 b1
        static F lowOfFirstHighOfSecond (F a, F b) noexcept { return _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 2, 1, 0)); } // a0 a1 b2 b3
        static float firstLane (F a) noexcept { return _mm_cvtss_f32 (a); }
        static float secondLane (F a) noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (a, a, _MM_SHUFFLE (1, 1, 1, 1))); }

        static F gather (const float* base, I indices) noexcept
        {
            alignas (16) int at[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (at), indices);
            return _mm_setr_ps (base[at[0]], base[at[1]], base[at[2]], base[at[3]]);
        }
    };
}
