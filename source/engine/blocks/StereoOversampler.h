#pragma once

#include "engine/simd/InstructionSets.h"

#include <juce_dsp/juce_dsp.h>

// Up-sampling, a curve and down-sampling of a stereo block in one loop, computing exactly what a
// two-channel juce::dsp::Oversampling<float> (half-band polyphase IIR, maximum quality) computes
// around the same curve: the coefficients come from the framework's own design function with the
// framework's settings for each stage, the latency (and the integer-latency option's fractional
// delay) from those designs as the framework derives it, and every sample goes through the same
// float operations in the same order, so the output is identical to the bit.
//
// The framework runs each 2x stage over the whole block, one channel after the other, with the
// filter states in memory, and the curve in a pass of its own. Here each host sample goes up
// through every stage, through the curve and down again before the next one, with both paths of
// both channels side by side in one vector register and every state in a register for the whole
// block.
class StereoOversampler
{
public:
    // The configurations a drive stage chooses from: 0 "2X", 1 "4X", 2 "8X", and 3-5 the same
    // factors with the integer-latency option, whose fractional delay rounds the latency up to a
    // whole number of samples, as the framework's option does.
    static constexpr int numConfigurations = 6;
    static bool usesIntegerLatency (int configuration) noexcept { return configuration >= 3; }

    explicit StereoOversampler (int configuration);

    // The latency, in host samples, that the framework object reports once prepared; it follows
    // from the filter designs alone.
    float getLatencyInSamples() const noexcept { return latency; }

    // False for framework designs with section counts the loops are not written for; the designs
    // are fixed, so this does not happen (the tests check every configuration).
    bool hasLoops() const noexcept { return loopsFit; }

    void reset() noexcept;

    // Up-sampling, the curve, its scaling and down-sampling, in place, for a block of two channels
    // (or of one, which runs as both; the right channel's states then follow it). The edges' steps
    // run in the same loop, before and after (their filters' states are updated, not snapped to
    // zero: that is left to their owner).
    void process (const juce::dsp::AudioBlock<float>& block, OversampledCurve curve, const OversamplerEdges& edges = {}) noexcept;

    // True while every filter state is exactly zero: silence in then gives silence out and
    // leaves every state at zero.
    bool isAtRest() const noexcept;

    // The widest loops the processor can run are used (the default); tests also run the others.
    void limitInstructionSet (InstructionSet widest) noexcept { instructionSetLimit = widest; }

private:
    void snapStatesToZero() noexcept;

    // Visits every all-pass state of the configuration's chains. The sections past a chain's end
    // and the stages past the configuration's are never written: they stay zero.
    template <typename State, typename Visit>
    static void forEachChainState (State& s, Visit visit) noexcept
    {
        for (int n = 0; n < s.numStages; ++n)
            for (auto* chain : { &s.stages[(size_t) n].up, &s.stages[(size_t) n].down })
                for (int k = 0; k < chain->direct; ++k)
                    for (auto& x : chain->states[k])
                        visit (x);
    }

    StereoOversamplerState state;
    float latency = 0.0f;
    bool loopsFit = false;
    InstructionSet instructionSetLimit = InstructionSet::avx512;

    JUCE_DECLARE_NON_COPYABLE (StereoOversampler)
};
