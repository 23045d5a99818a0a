/*
 * Reproduces the arithmetic of the engine's recursive stages on four-float lanes, using SSE2 lanes
 * where available and portable lanes otherwise, so that FloorBench can time them apart from the
 * engine. The chained entry points keep each copy's state from one sample to the next, so every
 * sample waits on the one before, and they interleave up to four independent copies per sample so
 * that the copies' chains can overlap. The independent entry points load each sample's state from
 * memory and store the new state, so no sample waits on another. Every coefficient is a fixed
 * constant, and buffers hold four floats per sample per copy. canRun and dependentIntegerAdds give
 * FloorBench its precondition and its clock.
 */
#include "RecurrenceFloors.h"

#include "engine/simd/InstructionSets.h"

#if VRAK_HAS_SSE2
#include "engine/simd/LanesSse2.h"
#else
#include "engine/simd/LanesPortable.h"
#endif

#include "engine/simd/BandSplitKernel.h"

#include <cstdint>
#include <utility>

namespace
{
#if VRAK_HAS_SSE2
    using Q = Sse2Lanes;
#else
    using Q = PortableLanes;
#endif
    using Quad = Q::F;

    // Calls step (k) for k = 0 .. count - 1, written out, so that arrays indexed by k stay in
    // registers.
    template <typename Step, size_t... k>
    VRAK_ALWAYS_INLINE void forEachCopy (Step&& step, std::index_sequence<k...>) noexcept
    {
        (step (k), ...);
    }

    // A convenience overload: forEachCopy<3> (step) calls step (0), step (1) and step (2) in that
    // order, and a count of 0 calls nothing.
    template <size_t count, typename Step>
    VRAK_ALWAYS_INLINE void forEachCopy (Step&& step) noexcept
    {
        forEachCopy (step, std::make_index_sequence<count>());
    }

    // Coefficients of a 120 Hz crossover at 48 kHz, as StereoLinkwitzRileyFilter derives them.
    struct BandSplitCoefficients
    {
        // Each coefficient holds the same value in every lane, so all four lanes run the same
        // crossover.
        Quad gain = Q::set (0.0078541f), r2g = Q::set (1.4142135f + 0.0078541f), norm = Q::set (0.9889785f);
    };

    struct BandSplitStates
    {
        // The states start at zero, and every call builds them afresh, so each run begins from
        // silence.
        Quad s1 = Q::set (0.0f), s2 = Q::set (0.0f), s3 = Q::set (0.0f), s4 = Q::set (0.0f);
    };

    // One sample of the band split's loop, with the input already in its four lanes.
    VRAK_ALWAYS_INLINE Quad bandSplitStep (Quad x, BandSplitStates& s, const BandSplitCoefficients& c) noexcept
    {
        // The outputs of both sections, written by linkwitzRileySection through the reference
        // arguments.
        Quad yH, yL, yH2, yL2;
        linkwitzRileySection (x, s.s1, s.s2, c.gain, c.r2g, c.norm, yH, yL);
        // The second section's input is built from the first section's outputs (lanes 0-1 of yL,
        // lanes 2-3 of yH), so each sample's chain is two sections deep.
        linkwitzRileySection (Q::lowOfFirstHighOfSecond (yL, yH), s.s3, s.s4, c.gain, c.r2g, c.norm, yH2, yL2);
        return Q::lowOfFirstHighOfSecond (yL2, yH2);
    }

    template <size_t copies>
    void bandSplitChained (const float* in, float* out, size_t numSamples) noexcept
    {
        const BandSplitCoefficients c;
        // One state per copy, indexed only with the constants that forEachCopy passes, so the
        // array can stay in registers.
        BandSplitStates s[copies];

        for (size_t i = 0; i < numSamples; ++i)
            forEachCopy<copies> ([&] (size_t k) VRAK_LAMBDA_ALWAYS_INLINE {
                // Sample i of copy k starts at float (i * copies + k) * 4; for example, with 2
                // copies, i = 3 and k = 1 gives float 28. Both buffers need numSamples * copies *
                // 4 floats.
                const auto at = (i * copies + k) * 4;
                Q::store (out + at, bandSplitStep (Q::load (in + at), s[k], c));
            });
    }

    // Stage 0 up: four sections on the direct lanes, three on the delayed ones (the fourth leaves
    // them as they are); stage 1 up: three and two; stage 1 down: two and two; stage 0 down: three
    // and three. Plausible half-band all-pass coefficients; any value in (0, 1) costs the same.
    constexpr int up0Sections = 4, up1Sections = 3, down1Sections = 2, down0Sections = 3;
    // 4 + 3 + 2 + 3 = 12 sections. The assert ties this to the header's per-sample size, 48
    // floats, which the independent layout uses.
    constexpr int allpassStates = up0Sections + up1Sections + down1Sections + down0Sections;
    static_assert (recurrenceFloors::allpassStatesPerSample == (size_t) allpassStates * 4);

