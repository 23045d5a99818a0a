#include "BenchCounters.h"
#include "RecurrenceFloors.h"

#include "engine/blocks/StereoOversampler.h"
#include "engine/simd/InstructionSets.h"

#include <juce_core/juce_core.h>

#include <vector>

// How far the recursive stages are from what this processor can do: each stage's arithmetic
// chained as the engine must run it, interleaved with independent copies of itself, and with no
// step waiting for another (RecurrenceFloors.h), beside the engine's own loops on the same kind of
// data. Every figure is per stereo sample at 48 kHz (per copy where there are several), blocks of
// 512, with subnormals flushed to zero as the processor runs the engine.
namespace
{
    constexpr double rate = 48000.0;
    constexpr size_t blockSize = 512;

    std::vector<float> noise (size_t count, juce::int64 seed)
    {
        juce::Random random (seed);
        std::vector<float> values (count);
        for (auto& v : values)
            v = 0.5f * (random.nextFloat() * 2.0f - 1.0f);
        return values;
    }

    bool skippedHere (benchmark::State& state)
    {
        if (recurrenceFloors::canRun())
            return false;

        state.SkipWithError ("the floors are compiled for AVX-512, which this processor lacks");
        return true;
    }

    // The clock during the floors: "GHz" from a chain of dependent integer additions (one cycle
    // each), to turn their nanoseconds into cycles.
    void floorClock (benchmark::State& state)
    {
        constexpr size_t adds = 1 << 16;

        for (auto _ : state)
            if (! recurrenceFloors::dependentIntegerAdds (adds))
            {
                state.SkipWithError ("no integer addition chain for this processor");
                return;
            }

        state.counters["GHz"] = benchmark::Counter (adds * 1e-9, benchmark::Counter::kIsIterationInvariantRate);
    }

    // Argument: independent copies in one loop.
    template <void (*chained) (int, const float*, float*, size_t) noexcept>
    void floorChained (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        if (skippedHere (state))
            return;

        const auto copies = (int) state.range (0);
        const auto in = noise (blockSize * 4 * (size_t) copies, 3);
        std::vector<float> out (in.size());

        for (auto _ : state)
        {
            chained (copies, in.data(), out.data(), blockSize);
            benchmark::DoNotOptimize (out.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize * copies, rate);
    }

    template <void (*independent) (const float*, const float*, float*, float*, size_t) noexcept, size_t statesPerSample>
    void floorIndependent (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        if (skippedHere (state))
            return;

        const auto in = noise (blockSize * 4, 3);
        const auto states = noise (blockSize * statesPerSample, 4);
        std::vector<float> newStates (states.size()), out (in.size());

        for (auto _ : state)
        {
            independent (in.data(), states.data(), newStates.data(), out.data(), blockSize);
            benchmark::DoNotOptimize (newStates.data());
            benchmark::DoNotOptimize (out.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize, rate);
    }

    void floorBandSplit (benchmark::State& state) { floorChained<recurrenceFloors::bandSplitChained> (state); }
    void floorAllpass4x (benchmark::State& state) { floorChained<recurrenceFloors::allpassChained> (state); }

    void floorBandSplitIndependent (benchmark::State& state)
    {
        floorIndependent<recurrenceFloors::bandSplitIndependent, recurrenceFloors::bandSplitStatesPerSample> (state);
    }

    void floorAllpass4xIndependent (benchmark::State& state)
    {
        floorIndependent<recurrenceFloors::allpassIndependent, recurrenceFloors::allpassStatesPerSample> (state);
    }

    // The oversampler's sections and the band split in one loop: what the two cost together when
    // their chains overlap, against the sum of floorAllpass4x and floorBandSplit at one copy.
    void floorAllpass4xWithBandSplit (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        if (skippedHere (state))
            return;

        const auto in = noise (blockSize * 4, 3);
        std::vector<float> out (in.size() * 2);

        for (auto _ : state)
        {
            recurrenceFloors::allpassWithBandSplitChained (in.data(), out.data(), blockSize);
            benchmark::DoNotOptimize (out.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize, rate);
    }

    // What follows the drive loop at the default settings; argument 1: in one loop, 0: each
    // recursion in its own loop over the block.
    void floorEndOfSlice (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        if (skippedHere (state))
            return;

        const bool fused = state.range (0) != 0;
        const auto in = noise (blockSize * 4, 3), wet = noise (blockSize * 4, 5);
        std::vector<float> scratch (blockSize * 12), out (blockSize * 4);

        for (auto _ : state)
        {
            recurrenceFloors::endOfSlice (fused, in.data(), wet.data(), scratch.data(), out.data(), blockSize);
            benchmark::DoNotOptimize (out.data());
            benchmark::DoNotOptimize (scratch.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize, rate);
    }

    // The engine's band split loop alone (the widest set this processor has), on four channels.
    void engineBandSplitLoop (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        const auto in = noise (blockSize * 4, 3);
        std::vector<float> work (in.size());
        BandSplitLanes lanes;
        for (int lane = 0; lane < 4; ++lane)
        {
            lanes.gain[lane] = 0.0078541f;
            lanes.r2g[lane] = 1.4142135f + 0.0078541f;
            lanes.norm[lane] = 0.9889785f;
        }

        for (auto _ : state)
        {
            std::copy (in.begin(), in.end(), work.begin());
            simdLoops().bandSplit (lanes, work.data(), work.data() + blockSize, work.data() + 2 * blockSize,
                                   work.data() + 3 * blockSize, blockSize);
            benchmark::DoNotOptimize (work.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize, rate);
    }

    // The engine's 4x stereo oversampling loop; argument 0: the |x| curve (the all-pass chains
    // with next to nothing between them), 1: the tanh curve.
    void engineOversampler4x (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        StereoOversampler oversampler (1); // "4X"
        oversampler.reset();
        const auto curve = state.range (0) == 0 ? OversampledCurve::abs : OversampledCurve::tanh;
        const auto in = noise (blockSize * 2, 3);
        std::vector<float> work (in.size());
        float* channels[] { work.data(), work.data() + blockSize };
        const juce::dsp::AudioBlock<float> block (channels, 2, blockSize);

        for (auto _ : state)
        {
            std::copy (in.begin(), in.end(), work.begin());
            oversampler.process (block, curve);
            benchmark::DoNotOptimize (work.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize, rate);
    }

    // The engine's block tanh on the eight values a stereo sample becomes at 4x, with no
    // oversampling around it: the curve's own floor.
    void engineTanh4x (benchmark::State& state)
    {
        const juce::ScopedNoDenormals noDenormals;

        const auto in = noise (blockSize * 8, 3);
        std::vector<float> work (in.size());

        for (auto _ : state)
        {
            std::copy (in.begin(), in.end(), work.begin());
            simdLoops().tanhBlock (work.data(), work.size());
            benchmark::DoNotOptimize (work.data());
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, (int) blockSize, rate);
    }
}

BENCHMARK (floorClock);
BENCHMARK (floorBandSplit)->ArgName ("copies")->Arg (1)->Arg (2)->Arg (4);
BENCHMARK (floorBandSplitIndependent);
BENCHMARK (engineBandSplitLoop);
BENCHMARK (floorAllpass4x)->ArgName ("copies")->Arg (1)->Arg (2);
BENCHMARK (floorAllpass4xIndependent);
BENCHMARK (floorAllpass4xWithBandSplit);
BENCHMARK (floorEndOfSlice)->ArgName ("fused")->DenseRange (0, 1);
BENCHMARK (engineOversampler4x)->ArgName ("tanh")->DenseRange (0, 1);
BENCHMARK (engineTanh4x);
