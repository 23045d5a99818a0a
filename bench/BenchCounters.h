#pragma once

#include <benchmark/benchmark.h>

// Adds the two figures every benchmark here reports, per processed stereo sample:
// "ns/sample" (CPU nanoseconds per stereo sample) and "realtime" (seconds of audio processed per
// second of CPU; above 1 means faster than real time).
inline void addAudioCounters (benchmark::State& state, int samplesPerIteration, double sampleRate)
{
    using Counter = benchmark::Counter;
    state.counters["ns/sample"] = Counter (samplesPerIteration * 1e-9, Counter::kIsIterationInvariantRate | Counter::kInvert);
    state.counters["realtime"] = Counter (samplesPerIteration / sampleRate, Counter::kIsIterationInvariantRate);
}
