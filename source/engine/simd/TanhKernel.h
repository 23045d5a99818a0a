#pragma once

// The block tanh's algorithm, written once over a lane policy V (SSE2 four lanes, AVX2 eight).
// Included by the translation units that compile it for each instruction set; everything here has
// internal linkage, so each of them keeps its own copy. The float lanes have the arithmetic
// operators; the integer lanes have named operations.
//
// It follows the C library's single-precision tanh (the fdlibm algorithm: tanh through expm1,
// expm1 through argument reduction by ln 2 and a polynomial) lane by lane with the same float
// operations, choosing each lane's branch by masks instead of jumps.

#include "engine/simd/InstructionSets.h"

#include <cmath>
#include <cstddef>

namespace
{
    template <typename V>
    struct TanhKernel
    {
        using F = typename V::F;
        using I = typename V::I;

        // Adds k to each lane's binary exponent through its bit pattern.
        static F scaleByPowerOfTwo (F y, I k) noexcept { return V::asFloat (V::addI (V::asBits (y), V::shiftExponent (k))); }

        // 2^n for whole n in the normal range, built in the exponent field.
        static F powerOfTwo (I n) noexcept { return V::asFloat (V::shiftExponent (V::addI (n, V::setI (0x7f)))); }

        static constexpr float ln2Hi = 6.9313812256e-01f, ln2Lo = 9.0580006145e-06f, invLn2 = 1.4426950216e+00f;

        // Argument reduction x = k ln2 + r for the general k, with r held as hi - lo.
        struct Reduction
        {
            I k;
            F hi, lo;
        };

        static Reduction reduceGeneral (F x, F half) noexcept
        {
            const auto k = V::truncate (V::set (invLn2) * x + half);
            const auto t = V::toFloat (k);
            return { k, x - t * V::set (ln2Hi), t * V::set (ln2Lo) };
        }

        // The polynomial on the primary range: the correction e for the reduced argument xr,
        // and hxs = xr^2 / 2.
        struct Primary
        {
            F hxs, e;
        };

        static Primary primary (F xr) noexcept
        {
            constexpr float q1 = -3.3333335072e-02f, q2 = 1.5873016091e-03f, q3 = -7.9365076090e-05f,
                            q4 = 4.0082177293e-06f, q5 = -2.0109921195e-07f;

            const auto hfx = V::set (0.5f) * xr;
            const auto hxs = xr * hfx;
            auto poly = V::set (q4) + hxs * V::set (q5);
            poly = V::set (q3) + hxs * poly;
            poly = V::set (q2) + hxs * poly;
            poly = V::set (q1) + hxs * poly;
            const auto r1 = V::set (1.0f) + hxs * poly;
            const auto t = V::set (3.0f) - r1 * hfx;
            return { hxs, hxs * ((r1 - t) / (V::set (6.0f) - xr * t)) };
        }

        // The library's results for each k, from xr, its rounding error c and the polynomial.
        static F resultK0 (F xr, const Primary& p) noexcept { return xr - (xr * p.e - p.hxs); }
        static F correctedE (F xr, F c, const Primary& p) noexcept { return (xr * (p.e - c) - c) - p.hxs; }
        static F resultKMinus1 (F xr, F ek) noexcept { return V::set (0.5f) * (xr - ek) - V::set (0.5f); }
        static F resultFar (F xr, F ek, I k) noexcept { return scaleByPowerOfTwo (V::set (1.0f) - (ek - xr), k) - V::set (1.0f); }

        // From k = 1 to 56: one form below k = 23, another from there on, both with 2^-k.
        static F resultPositiveK (F xr, F ek, I k) noexcept
        {
            const auto powMinusK = powerOfTwo (V::subI (V::setI (0), k));
            const auto below23 = scaleByPowerOfTwo ((V::set (1.0f) - powMinusK) - (ek - xr), k);
            const auto from23 = scaleByPowerOfTwo ((xr - (ek + powMinusK)) + V::set (1.0f), k);
            return V::select (V::asFloat (V::lessI (k, V::setI (23))), below23, from23);
        }

