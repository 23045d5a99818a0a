#pragma once

// The stereo oversampling loop: for every host sample, the way up through all 2x stages, the curve
// on the oversampled samples, and the way down, with every filter state held in a register for the
// whole block. Included by the translation units that compile it for each instruction set, with a
// curve policy for that set; everything here has internal linkage.
//
// Each all-pass section is the framework's (Oversampling2TimesPolyphaseIIR):
//     output = alpha * input + state;  state = input - alpha * output
// in four lanes at once: left and right of the direct path, left and right of the delayed path.
// The products are rounded before they are added (no fused multiply-add), as in the framework.

#include "engine/StereoOversamplerState.h"

#include <emmintrin.h>

namespace
{
    // Lanes 0-1 from a, lanes 2-3 from b.
    inline __m128 lowLanesOfFirstHighLanesOfSecond (__m128 a, __m128 b) noexcept
    {
        return _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 2, 1, 0));
    }

    // A chain with its section counts known when compiling, so that its states stay in registers.
    // The direct path has as many sections as the delayed one or one more; that last section
    // leaves the delayed lanes as they are.
    template <int numDirect, int numDelayed>
    struct Chain
    {
        static_assert (numDirect == numDelayed || numDirect == numDelayed + 1);

        static bool fits (const StereoOversamplerState::Chain& c) noexcept
        {
            return c.direct == numDirect && c.delayed == numDelayed;
        }

        explicit Chain (StereoOversamplerState::Chain& c) noexcept : stored (c)
        {
            for (int s = 0; s < numDirect; ++s)
            {
                alphas[s] = _mm_load_ps (c.alphas[(size_t) s]);
                states[s] = _mm_load_ps (c.states[(size_t) s]);
            }
        }

        ~Chain()
        {
            for (int s = 0; s < numDirect; ++s)
                _mm_store_ps (stored.states[(size_t) s], states[s]);
        }

        __m128 run (__m128 x) noexcept
        {
            for (int s = 0; s < numDelayed; ++s)
            {
                const auto output = _mm_add_ps (_mm_mul_ps (alphas[s], x), states[s]);
                states[s] = _mm_sub_ps (x, _mm_mul_ps (alphas[s], output));
                x = output;
            }

            if constexpr (numDirect > numDelayed)
            {
                constexpr int s = numDirect - 1;
                const auto output = _mm_add_ps (_mm_mul_ps (alphas[s], x), states[s]);
                const auto state = _mm_sub_ps (x, _mm_mul_ps (alphas[s], output));
                states[s] = lowLanesOfFirstHighLanesOfSecond (state, states[s]);
                x = lowLanesOfFirstHighLanesOfSecond (output, x);
            }

            return x;
        }

        StereoOversamplerState::Chain& stored;
        __m128 alphas[(size_t) numDirect], states[(size_t) numDirect];
    };

    // The framework's design for stage n of the cascade at maximum quality gives these counts.
    using Up0 = Chain<4, 3>;
    using Down0 = Chain<3, 3>;
    using Up1 = Chain<3, 2>;
    using Down1 = Chain<2, 2>;
    using Up2 = Chain<2, 2>;
    using Down2 = Chain<2, 1>;

    inline bool fitsFixedChains (const StereoOversamplerState& s) noexcept
    {
        return Up0::fits (s.stages[0].up) && Down0::fits (s.stages[0].down)
            && (s.numStages < 2 || (Up1::fits (s.stages[1].up) && Down1::fits (s.stages[1].down)))
            && (s.numStages < 3 || (Up2::fits (s.stages[2].up) && Down2::fits (s.stages[2].down)));
    }

    // The way down of one stage keeps the delayed path's last output in lanes 2-3.
    struct DownDelay
    {
        explicit DownDelay (float (&d)[2]) noexcept : stored (d), previous (_mm_setr_ps (0, 0, d[0], d[1])) {}

        ~DownDelay()
        {
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, previous);
            stored[0] = lanes[2];
            stored[1] = lanes[3];
        }

        // Even samples (lanes 0-1) feed the direct path, odd ones (lanes 2-3) the delayed path.
        // Returns (delay + direct output) * 0.5 in lanes 0-1.
        template <typename C>
        __m128 step (C& chain, __m128 x) noexcept
        {
            const auto y = chain.run (x);
            const auto out = _mm_mul_ps (_mm_add_ps (_mm_movehl_ps (previous, previous), y), _mm_set1_ps (0.5f));
            previous = y;
            return out;
        }

        float (&stored)[2];
        __m128 previous;
    };

    // One sample of both channels in each pair of lanes: [L, R, L, R] from lanes 0-1 or 2-3.
    inline __m128 firstPair (__m128 x) noexcept { return _mm_movelh_ps (x, x); }
    inline __m128 secondPair (__m128 x) noexcept { return _mm_movehl_ps (x, x); }

    // Two results in lanes 0-1 side by side.
    inline __m128 join (__m128 a, __m128 b) noexcept { return _mm_movelh_ps (a, b); }

    // The integer-latency option's Thiran delay, as the framework's DelayLine computes it when fed
    // one sample and read once: output = previous input + alpha * (input - previous output).
    struct FractionalDelay
    {
        explicit FractionalDelay (StereoOversamplerState& s) noexcept
            : state (s), alpha (_mm_set1_ps (s.delayAlpha)),
              input (_mm_setr_ps (s.delayInput[0], s.delayInput[1], 0, 0)),
              output (_mm_setr_ps (s.delayOutput[0], s.delayOutput[1], 0, 0))
        {
        }

        ~FractionalDelay()
        {
            alignas (16) float lanes[2][4];
            _mm_store_ps (lanes[0], input);
            _mm_store_ps (lanes[1], output);
            state.delayInput[0] = lanes[0][0];
            state.delayInput[1] = lanes[0][1];
            state.delayOutput[0] = lanes[1][0];
            state.delayOutput[1] = lanes[1][1];
        }

        __m128 step (__m128 x) noexcept
        {
            output = _mm_add_ps (input, _mm_mul_ps (alpha, _mm_sub_ps (x, output)));
            input = x;
            return output;
        }

        StereoOversamplerState& state;
        __m128 alpha, input, output;
    };

    // Up, curve, down for every sample of the block, 2^numStages times oversampled. The curve
    // policy shapes `count` vectors of four oversampled values (two samples of both channels) in
    // place and scales them by 0.7.
    template <int numStages, bool withDelay, typename Curve>
    void runOversampledCurve (StereoOversamplerState& s, float* left, float* right, size_t numSamples) noexcept
    {
        // Stages that this configuration lacks hold zeros; their chains load and store them only.
        Up0 up0 (s.stages[0].up);
        Down0 down0 (s.stages[0].down);
        DownDelay delay0 (s.stages[0].downDelay);
        Up1 up1 (s.stages[1].up);
        Down1 down1 (s.stages[1].down);
        DownDelay delay1 (s.stages[1].downDelay);
        Up2 up2 (s.stages[2].up);
        Down2 down2 (s.stages[2].down);
        DownDelay delay2 (s.stages[2].downDelay);
        FractionalDelay fractional (s);

        for (size_t i = 0; i < numSamples; ++i)
        {
            // Both paths of a channel take the same input sample.
            const auto x = _mm_setr_ps (left[i], right[i], left[i], right[i]);
            constexpr size_t numVectors = (size_t) 1 << (numStages - 1);
            __m128 v[numVectors];

            // Each stage turns one sample of both channels into two: lanes 0-1, then 2-3.
            const auto a = up0.run (x);

            if constexpr (numStages == 1)
            {
                v[0] = a;
            }
            else
            {
                const auto b0 = up1.run (firstPair (a));
                const auto b1 = up1.run (secondPair (a));

                if constexpr (numStages == 2)
                {
                    v[0] = b0;
                    v[1] = b1;
                }
                else
                {
                    v[0] = up2.run (firstPair (b0));
                    v[1] = up2.run (secondPair (b0));
                    v[2] = up2.run (firstPair (b1));
                    v[3] = up2.run (secondPair (b1));
                }
            }

            Curve::template apply<numVectors> (v);

            // Each stage turns two samples (lanes 0-1 and 2-3) into one, highest rate first.
            __m128 y;

            if constexpr (numStages == 1)
            {
                y = delay0.step (down0, v[0]);
            }
            else
            {
                __m128 w0, w1;

                if constexpr (numStages == 2)
                {
                    w0 = v[0];
                    w1 = v[1];
                }
                else
                {
                    const auto c0 = delay2.step (down2, v[0]);
                    const auto c1 = delay2.step (down2, v[1]);
                    const auto c2 = delay2.step (down2, v[2]);
                    const auto c3 = delay2.step (down2, v[3]);
                    w0 = join (c0, c1);
                    w1 = join (c2, c3);
                }

                const auto d0 = delay1.step (down1, w0);
                const auto d1 = delay1.step (down1, w1);
                y = delay0.step (down0, join (d0, d1));
            }

            if constexpr (withDelay)
                y = fractional.step (y);

            _mm_store_ss (left + i, y);
            _mm_store_ss (right + i, _mm_shuffle_ps (y, y, _MM_SHUFFLE (1, 1, 1, 1)));
        }
    }

    template <typename Curve>
    void runOversampledCurve (StereoOversamplerState& s, float* left, float* right, size_t numSamples) noexcept
    {
        const auto withDelay = s.usesFractionalDelay;

        switch (s.numStages * 2 + (withDelay ? 1 : 0))
        {
            case 2: return runOversampledCurve<1, false, Curve> (s, left, right, numSamples);
            case 3: return runOversampledCurve<1, true, Curve> (s, left, right, numSamples);
            case 4: return runOversampledCurve<2, false, Curve> (s, left, right, numSamples);
            case 5: return runOversampledCurve<2, true, Curve> (s, left, right, numSamples);
            case 6: return runOversampledCurve<3, false, Curve> (s, left, right, numSamples);
            case 7: return runOversampledCurve<3, true, Curve> (s, left, right, numSamples);
            default: return;
        }
    }

    //==============================================================================
    // The curves on four lanes, as the scalar functions compute them.
    struct Curves4
    {
        static __m128 scale (__m128 x) noexcept { return _mm_mul_ps (x, _mm_set1_ps (0.7f)); }

        // |x| by clearing the sign bit.
        static __m128 abs (__m128 x) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x); }

        // (((a + 378) a + 17325) a + 135135) x / (((28 a + 3150) a + 62370) a + 135135), a = x^2
        static __m128 approxTanh (__m128 x) noexcept
        {
            const auto a = _mm_mul_ps (x, x);
            auto numerator = _mm_add_ps (a, _mm_set1_ps (378.0f));
            numerator = _mm_add_ps (_mm_mul_ps (numerator, a), _mm_set1_ps (17325.0f));
            numerator = _mm_add_ps (_mm_mul_ps (numerator, a), _mm_set1_ps (135135.0f));
            numerator = _mm_mul_ps (numerator, x);
            auto denominator = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (28.0f), a), _mm_set1_ps (3150.0f));
            denominator = _mm_add_ps (_mm_mul_ps (denominator, a), _mm_set1_ps (62370.0f));
            denominator = _mm_add_ps (_mm_mul_ps (denominator, a), _mm_set1_ps (135135.0f));
            return _mm_div_ps (numerator, denominator);
        }

        // -1 below -1, 1 above 1, x otherwise (NaN too: both comparisons are false).
        static __m128 hardClip (__m128 x) noexcept
        {
            const auto one = _mm_set1_ps (1.0f), minusOne = _mm_set1_ps (-1.0f);
            const auto below = _mm_cmplt_ps (x, minusOne), above = _mm_cmpgt_ps (x, one);
            x = _mm_or_ps (_mm_and_ps (below, minusOne), _mm_andnot_ps (below, x));
            return _mm_or_ps (_mm_and_ps (above, one), _mm_andnot_ps (above, x));
        }
    };

    struct AbsCurve
    {
        template <size_t count>
        static void apply (__m128* v) noexcept
        {
            for (size_t k = 0; k < count; ++k)
                v[k] = Curves4::scale (Curves4::abs (v[k]));
        }
    };

    struct ApproxTanhThenClipCurve
    {
        template <size_t count>
        static void apply (__m128* v) noexcept
        {
            for (size_t k = 0; k < count; ++k)
                v[k] = Curves4::scale (Curves4::hardClip (Curves4::approxTanh (v[k])));
        }
    };
}