    struct AllpassCoefficients
    {
        Quad alpha[allpassStates] {
            Q::set (0.036681f), Q::set (0.248030f), Q::set (0.643070f), Q::set (0.924547f), // up 0
            Q::set (0.101467f), Q::set (0.510024f), Q::set (0.877932f),                     // up 1
            Q::set (0.164640f), Q::set (0.705424f),                                          // down 1
            Q::set (0.066742f), Q::set (0.391289f), Q::set (0.786418f),                     // down 0
        };
    };

    struct AllpassStates
    {
        Quad state[allpassStates] {};
        Quad pending[2] {}; // the way up's two stage-1 outputs, for the way down of the next sample
    };

    // Section n of the chains: output = alpha * x + state; state = x - alpha * output. With
    // `leavesDelayed`, lanes 2-3 (the delayed path, which has one section fewer) pass unchanged.
    template <int n, bool leavesDelayed>
    VRAK_ALWAYS_INLINE void allpassSection (Quad& x, Quad* state, const Quad* alpha) noexcept
    {
        // output depends on x, and newState depends on output, so each section adds two dependent
        // multiply-adds to the chain.
        const auto output = alpha[n] * x + state[n];
        const auto newState = x - alpha[n] * output;

        if constexpr (leavesDelayed)
        {
            // Lanes 0-1 take the new state and output, while lanes 2-3 keep their old state and
            // input, so the delayed path skips this section.
            state[n] = Q::lowOfFirstHighOfSecond (newState, state[n]);
            x = Q::lowOfFirstHighOfSecond (output, x);
        }
        else
        {
            state[n] = newState;
            x = output;
        }
    }

    // The fold is a comma expression, so the sections run in index order on the same x, and only
    // the last one (s == count - 1) may leave the delayed lanes.
    template <int first, int count, bool lastLeavesDelayed, int... s>
    VRAK_ALWAYS_INLINE Quad allpassChain (Quad x, Quad* state, const Quad* alpha, std::integer_sequence<int, s...>) noexcept
    {
        (allpassSection<first + s, lastLeavesDelayed && s == count - 1> (x, state, alpha), ...);
        return x;
    }

    // Sections first .. first + count - 1 in series.
    template <int first, int count, bool lastLeavesDelayed>
    VRAK_ALWAYS_INLINE Quad allpassChain (Quad x, Quad* state, const Quad* alpha) noexcept
    {
        return allpassChain<first, count, lastLeavesDelayed> (x, state, alpha, std::make_integer_sequence<int, count>());
    }

    VRAK_ALWAYS_INLINE Quad allpassStep (Quad x, AllpassStates& s, const AllpassCoefficients& c) noexcept
    {
        // Offsets into state and alpha: way up stage 0 at 0, stage 1 at 4, way down stage 1 at 7,
        // stage 0 at 9.
        constexpr int up1 = up0Sections, down1 = up1 + up1Sections, down0 = down1 + down1Sections;

        // The way down of the sample before, with its own averaging of the two paths left out.
        const auto d0 = allpassChain<down1, down1Sections, false> (s.pending[0], s.state, c.alpha);
        // Runs the same two sections on the same state entries as the line above, so it starts
        // from the states that d0's chain left.
        const auto d1 = allpassChain<down1, down1Sections, false> (s.pending[1], s.state, c.alpha);
        const auto y = allpassChain<down0, down0Sections, false> (Q::lowPairs (d0, d1), s.state, c.alpha);

        // The way up runs after the way down of the previous sample, so y lags the input by one
        // sample; the first call works on zeroed pending values.
        const auto a = allpassChain<0, up0Sections, true> (x, s.state, c.alpha);
        s.pending[0] = allpassChain<up1, up1Sections, true> (Q::lowPairTwice (a), s.state, c.alpha);
        s.pending[1] = allpassChain<up1, up1Sections, true> (Q::highPairTwice (a), s.state, c.alpha);
        return y;
    }

    // Plausible values for the stages after the drive loop: a 150 Hz Butterworth high-pass at
    // 48 kHz, a Thiran delay of 2.6 samples, half wet and half dry.
    struct EndOfSliceCoefficients
    {
        Quad b0 = Q::set (0.9862119f), b1 = Q::set (-1.9724238f), b2 = Q::set (0.9862119f);
        Quad a1 = Q::set (-1.9722337f), a2 = Q::set (0.9726140f);
        Quad alpha = Q::set (-0.2307692f), wetGain = Q::set (0.5f), dryGain = Q::set (0.5f);
    };