        // exp(x) - 1 for the arguments tanh asks for: 2|x| in [2, 44) and -2|x| in (-2, 0). The
        // library's branches for other arguments (k = 1, below -27 ln2, overflow) are left out.
        VRAK_ALWAYS_INLINE static F expm1 (F x) noexcept
        {
            const auto bits = V::asBits (x);
            const auto hx = V::andI (bits, V::setI (0x7fffffff));
            const auto negative = V::asFloat (V::lessI (bits, V::setI (0)));

            const auto beyondHalfLn2 = V::greaterI (hx, V::setI (0x3eb17218));
            const auto nearOne = V::andI (beyondHalfLn2, V::lessI (hx, V::setI (0x3f851592))); // k = +-1
            const auto tiny = V::lessI (hx, V::setI (0x33000000));                             // |x| < 2^-25

            const auto general = reduceGeneral (x, V::select (negative, V::set (-0.5f), V::set (0.5f)));

            const auto hiNear = V::select (negative, x + V::set (ln2Hi), x - V::set (ln2Hi));
            const auto loNear = V::select (negative, V::set (-ln2Lo), V::set (ln2Lo));
            const auto kNear = V::selectI (V::asBits (negative), V::setI (-1), V::setI (1));

            const auto hi = V::select (V::asFloat (nearOne), hiNear, general.hi);
            const auto lo = V::select (V::asFloat (nearOne), loNear, general.lo);
            const auto reduced = hi - lo;
            const auto c = (hi - reduced) - lo;

            const auto xr = V::select (V::asFloat (beyondHalfLn2), reduced, x);
            const auto k = V::andI (beyondHalfLn2, V::selectI (nearOne, kNear, general.k));

            const auto p = primary (xr);
            const auto ek = correctedE (xr, c, p);

            auto result = resultPositiveK (xr, ek, k);
            result = V::select (V::asFloat (V::orI (V::lessI (k, V::setI (-1)), V::greaterI (k, V::setI (56)))), resultFar (xr, ek, k), result);
            result = V::select (V::asFloat (V::equalI (k, V::setI (-1))), resultKMinus1 (xr, ek), result);
            result = V::select (V::asFloat (V::equalI (k, V::setI (0))), resultK0 (xr, p), result);
            return V::select (V::asFloat (tiny), x, result);
        }

        // expm1 as above for x in (-2, -2^-25]: k is 0, -1 (near one), -2 or -3, so only three
        // of the library's results can occur, and fewer when all lanes are near 0. The same
        // operations for those lanes.
        VRAK_ALWAYS_INLINE static F expm1Below (F x) noexcept
        {
            const auto hx = V::andI (V::asBits (x), V::setI (0x7fffffff));
            const auto beyondHalfLn2 = V::greaterI (hx, V::setI (0x3eb17218));

            // Every lane within ln2 / 2: no reduction, k = 0.
            if (! V::anyLane (beyondHalfLn2))
                return resultK0 (x, primary (x));

            // Every lane below 1.5 ln2: k is 0 or -1, the reduction by one ln2.
            if (! V::anyLane (V::greaterI (hx, V::setI (0x3f851591))))
            {
                const auto hi = x + V::set (ln2Hi);
                const auto lo = V::set (-ln2Lo);
                const auto reduced = hi - lo;
                const auto c = (hi - reduced) - lo;
                const auto xr = V::select (V::asFloat (beyondHalfLn2), reduced, x);

                const auto p = primary (xr);
                return V::select (V::asFloat (beyondHalfLn2), resultKMinus1 (xr, correctedE (xr, c, p)), resultK0 (xr, p));
            }

            const auto nearOne = V::andI (beyondHalfLn2, V::lessI (hx, V::setI (0x3f851592)));

            const auto general = reduceGeneral (x, V::set (-0.5f));
            const auto hi = V::select (V::asFloat (nearOne), x + V::set (ln2Hi), general.hi);
            const auto lo = V::select (V::asFloat (nearOne), V::set (-ln2Lo), general.lo);
            const auto reduced = hi - lo;
            const auto c = (hi - reduced) - lo;

            const auto xr = V::select (V::asFloat (beyondHalfLn2), reduced, x);
            const auto k = V::andI (beyondHalfLn2, V::selectI (nearOne, V::setI (-1), general.k));

            const auto p = primary (xr);
            const auto ek = correctedE (xr, c, p);

            auto result = resultFar (xr, ek, k);
            result = V::select (V::asFloat (V::equalI (k, V::setI (-1))), resultKMinus1 (xr, ek), result);
            return V::select (V::asFloat (V::equalI (k, V::setI (0))), resultK0 (xr, p), result);
        }

