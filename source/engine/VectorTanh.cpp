#include "engine/VectorTanh.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>

namespace
{
    inline __m128 asFloat (__m128i v) noexcept { return _mm_castsi128_ps (v); }
    inline __m128i asBits (__m128 v) noexcept { return _mm_castps_si128 (v); }
    inline __m128 asMask (__m128i m) noexcept { return _mm_castsi128_ps (m); }

    inline __m128 select (__m128 mask, __m128 whenSet, __m128 otherwise) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, whenSet), _mm_andnot_ps (mask, otherwise));
    }

    inline __m128i selectBits (__m128i mask, __m128i whenSet, __m128i otherwise) noexcept
    {
        return _mm_or_si128 (_mm_and_si128 (mask, whenSet), _mm_andnot_si128 (mask, otherwise));
    }

    inline __m128 constant (float x) noexcept { return _mm_set1_ps (x); }
    inline __m128i constantBits (int x) noexcept { return _mm_set1_epi32 (x); }

    // 2^n for whole n in the normal range, built in the exponent field.
    inline __m128 powerOfTwo (__m128i n) noexcept
    {
        return asFloat (_mm_slli_epi32 (_mm_add_epi32 (n, constantBits (0x7f)), 23));
    }

    // Adds k to each lane's binary exponent through its bit pattern.
    inline __m128 scaleByPowerOfTwo (__m128 y, __m128i k) noexcept
    {
        return asFloat (_mm_add_epi32 (asBits (y), _mm_slli_epi32 (k, 23)));
    }

    // exp(x) - 1 for the arguments tanh asks for: 2|x| in [2, 44) and -2|x| in (-2, 0). The
    // library's branches for other arguments (k = 1, below -27 ln2, overflow) are left out.
    __m128 expm1 (__m128 x) noexcept
    {
        const auto one = constant (1.0f);
        const auto bits = asBits (x);
        const auto hx = _mm_and_si128 (bits, constantBits (0x7fffffff));
        const auto negative = asMask (_mm_cmplt_epi32 (bits, _mm_setzero_si128()));

        constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;
        constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f,
                        q4 = 4.0082177293e-06f, q5 = -2.0109921195e-07f;

        // Argument reduction: x = k ln2 + r, with r held as hi - lo and c its rounding error.
        const auto beyondHalfLn2 = _mm_cmpgt_epi32 (hx, constantBits (0x3eb17218));
        const auto belowOneAndHalfLn2 = _mm_cmplt_epi32 (hx, constantBits (0x3f851592));
        const auto nearOne = _mm_and_si128 (beyondHalfLn2, belowOneAndHalfLn2); // k = +-1
        const auto tiny = _mm_cmplt_epi32 (hx, constantBits (0x33000000));        // |x| < 2^-25

        const auto kGeneral = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (constant (invLn2), x),
                                                            select (negative, constant (-0.5f), constant (0.5f))));
        const auto tGeneral = _mm_cvtepi32_ps (kGeneral);
        const auto hiGeneral = _mm_sub_ps (x, _mm_mul_ps (tGeneral, constant (ln2Hi)));
        const auto loGeneral = _mm_mul_ps (tGeneral, constant (ln2Lo));

        const auto hiNear = select (negative, _mm_add_ps (x, constant (ln2Hi)), _mm_sub_ps (x, constant (ln2Hi)));
        const auto loNear = select (negative, constant (-ln2Lo), constant (ln2Lo));
        const auto kNear = selectBits (asBits (negative), constantBits (-1), constantBits (1));

        const auto hi = select (asMask (nearOne), hiNear, hiGeneral);
        const auto lo = select (asMask (nearOne), loNear, loGeneral);
        const auto reduced = _mm_sub_ps (hi, lo);
        const auto c = _mm_sub_ps (_mm_sub_ps (hi, reduced), lo);

        const auto xr = select (asMask (beyondHalfLn2), reduced, x);
        const auto k = _mm_and_si128 (beyondHalfLn2, selectBits (nearOne, kNear, kGeneral));

        // The polynomial on the primary range.
        const auto hfx = _mm_mul_ps (constant (0.5f), xr);
        const auto hxs = _mm_mul_ps (xr, hfx);
        auto poly = _mm_add_ps (constant (q4), _mm_mul_ps (hxs, constant (q5)));
        poly = _mm_add_ps (constant (q3), _mm_mul_ps (hxs, poly));
        poly = _mm_add_ps (constant (q2), _mm_mul_ps (hxs, poly));
        poly = _mm_add_ps (constant (q1), _mm_mul_ps (hxs, poly));
        const auto r1 = _mm_add_ps (one, _mm_mul_ps (hxs, poly));
        const auto t = _mm_sub_ps (constant (3.0f), _mm_mul_ps (r1, hfx));
        const auto e = _mm_mul_ps (hxs, _mm_div_ps (_mm_sub_ps (r1, t), _mm_sub_ps (constant (6.0f), _mm_mul_ps (xr, t))));

        const auto resultK0 = _mm_sub_ps (xr, _mm_sub_ps (_mm_mul_ps (xr, e), hxs));

        const auto ek = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (xr, _mm_sub_ps (e, c)), c), hxs);
        const auto resultKMinus1 = _mm_sub_ps (_mm_mul_ps (constant (0.5f), _mm_sub_ps (xr, ek)), constant (0.5f));

        const auto resultFar = _mm_sub_ps (scaleByPowerOfTwo (_mm_sub_ps (one, _mm_sub_ps (ek, xr)), k), one);
        const auto oneMinusPow = _mm_sub_ps (one, powerOfTwo (_mm_sub_epi32 (_mm_setzero_si128(), k))); // 1 - 2^-k
        const auto resultBelow23 = scaleByPowerOfTwo (_mm_sub_ps (oneMinusPow, _mm_sub_ps (ek, xr)), k);
        const auto resultFrom23 = scaleByPowerOfTwo (_mm_add_ps (_mm_sub_ps (xr, _mm_add_ps (ek, powerOfTwo (_mm_sub_epi32 (_mm_setzero_si128(), k)))), one), k);

        auto result = resultFrom23;
        result = select (asMask (_mm_cmplt_epi32 (k, constantBits (23))), resultBelow23, result);
        result = select (asMask (_mm_or_si128 (_mm_cmplt_epi32 (k, constantBits (-1)), _mm_cmpgt_epi32 (k, constantBits (56)))), resultFar, result);
        result = select (asMask (_mm_cmpeq_epi32 (k, constantBits (-1))), resultKMinus1, result);
        result = select (asMask (_mm_cmpeq_epi32 (k, _mm_setzero_si128())), resultK0, result);
        return select (asMask (tiny), x, result);
    }

    __m128 tanh4 (__m128 x) noexcept
    {
        const auto one = constant (1.0f), two = constant (2.0f);
        const auto bits = asBits (x);
        const auto ix = _mm_and_si128 (bits, constantBits (0x7fffffff));
        const auto negative = asMask (_mm_cmplt_epi32 (bits, _mm_setzero_si128()));
        const auto magnitude = asFloat (ix);

        const auto atLeastOne = asMask (_mm_cmpgt_epi32 (ix, constantBits (0x3f7fffff)));
        const auto twiceMagnitude = _mm_mul_ps (two, magnitude);
        const auto t = expm1 (select (atLeastOne, twiceMagnitude, _mm_mul_ps (constant (-2.0f), magnitude)));
        const auto tPlusTwo = _mm_add_ps (t, two);

        // 1 - 2 / (t + 2) from |x| = 1 on, -t / (t + 2) below: one division for both.
        const auto quotient = _mm_div_ps (select (atLeastOne, two, _mm_xor_ps (t, constant (-0.0f))), tPlusTwo);
        auto z = select (atLeastOne, _mm_sub_ps (one, quotient), quotient);
        // From |x| = 22 on the result is 1 (1 - 1e-30 rounded).
        z = select (asMask (_mm_cmpgt_epi32 (ix, constantBits (0x41afffff))), one, z);
        z = select (negative, _mm_xor_ps (z, constant (-0.0f)), z);

        // Below 2^-55 tanh(x) = x (1 + x); zero stays itself, sign included.
        z = select (asMask (_mm_cmplt_epi32 (ix, constantBits (0x24000000))), _mm_mul_ps (x, _mm_add_ps (one, x)), z);
        z = select (asMask (_mm_cmpeq_epi32 (ix, _mm_setzero_si128())), x, z);

        // The library returns 1/x +- 1 for infinities and NaN: +-1 for the infinities, and for a
        // NaN the NaN itself, quieted, which is what x + x gives.
        const auto isNaN = _mm_cmpunord_ps (x, x);
        const auto special = select (isNaN, _mm_add_ps (x, x), select (negative, constant (-1.0f), one));
        return select (asMask (_mm_cmpgt_epi32 (ix, constantBits (0x7f7fffff))), special, z);
    }
}

void vectorTanh (float* samples, size_t numSamples) noexcept
{
    size_t i = 0;

    // Two groups at a time give the processor independent work to overlap.
    for (; i + 8 <= numSamples; i += 8)
    {
        const auto a = tanh4 (_mm_loadu_ps (samples + i));
        const auto b = tanh4 (_mm_loadu_ps (samples + i + 4));
        _mm_storeu_ps (samples + i, a);
        _mm_storeu_ps (samples + i + 4, b);
    }

    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (samples + i, tanh4 (_mm_loadu_ps (samples + i)));

    for (; i < numSamples; ++i)
        samples[i] = std::tanh (samples[i]);
}

#else

void vectorTanh (float* samples, size_t numSamples) noexcept
{
    for (size_t i = 0; i < numSamples; ++i)
        samples[i] = std::tanh (samples[i]);
}

#endif