    struct EndOfSliceStates
    {
        Quad dry = Q::set (0.0f);
        Quad first[2] { Q::set (0.0f), Q::set (0.0f) }, second[2] { Q::set (0.0f), Q::set (0.0f) };
        BandSplitStates bandSplit;
    };

    // With a lag of 2, dryStep reads input samples i - 2 and i - 3.
    constexpr size_t delayLag = 2; // whole samples of the dry delay

    VRAK_ALWAYS_INLINE Quad biquadStep (Quad x, Quad* s, const EndOfSliceCoefficients& c) noexcept
    {
        // Transposed direct form II: two states per biquad, each update using this output, so the
        // next sample waits on it.
        const auto output = (c.b0 * x) + s[0];
        s[0] = (c.b1 * x) - (c.a1 * output) + s[1];
        s[1] = (c.b2 * x) - (c.a2 * output);
        return output;
    }

    // The dry delay of sample i: older + alpha (newer - previous output), from the input before
    // the block (zeros) or in it.
    VRAK_ALWAYS_INLINE Quad dryStep (const float* in, size_t i, Quad& dry, const EndOfSliceCoefficients& c) noexcept
    {
        // Before the block counts as silence: at i = 0 both values are zero, at i = 2 newer is
        // input sample 0 and older is zero, and from i = 3 on both come from the block.
        const auto newer = i >= delayLag ? Q::load (in + (i - delayLag) * 4) : Q::set (0.0f);
        const auto older = i >= delayLag + 1 ? Q::load (in + (i - delayLag - 1) * 4) : Q::set (0.0f);
        // dry is fed back, so each dry sample waits on the previous one.
        dry = older + c.alpha * (newer - dry);
        return dry;
    }

    VRAK_ALWAYS_INLINE Quad widenerStep (Quad x, EndOfSliceStates& s, const EndOfSliceCoefficients& c) noexcept
    {
        // Two biquads in series with the same coefficients and separate states (first, second).
        return biquadStep (biquadStep (x, s.first, c), s.second, c);
    }

    VRAK_ALWAYS_INLINE Quad mixStep (Quad wet, Quad dry, const EndOfSliceCoefficients& c) noexcept
    {
        // Has no state and no recursion; it sits in the chain only between dry, wet and the split.
        return wet * c.wetGain + dry * c.dryGain;
    }

    // Low-pass of the input in lanes 0-1, high-pass of the mix in lanes 2-3, then low + high.
    VRAK_ALWAYS_INLINE Quad splitAndSumStep (Quad x, Quad mixed, BandSplitStates& s, const BandSplitCoefficients& c) noexcept
    {
        // Lanes 0-1 carry the input and lanes 2-3 the mix into one band split.
        const auto bands = bandSplitStep (Q::lowOfFirstHighOfSecond (x, mixed), s, c);
        return Q::lowPairTwice (bands) + Q::highPairTwice (bands);
    }

    template <size_t copies>
    void allpassChained (const float* in, float* out, size_t numSamples) noexcept
    {
        const AllpassCoefficients c;
        AllpassStates s[copies];

        for (size_t i = 0; i < numSamples; ++i)
            forEachCopy<copies> ([&] (size_t k) VRAK_LAMBDA_ALWAYS_INLINE {
                const auto at = (i * copies + k) * 4;
                Q::store (out + at, allpassStep (Q::load (in + at), s[k], c));
            });
    }
}

namespace recurrenceFloors
{
    // When built with VRAK_FLOORS_NEED_AVX512, checks at run time for the three AVX-512 subsets
    // the floors use; otherwise reports true.
    bool canRun() noexcept
    {
#if defined(VRAK_FLOORS_NEED_AVX512)
        // GCC and Clang need this before __builtin_cpu_supports when it may be called before their
        // constructors have run.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512dq") != 0
               && __builtin_cpu_supports ("avx512vl") != 0;
#else
        return true;
#endif
    }

    bool dependentIntegerAdds (size_t count) noexcept
    {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        std::uint64_t x = 0;

        // Each pass makes eight additions to one register, each waiting on the one before; count
        // rounds up to a multiple of 8, so 65536 gives 8192 passes.
        for (size_t i = 0; i < count; i += 8)
            asm volatile ("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                          "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                          : "+r"(x));

        // True for any count above zero; with count 0, x stays 0 and floorClock reports that there
        // is no chain.
        return x != 0;
#else
        (void) count;
        // Without x86-64 inline assembly there is no chain, and false tells the caller so.
        return false;
#endif
    }

    void bandSplitChained (int copies, const float* in, float* out, size_t numSamples) noexcept
    {
        // Only 1, 2 and 4 copies are instantiated; any other count returns without writing out.
        switch (copies)
        {
            case 1: return ::bandSplitChained<1> (in, out, numSamples);
            case 2: return ::bandSplitChained<2> (in, out, numSamples);
            case 4: return ::bandSplitChained<4> (in, out, numSamples);
            default: return;
        }
    }

