#pragma once

// The stereo oversampling loop: for every host sample, the way up through all 2x stages, the curve
// on the oversampled samples, and the way down, with every filter state held in a register for the
// whole block. Included by the translation units that compile it for each instruction set, after
// they name their four-lane policy `QuadLanes` (LanesSse2.h, or LanesPortable.h where there is no
// SSE2) and with a curve policy for that set; everything here has internal linkage.
//
// Each all-pass section is the framework's (Oversampling2TimesPolyphaseIIR), written as it reads:
//     output = alpha * input + state;  state = input - alpha * output
// over four lanes at once (left and right of the direct path, left and right of the delayed path):
// the lane types have the arithmetic operators. The products are rounded before they are added
// (the engine is built without contraction), as in the framework.

#include "engine/simd/StereoOversamplerState.h"
#include "engine/simd/FirstOrderStep.h"
#include "engine/simd/InstructionSets.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace
{
    using Q = QuadLanes;
    using Quad = Q::F;

    // Calls step (std::integral_constant<size_t, k>) for k = 0 .. count - 1, written out, so that
    // arrays indexed by k can live in registers.
    template <typename Step, size_t... k>
    VRAK_ALWAYS_INLINE void unrolled (Step&& step, std::index_sequence<k...>) noexcept
    {
        (step (std::integral_constant<size_t, k>()), ...);
    }

    template <size_t count, typename Step>
    VRAK_ALWAYS_INLINE void unrolled (Step&& step) noexcept
    {
        unrolled (step, std::make_index_sequence<count>());
    }

    // A chain with its section counts known when compiling, written out section by section so
    // that its states stay in registers. The direct path has as many sections as the delayed one
    // or one more; that last section leaves the delayed lanes as they are.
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
            unrolled<numDirect> ([&] (auto s) {
                alphas[s] = Q::load (stored.alphas[s]);
                states[s] = Q::load (stored.states[s]);
            });
        }

        ~Chain()
        {
            unrolled<numDirect> ([&] (auto s) { Q::store (stored.states[s], states[s]); });
        }

        VRAK_ALWAYS_INLINE Quad run (Quad x) noexcept
        {
            unrolled<numDirect> ([&] (auto s) VRAK_LAMBDA_ALWAYS_INLINE { section<decltype (s)::value> (x); });
            return x;
        }

    private:
        template <size_t s>
        VRAK_ALWAYS_INLINE void section (Quad& x) noexcept
        {
            const auto output = alphas[s] * x + states[s];
            const auto state = x - alphas[s] * output;

            if constexpr (s < (size_t) numDelayed)
            {
                states[s] = state;
                x = output;
            }
            else
            {
                states[s] = Q::lowOfFirstHighOfSecond (state, states[s]);
                x = Q::lowOfFirstHighOfSecond (output, x);
            }
        }

        StereoOversamplerState::Chain& stored;
        Quad alphas[(size_t) numDirect], states[(size_t) numDirect];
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

    // Lanes `first` and first + 1 of x into to[0] and to[1].
    VRAK_ALWAYS_INLINE void storeTwoLanes (Quad x, size_t first, float* to) noexcept
    {
        float lanes[4];
        Q::store (lanes, x);
        to[0] = lanes[first];
        to[1] = lanes[first + 1];
    }

    // The way down of one stage keeps the delayed path's last output in lanes 2-3.
    struct DownDelay
    {
        explicit DownDelay (float (&d)[2]) noexcept : stored (d),
                                                      previous (Q::set4 (0, 0, d[0], d[1])) {}

        ~DownDelay() { storeTwoLanes (previous, 2, stored); }

        // Even samples (lanes 0-1) feed the direct path, odd ones (lanes 2-3) the delayed path.
        // Returns (delay + direct output) * 0.5 in lanes 0-1.
        template <typename C>
        VRAK_ALWAYS_INLINE Quad step (C& chain, Quad x) noexcept
        {
            const auto y = chain.run (x);
            const auto out = (Q::highPairTwice (previous) + y) * Q::set (0.5f);
            previous = y;
            return out;
        }

        float (&stored)[2];
        Quad previous;
    };

    // One sample of both channels in each pair of lanes: [L, R, L, R] from lanes 0-1 or 2-3.
    VRAK_ALWAYS_INLINE Quad firstPair (Quad x) noexcept { return Q::lowPairTwice (x); }
    VRAK_ALWAYS_INLINE Quad secondPair (Quad x) noexcept { return Q::highPairTwice (x); }

    // Two results in lanes 0-1 side by side.
    VRAK_ALWAYS_INLINE Quad join (Quad a, Quad b) noexcept { return Q::lowPairs (a, b); }

    // The integer-latency option's Thiran delay, as the framework's DelayLine computes it when fed
    // one sample and read once: output = previous input + alpha * (input - previous output).
    struct FractionalDelay
    {
        explicit FractionalDelay (StereoOversamplerState& s) noexcept
            : state (s),
              alpha (Q::set (s.delayAlpha)),
              input (Q::set4 (s.delayInput[0], s.delayInput[1], 0, 0)),
              output (Q::set4 (s.delayOutput[0], s.delayOutput[1], 0, 0))
        {
        }

        ~FractionalDelay()
        {
            storeTwoLanes (input, 0, state.delayInput);
            storeTwoLanes (output, 0, state.delayOutput);
        }

        VRAK_ALWAYS_INLINE Quad step (Quad x) noexcept
        {
            output = input + alpha * (x - output);
            input = x;
            return output;
        }

        StereoOversamplerState& state;
        Quad alpha, input, output;
    };

    // Stands in for a part a configuration lacks: takes the same constructor argument and holds
    // nothing, so that no register is spent on it.
    struct Absent
    {
        template <typename T>
        explicit Absent (T&) noexcept
        {}

        VRAK_ALWAYS_INLINE Quad run (Quad x) noexcept { return x; }
        VRAK_ALWAYS_INLINE Quad step (Quad x) noexcept { return x; }

        template <typename C>
        VRAK_ALWAYS_INLINE Quad step (C&, Quad x) noexcept
        {
            return x;
        }
    };

    template <bool present, typename T>
    using Optional = std::conditional_t<present, T, Absent>;

    // A first-order filter's step in four lanes, as StereoFirstOrderFilter takes it per channel.
    struct FirstOrderEdge
    {
        explicit FirstOrderEdge (float coefficient, float* statesToUse) noexcept
            : stored (statesToUse),
              g (Q::set (coefficient)),
              state (statesToUse != nullptr ? Q::set4 (statesToUse[0], statesToUse[1], statesToUse[0], statesToUse[1]) : Q::set (0.0f))
        {
        }

        // Stores lanes 0-1 back (lanes 2-3 are copies, or unused).
        ~FirstOrderEdge()
        {
            if (stored != nullptr)
                storeTwoLanes (state, 0, stored);
        }

        template <bool isLowpass>
        VRAK_ALWAYS_INLINE Quad step (Quad x) noexcept
        {
            return firstOrderStep<isLowpass> (x, state, g);
        }

        float* stored;
        Quad g, state;
    };

    // Up, curve, down for every sample of the block, 2^numStages times oversampled. The curve
    // policy shapes `count` vectors of four oversampled values (two samples of both channels) in
    // place and scales them by curveOutputScale.
    //
    // Each sample's way up and way down form one long chain of dependent operations; the loop
    // overlaps the chains of neighbouring samples explicitly: in pass i the way up takes sample i
    // while the way down of stage k takes sample i - (numStages - k + 1), on values the passes
    // before left for it (the curve's values wait one pass, which leaves the processor time for
    // the tanh). Every filter still sees its samples one by one in order, so each state goes
    // through the same values as in the framework's block-by-block passes. The first and last
    // numStages + 1 passes run only the stages that have a sample to take.
    template <int numStages, bool withDelay, typename Curve>
    void runOversampledCurve (StereoOversamplerState& s, float* left, float* right, size_t numSamples,
                              const OversamplerEdges& edges) noexcept
    {
        // Before the way up: the input gain, then the high-pass (in all four lanes, on two copies of
        // each channel); after the way down: the low-pass, then the output gain.
        const bool withInputGain = edges.inputGains != nullptr, withOutputGain = edges.outputGains != nullptr;
        const bool withPreHighpass = edges.preHighpassStates != nullptr, withPostLowpass = edges.postLowpassStates != nullptr;
        FirstOrderEdge preHighpass (edges.preHighpassG, edges.preHighpassStates);
        FirstOrderEdge postLowpass (edges.postLowpassG, edges.postLowpassStates);

        // Every part is a local of its own (not a member of one large object), so that the
        // compiler keeps each in registers. Stages that this configuration lacks are left out.
        Up0 up0 (s.stages[0].up);
        Down0 down0 (s.stages[0].down);
        DownDelay delay0 (s.stages[0].downDelay);
        Optional<numStages >= 2, Up1> up1 (s.stages[1].up);
        Optional<numStages >= 2, Down1> down1 (s.stages[1].down);
        Optional<numStages >= 2, DownDelay> delay1 (s.stages[1].downDelay);
        Optional<numStages >= 3, Up2> up2 (s.stages[2].up);
        Optional<numStages >= 3, Down2> down2 (s.stages[2].down);
        Optional<numStages >= 3, DownDelay> delay2 (s.stages[2].downDelay);
        Optional<withDelay, FractionalDelay> fractional (s);

        // The values each stage's way down takes in the next pass.
        constexpr size_t numVectors = (size_t) 1 << (numStages - 1); // oversampled, per host sample
        Quad curved[numVectors] {};
        Quad toStage0[1] {}, toStage1[2] {}, toStage2[4] {};
        Quad waiting[numVectors] {}; // the curve's values of the pass before
        Quad stash[numVectors] {};   // a curve that takes two samples at once: the first one
        bool stashPending = false;

        // Whether stage k's way down has a sample in this pass: it lags the way up by
        // numStages - k + 1 passes.
        const auto downRuns = [numSamples] (int k, size_t pass) noexcept {
            const auto lag = (size_t) (numStages - k) + 1;
            return pass >= lag && pass - lag < numSamples;
        };

        // Shapes the pass's oversampled values (in `curved`, when the way up ran) and hands the
        // last stage's way down what it takes in the next pass: the curve's values of the pass
        // before. A curve that shapes two samples at once keeps the first of each pair until the
        // second has come (or the block has ended), and hands over the first at once.
        const auto handOver = [&] (bool upRuns, size_t pass, Quad* toLast) VRAK_LAMBDA_ALWAYS_INLINE {
            const auto copy = [&] (Quad* to, const Quad* from) VRAK_LAMBDA_ALWAYS_INLINE {
                unrolled<numVectors> ([&] (auto k) VRAK_LAMBDA_ALWAYS_INLINE { to[k] = from[k]; });
            };

            if constexpr (! Curve::pairsSamples)
            {
                copy (toLast, waiting);

                if (upRuns)
                {
                    Curve::template apply<numVectors> (curved);
                    copy (waiting, curved);
                }
            }
            else if ((pass & 1) == 0)
            {
                copy (toLast, waiting);

                if (upRuns)
                {
                    copy (stash, curved);
                    stashPending = true;
                }
            }
            else
            {
                if (upRuns)
                {
                    Curve::template applyPair<numVectors> (stash, curved);
                    copy (toLast, stash);
                    copy (waiting, curved);
                }
                else if (stashPending)
                {
                    Curve::template apply<numVectors> (stash);
                    copy (toLast, stash);
                }
                else
                {
                    copy (toLast, waiting);
                }

                stashPending = false;
            }
        };

        const auto runPass = [&] (auto checkedPass, size_t pass) VRAK_LAMBDA_ALWAYS_INLINE {
            constexpr bool checked = decltype (checkedPass)::value;
            const bool upRuns = ! checked || pass < numSamples;
            const bool down0Runs = ! checked || downRuns (0, pass);

            // Stage 0 down: one host sample out.
            Quad y {};

            if (down0Runs)
            {
                y = delay0.step (down0, toStage0[0]);

                if constexpr (withDelay)
                    y = fractional.step (y);

                if (withPostLowpass)
                    y = postLowpass.step<true> (y);

                if (withOutputGain)
                    y = y * Q::set (edges.outputGains[pass - (size_t) numStages - 1]);
            }

            // Stage 0 up: one host sample in, two at twice the rate (lanes 0-1, then 2-3).
            Quad a {};

            if (upRuns)
            {
                auto x = Q::set4 (left[pass], right[pass], left[pass], right[pass]);

                if (withInputGain)
                    x = x * Q::set (edges.inputGains[pass]);

                if (withPreHighpass)
                    x = preHighpass.step<false> (x);

                a = up0.run (x);
            }

            if constexpr (numStages == 1)
            {
                curved[0] = a;
                handOver (upRuns, pass, toStage0);
            }
            else
            {
                // Stage 1: two samples at twice the rate down into one for stage 0, and each of
                // the two from stage 0 up into two; the steps of both directions alternate, so
                // that the processor overlaps them.
                const bool down1Runs = ! checked || downRuns (1, pass);
                Quad b[2] {}, d[2] {};

                unrolled<2> ([&] (auto k) VRAK_LAMBDA_ALWAYS_INLINE {
                    if (down1Runs)
                        d[k] = delay1.step (down1, toStage1[k]);

                    if (upRuns)
                        b[k] = up1.run (k == 0 ? firstPair (a) : secondPair (a));
                });

                if (down1Runs)
                    toStage0[0] = join (d[0], d[1]);

                if constexpr (numStages == 2)
                {
                    curved[0] = b[0];
                    curved[1] = b[1];
                    handOver (upRuns, pass, toStage1);
                }
                else
                {
                    // Stage 2 likewise: four samples at four times the rate down into two for
                    // stage 1, and four up into eight.
                    const bool down2Runs = ! checked || downRuns (2, pass);
                    Quad c[4] {};

                    unrolled<4> ([&] (auto k) VRAK_LAMBDA_ALWAYS_INLINE {
                        if (down2Runs)
                            c[k] = delay2.step (down2, toStage2[k]);

                        if (upRuns)
                            curved[k] = up2.run ((k & 1) == 0 ? firstPair (b[k / 2]) : secondPair (b[k / 2]));
                    });

                    if (down2Runs)
                    {
                        toStage1[0] = join (c[0], c[1]);
                        toStage1[1] = join (c[2], c[3]);
                    }

                    handOver (upRuns, pass, toStage2);
                }
            }

            // The left lanes last: a block of one channel passes it as both.
            if (down0Runs)
            {
                const auto i = pass - (size_t) numStages - 1;
                right[i] = Q::secondLane (y);
                left[i] = Q::firstLane (y);
            }
        };

        // The first and last numStages + 1 passes run only the stages that have a sample to take;
        // the passes between have every stage busy.
        constexpr size_t depth = (size_t) numStages + 1;
        const auto numPasses = numSamples + depth;
        size_t pass = 0;

        for (; pass < std::min (depth, numPasses); ++pass)
            runPass (std::true_type(), pass);

        for (; pass < numSamples; ++pass)
            runPass (std::false_type(), pass);

        for (; pass < numPasses; ++pass)
            runPass (std::true_type(), pass);
    }

    template <typename Curve>
    void runOversampledCurve (StereoOversamplerState& s, float* left, float* right, size_t numSamples,
                              const OversamplerEdges& edges) noexcept
    {
        const auto withDelay = s.usesFractionalDelay;

        switch (s.numStages * 2 + (withDelay ? 1 : 0))
        {
            case 2: return runOversampledCurve<1, false, Curve> (s, left, right, numSamples, edges);
            case 3: return runOversampledCurve<1, true, Curve> (s, left, right, numSamples, edges);
            case 4: return runOversampledCurve<2, false, Curve> (s, left, right, numSamples, edges);
            case 5: return runOversampledCurve<2, true, Curve> (s, left, right, numSamples, edges);
            case 6: return runOversampledCurve<3, false, Curve> (s, left, right, numSamples, edges);
            case 7: return runOversampledCurve<3, true, Curve> (s, left, right, numSamples, edges);
            default: return;
        }
    }

    //==============================================================================
    // A curve that shapes each vector of four oversampled values by itself, as the scalar
    // function computes it lane by lane, then scales it.
    template <Quad (*shape) (Quad)>
    struct EachVectorCurve
    {
        static constexpr bool pairsSamples = false;

        template <size_t count>
        VRAK_ALWAYS_INLINE static void apply (Quad* v) noexcept
        {
            for (size_t k = 0; k < count; ++k)
                v[k] = shape (v[k]) * Q::set (curveOutputScale);
        }
    };

    // The [7/6] Padé approximant of tanh, (((a + 378) a + 17325) a + 135135) x / (((28 a + 3150) a
    // + 62370) a + 135135) with a = x^2, then a clip to [-1, 1] (NaN passes: both comparisons fail).
    VRAK_ALWAYS_INLINE Quad approxTanhThenClip (Quad x) noexcept
    {
        const auto a = x * x;
        const auto numerator = (((a + Q::set (378.0f)) * a + Q::set (17325.0f)) * a + Q::set (135135.0f)) * x;
        const auto denominator = ((Q::set (28.0f) * a + Q::set (3150.0f)) * a + Q::set (62370.0f)) * a + Q::set (135135.0f);
        const auto y = numerator / denominator;
        const auto one = Q::set (1.0f), minusOne = Q::set (-1.0f);
        return Q::select (Q::greater (y, one), one, Q::select (Q::less (y, minusOne), minusOne, y));
    }

    // The loop for each curve as the loops table calls it, with the set's own tanh curve policy.
    template <typename TanhCurve>
    void oversampledCurveBlock (StereoOversamplerState& state, float* left, float* right, size_t numSamples,
                                OversampledCurve curve, const OversamplerEdges& edges) noexcept
    {
        switch (curve)
        {
            case OversampledCurve::tanh: return runOversampledCurve<TanhCurve> (state, left, right, numSamples, edges);
            case OversampledCurve::abs: return runOversampledCurve<EachVectorCurve<Q::clearSign>> (state, left, right, numSamples, edges);
            case OversampledCurve::approxTanhThenClip: return runOversampledCurve<EachVectorCurve<approxTanhThenClip>> (state, left, right, numSamples, edges);
        }
    }
}
