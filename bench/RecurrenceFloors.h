#pragma once

#include <cstddef>

// Floors for the engine's recursive filters: the arithmetic of a stage's loop over four lanes,
// run three ways on the same data:
//   - chained: each sample's step waits for the states the step before left, as in the engine;
//     the cost is the latency of the longest loop-carried chain of operations;
//   - interleaved: `copies` independent filters of the same kind in one loop, so that their chains
//     overlap; the cost per filter falls towards the processor's throughput;
//   - independent: every step takes its states from memory instead of from the step before, so
//     nothing waits: the same operations at the processor's throughput (plus the state loads).
// Samples are vectors of four floats, one after the other; with several copies, copy k of sample i
// is vector i * copies + k. Compiled for the widest instruction set the engine's own loops use on
// this processor (bench/CMakeLists.txt), without contraction, as they are.
namespace recurrenceFloors
{
    // Whether this processor can run the code the floors were compiled to.
    bool canRun() noexcept;

    // A chain of `count` dependent integer additions, one cycle each on x86-64 processors, so that
    // its time gives the clock the floors ran at; false where there is no such chain here.
    bool dependentIntegerAdds (size_t count) noexcept;

    // The band split as its loop computes it: lanes low-pass left, low-pass right, high-pass left,
    // high-pass right, each a fourth-order Linkwitz-Riley filter (two state-variable sections in
    // series, the second taking the low-pass output in lanes 0-1 and the high-pass one in 2-3).
    // `copies` is 1, 2 or 4.
    void bandSplitChained (int copies, const float* in, float* out, size_t numSamples) noexcept;

    // The same, each step's four state vectors read from `states` (16 floats per sample) and its
    // new ones written to `newStates` (written back in place, they would decay towards zero
    // over the repetitions and reach the subnormal range, which is slow).
    void bandSplitIndependent (const float* in, const float* states, float* newStates, float* out, size_t numSamples) noexcept;

    // The all-pass sections of a 4x oversampler, per host sample in lanes left, right, left,
    // right: the way up through stage 0 (four sections on the direct path, three on the delayed
    // one) and stage 1 (three and two, on each of its two samples), and the way down through
    // stage 1 (two and two, twice) and stage 0 (three and three): seventeen four-lane sections, the
    // counts the framework's designs give, each `output = alpha * x + state;
    // state = x - alpha * output`. The way down takes the way up's values of the sample before,
    // as the engine's loop does. `copies` is 1 or 2.
    void allpassChained (int copies, const float* in, float* out, size_t numSamples) noexcept;

    // The same, each step's twelve state vectors read from `states` (48 floats per sample) and
    // written to `newStates`; the way down takes the sample's own input, and the way up's two
    // results are added to the output (two additions more) so that they are not left out.
    void allpassIndependent (const float* in, const float* states, float* newStates, float* out, size_t numSamples) noexcept;

    // Both chained recursions above in one loop, on the same input: the band split's four lanes
    // beside the oversampler's sections, as one loop over a slice could run them. Two vectors out
    // per sample (the oversampler's, then the band split's).
    void allpassWithBandSplitChained (const float* in, float* out, size_t numSamples) noexcept;

    // The recursions that follow the drive loop at the default settings, on the drive's output
    // `wet` and the slice's input `in` (vectors of four: left, right, left, right): the mix's dry
    // signal through a Thiran all-pass delay of the input, the widener's two high-pass biquads
    // (transposed direct form II, on a copy: their output only kept), the mix of wet and dry, the
    // band split's low-pass of the input and high-pass of the mix, and the sum of the bands.
    // `fused`: all in one loop; otherwise each in a loop of its own over the block, as separate
    // stages run them. `scratch` holds 3 * numSamples vectors; out takes the sums.
    void endOfSlice (bool fused, const float* in, const float* wet, float* scratch, float* out, size_t numSamples) noexcept;

    constexpr size_t bandSplitStatesPerSample = 16;
    constexpr size_t allpassStatesPerSample = 48;
}
