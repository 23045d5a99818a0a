#pragma once

// Sixteen-lane AVX-512 operations for TanhKernel and SilenceScanKernel. Only for translation
// units compiled with AVX-512 (F, DQ, VL) enabled and without contraction into fused
// multiply-adds (-ffp-contract=off: AVX-512 has them, and every product must be rounded before it
// is added, as in the C library), whose code runs after a run-time check that the processor has
// AVX-512.
#include <immintrin.h>

#include <cstddef>

namespace
{
    // Masks are vectors of all ones or all zeros per lane, as in the SSE2 and AVX2 policies.
    struct Avx512Lanes
    {
        using F = __m512;
        using I = __m512i;
        static constexpr size_t width = 16;

        static I fromMask (__mmask16 m) noexcept { return _mm512_movm_epi32 (m); }
        static __mmask16 toMask (I v) noexcept { return _mm512_movepi32_mask (v); }

        static F load (const float* p) noexcept { return _mm512_loadu_ps (p); }
        static void store (float* p, F v) noexcept { _mm512_storeu_ps (p, v); }
        static F set (float x) noexcept { return _mm512_set1_ps (x); }
        static I setI (int x) noexcept { return _mm512_set1_epi32 (x); }
        static F asFloat (I v) noexcept { return _mm512_castsi512_ps (v); }
        static I asBits (F v) noexcept { return _mm512_castps_si512 (v); }

        static F xorF (F a, F b) noexcept { return _mm512_castsi512_ps (_mm512_xor_si512 (asBits (a), asBits (b))); }
        static F isNaN (F a) noexcept { return asFloat (fromMask (_mm512_cmp_ps_mask (a, a, _CMP_UNORD_Q))); }
        static F select (F mask, F a, F b) noexcept { return _mm512_mask_blend_ps (toMask (asBits (mask)), b, a); }

        static I addI (I a, I b) noexcept { return _mm512_add_epi32 (a, b); }
        static I subI (I a, I b) noexcept { return _mm512_sub_epi32 (a, b); }
        static I andI (I a, I b) noexcept { return _mm512_and_si512 (a, b); }
        static I orI (I a, I b) noexcept { return _mm512_or_si512 (a, b); }
        static I lessI (I a, I b) noexcept { return fromMask (_mm512_cmplt_epi32_mask (a, b)); }
        static I greaterI (I a, I b) noexcept { return fromMask (_mm512_cmpgt_epi32_mask (a, b)); }
        static I equalI (I a, I b) noexcept { return fromMask (_mm512_cmpeq_epi32_mask (a, b)); }
        static I selectI (I mask, I a, I b) noexcept { return _mm512_mask_blend_epi32 (toMask (mask), b, a); }
        static I shiftExponent (I v) noexcept { return _mm512_slli_epi32 (v, 23); }
        static I truncate (F v) noexcept { return _mm512_cvttps_epi32 (v); }
        static F toFloat (I v) noexcept { return _mm512_cvtepi32_ps (v); }
        static bool allZero (F a) noexcept { return _mm512_cmp_ps_mask (a, _mm512_setzero_ps(), _CMP_NEQ_UQ) == 0; }
        static bool allLanes (I mask) noexcept { return toMask (mask) == 0xffff; }
        static bool anyLane (I mask) noexcept { return toMask (mask) != 0; }
    };
}