    void bandSplitIndependent (const float* in, const float* states, float* newStates, float* out, size_t numSamples) noexcept
    {
        const BandSplitCoefficients c;

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto* from = states + i * bandSplitStatesPerSample;
            auto* at = newStates + i * bandSplitStatesPerSample;
            // Per sample, 16 floats of state: s1 to s4, four floats each.
            BandSplitStates s { Q::load (from), Q::load (from + 4), Q::load (from + 8), Q::load (from + 12) };
            Q::store (out + i * 4, bandSplitStep (Q::load (in + i * 4), s, c));
            Q::store (at, s.s1);
            Q::store (at + 4, s.s2);
            Q::store (at + 8, s.s3);
            Q::store (at + 12, s.s4);
        }
    }

    void allpassChained (int copies, const float* in, float* out, size_t numSamples) noexcept
    {
        switch (copies)
        {
            case 1: return ::allpassChained<1> (in, out, numSamples);
            case 2: return ::allpassChained<2> (in, out, numSamples);
            // Only 1 and 2 copies are instantiated; other counts write nothing.
            default: return;
        }
    }

    void allpassWithBandSplitChained (const float* in, float* out, size_t numSamples) noexcept
    {
        const AllpassCoefficients allpassCoefficients;
        const BandSplitCoefficients bandSplitCoefficients;
        AllpassStates allpass;
        BandSplitStates bandSplit;

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto x = Q::load (in + i * 4);
            // out holds eight floats per sample, the all-pass result and then the band split
            // result, so it needs numSamples * 8 floats; both chains take the same x.
            Q::store (out + i * 8, allpassStep (x, allpass, allpassCoefficients));
            Q::store (out + i * 8 + 4, bandSplitStep (x, bandSplit, bandSplitCoefficients));
        }
    }

    void endOfSlice (bool fused, const float* in, const float* wet, float* scratch, float* out, size_t numSamples) noexcept
    {
        const EndOfSliceCoefficients c;
        const BandSplitCoefficients split;
        EndOfSliceStates s;
        float* dry = scratch;
        // scratch is three regions of numSamples * 4 floats (dry, widened, mixed), 12 * numSamples
        // in all.
        float* widened = scratch + numSamples * 4;
        float* mixed = scratch + numSamples * 8;

        if (fused)
        {
            // All four recursions run in one loop so their chains can overlap; widened goes only
            // to scratch, and out comes from the input, dry, wet and the split.
            for (size_t i = 0; i < numSamples; ++i)
            {
                const auto w = Q::load (wet + i * 4);
                const auto d = dryStep (in, i, s.dry, c);
                Q::store (widened + i * 4, widenerStep (w, s, c));
                Q::store (out + i * 4, splitAndSumStep (Q::load (in + i * 4), mixStep (w, d, c), s.bandSplit, split));
            }

            return;
        }

        // Each recursion runs in its own loop over the block, passing its results through scratch;
        // dry must be filled before the mixing loop reads it.
        for (size_t i = 0; i < numSamples; ++i)
            Q::store (dry + i * 4, dryStep (in, i, s.dry, c));

        for (size_t i = 0; i < numSamples; ++i)
            Q::store (widened + i * 4, widenerStep (Q::load (wet + i * 4), s, c));

        for (size_t i = 0; i < numSamples; ++i)
            Q::store (mixed + i * 4, mixStep (Q::load (wet + i * 4), Q::load (dry + i * 4), c));

        for (size_t i = 0; i < numSamples; ++i)
            Q::store (out + i * 4, splitAndSumStep (Q::load (in + i * 4), Q::load (mixed + i * 4), s.bandSplit, split));
    }

    void allpassIndependent (const float* in, const float* states, float* newStates, float* out, size_t numSamples) noexcept
    {
        const AllpassCoefficients c;

        for (size_t i = 0; i < numSamples; ++i)
        {
            const auto* from = states + i * allpassStatesPerSample;
            auto* at = newStates + i * allpassStatesPerSample;
            AllpassStates s;
            // Section n's state is at float 4 * n of the sample's 48.
            for (int n = 0; n < allpassStates; ++n)
                s.state[n] = Q::load (from + 4 * n);
            // The way down takes this sample's input in place of the way up's earlier values.
            s.pending[0] = s.pending[1] = Q::load (in + i * 4);

            const auto y = allpassStep (Q::load (in + i * 4), s, c);
            // Adding both pending values makes the way up's results reach out, so its work is
            // needed.
            Q::store (out + i * 4, y + s.pending[0] + s.pending[1]);
            for (int n = 0; n < allpassStates; ++n)
                Q::store (at + 4 * n, s.state[n]);
        }
    }
}