        // expm1 as above for x in [2, 44): always the general reduction, with k from 3 to 63.
        VRAK_ALWAYS_INLINE static F expm1Above (F x) noexcept
        {
            const auto general = reduceGeneral (x, V::set (0.5f));
            const auto reduced = general.hi - general.lo;
            const auto c = (general.hi - reduced) - general.lo;
            const auto k = general.k;
            const auto ek = correctedE (reduced, c, primary (reduced));
            return V::select (V::asFloat (V::greaterI (k, V::setI (56))), resultFar (reduced, ek, k), resultPositiveK (reduced, ek, k));
        }

        VRAK_ALWAYS_INLINE static F tanh (F x) noexcept
        {
            const auto one = V::set (1.0f), two = V::set (2.0f), signBit = V::set (-0.0f);
            const auto bits = V::asBits (x);
            const auto ix = V::andI (bits, V::setI (0x7fffffff));
            const auto negative = V::asFloat (V::lessI (bits, V::setI (0)));
            const auto magnitude = V::asFloat (ix);

            // Most blocks of a signal keep every lane in one of two ranges, where the library
            // takes fewer of its branches: 2^-26 <= |x| < 1 and 1 <= |x| < 22.
            if (V::allLanes (V::andI (V::greaterI (ix, V::setI (0x327fffff)), V::lessI (ix, V::setI (0x3f800000)))))
            {
                const auto t = expm1Below (V::set (-2.0f) * magnitude);
                const auto z = V::xorF (t, signBit) / (t + two);
                return V::select (negative, V::xorF (z, signBit), z);
            }

            if (V::allLanes (V::andI (V::greaterI (ix, V::setI (0x3f7fffff)), V::lessI (ix, V::setI (0x41b00000)))))
            {
                const auto t = expm1Above (two * magnitude);
                const auto z = one - two / (t + two);
                return V::select (negative, V::xorF (z, signBit), z);
            }

            const auto atLeastOne = V::asFloat (V::greaterI (ix, V::setI (0x3f7fffff)));
            const auto t = expm1 (V::select (atLeastOne, two * magnitude, V::set (-2.0f) * magnitude));

            // 1 - 2 / (t + 2) from |x| = 1 on, -t / (t + 2) below: one division for both.
            const auto quotient = V::select (atLeastOne, two, V::xorF (t, signBit)) / (t + two);
            auto z = V::select (atLeastOne, one - quotient, quotient);
            // From |x| = 22 on the result is 1 (1 - 1e-30 rounded).
            z = V::select (V::asFloat (V::greaterI (ix, V::setI (0x41afffff))), one, z);
            z = V::select (negative, V::xorF (z, signBit), z);

            // Below 2^-55 tanh(x) = x (1 + x); zero stays itself, sign included.
            z = V::select (V::asFloat (V::lessI (ix, V::setI (0x24000000))), x * (one + x), z);
            z = V::select (V::asFloat (V::equalI (ix, V::setI (0))), x, z);

            // The library returns 1/x +- 1 for infinities and NaN: +-1 for the infinities, and for
            // a NaN the NaN itself, quieted, which is what x + x gives.
            const auto special = V::select (V::isNaN (x), x + x, V::select (negative, V::set (-1.0f), one));
            return V::select (V::asFloat (V::greaterI (ix, V::setI (0x7f7fffff))), special, z);
        }

        static void block (float* samples, size_t numSamples) noexcept
        {
            size_t i = 0;

            for (; i + V::width <= numSamples; i += V::width)
                V::store (samples + i, tanh (V::load (samples + i)));

            // The last few samples go through the lanes too, padded with zeros, so that every
            // sample gets the same steps whatever the C library's own tanh does.
            if (i < numSamples)
            {
                float tail[V::width] = {};
                const auto rest = numSamples - i;

                for (size_t j = 0; j < rest; ++j)
                    tail[j] = samples[i + j];

                V::store (tail, tanh (V::load (tail)));

                for (size_t j = 0; j < rest; ++j)
                    samples[i + j] = tail[j];
            }
        }
    };
}
