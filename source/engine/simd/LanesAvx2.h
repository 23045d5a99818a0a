#pragma once

// Eight-lane AVX2 operations for the block kernels (TanhKernel, JitteredReadKernel,
// SilenceScanKernel). Only for translation units compiled with AVX2 enabled (and without FMA),
// whose code runs after a run-time check that the processor has AVX2.
#include <immintrin.h>

#include <cstddef>

namespace
{
    // Masks are all ones or all zeros per lane.
    struct Avx2Lanes
    {
        using F = __m256;
        using I = __m256i;
        static constexpr size_t width = 8;

        static F load (const float* p) noexcept { return _mm256_loadu_ps (p); }
        static void store (float* p, F v) noexcept { _mm256_storeu_ps (p, v); }
        static F set (float x) noexcept { return _mm256_set1_ps (x); }
        static I setI (int x) noexcept { return _mm256_set1_epi32 (x); }
        static F asFloat (I v) noexcept { return _mm256_castsi256_ps (v); }
        static I asBits (F v) noexcept { return _mm256_castps_si256 (v); }

        static F xorF (F a, F b) noexcept { return _mm256_xor_ps (a, b); }
        static F isNaN (F a) noexcept { return _mm256_cmp_ps (a, a, _CMP_UNORD_Q); }
        // blendv picks by each lane's top bit and takes its second operand where that bit is set,
        // hence b before a.
        static F select (F mask, F a, F b) noexcept { return _mm256_blendv_ps (b, a, mask); }

        static I addI (I a, I b) noexcept { return _mm256_add_epi32 (a, b); }
        static I subI (I a, I b) noexcept { return _mm256_sub_epi32 (a, b); }
        static I andI (I a, I b) noexcept { return _mm256_and_si256 (a, b); }
        static I orI (I a, I b) noexcept { return _mm256_or_si256 (a, b); }
        // AVX2 compares 32-bit integers only for greater-than, so a < b is computed as b > a.
        static I lessI (I a, I b) noexcept { return _mm256_cmpgt_epi32 (b, a); }
        static I greaterI (I a, I b) noexcept { return _mm256_cmpgt_epi32 (a, b); }
        static I equalI (I a, I b) noexcept { return _mm256_cmpeq_epi32 (a, b); }
        // Chooses byte by byte on each byte's top bit, which for masks of all ones or all zeros is
        // a choice per lane.
        static I selectI (I mask, I a, I b) noexcept { return _mm256_blendv_epi8 (b, a, mask); }
        static I shiftExponent (I v) noexcept { return _mm256_slli_epi32 (v, 23); }
        // Rounds toward zero; a lane out of range or NaN gives INT32_MIN, which PortableLanes
        // reproduces.
        static I truncate (F v) noexcept { return _mm256_cvttps_epi32 (v); }
        static F toFloat (I v) noexcept { return _mm256_cvtepi32_ps (v); }
        // NEQ_UQ is also true for NaN, so a NaN lane counts as non-zero while -0 counts as zero;
        // movemask collects the eight sign bits.
        static bool allZero (F a) noexcept { return _mm256_movemask_ps (_mm256_cmp_ps (a, _mm256_setzero_ps(), _CMP_NEQ_UQ)) == 0; }
        static bool allLanes (I mask) noexcept { return _mm256_movemask_ps (_mm256_castsi256_ps (mask)) == 0xff; }
        static bool anyLane (I mask) noexcept { return _mm256_movemask_ps (_mm256_castsi256_ps (mask)) != 0; }
        static I setIndices (int first) noexcept { return _mm256_add_epi32 (_mm256_set1_epi32 (first), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7)); }
        // Scale 4 is sizeof (float), so indices count floats; all eight lanes are read, so each
        // index must lie inside the array.
        static F gather (const float* base, I indices) noexcept { return _mm256_i32gather_ps (base, indices, 4); }
    };
}
