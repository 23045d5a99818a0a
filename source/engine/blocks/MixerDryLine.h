#pragma once

#include "engine/blocks/ThiranDelay.h"

#include <juce_dsp/juce_dsp.h>

// Stands in for a juce::dsp::DryWetMixer's dry delay line while a stage leaves its mixer out.
//
// The mixer delays its dry input by the wet path's latency through a DelayLine with first-order
// all-pass (Thiran) interpolation. `delay` computes that line's output for a block the way the
// framework does (same coefficient, same float operations per sample), for both channels in one
// loop. Every block's inputs are remembered, whichever way it was processed, so that the
// mixer's own line can be refilled when the mixer takes over again, and this line can settle
// on them when it takes over from the mixer.
//
// The all-pass state forgets its past by a factor of at most 0.236 per sample, so replaying the
// last 32 inputs brings either line within far less than a float ulp of the other; 32 also
// covers the mixer line's 11 slots.
class MixerDryLine
{
public:
    static constexpr int tailLength = 32;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // Remembers the block's inputs (the mixer processes this block itself).
    void keep (const juce::dsp::AudioBlock<const float>& block) noexcept;

    // Replaces the block by the mixer line's output for a wet latency of `latencyInSamples` and
    // remembers its inputs. Call `settle` first when the mixer processed the blocks before.
    void delay (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept;

    // Sets the all-pass state from the remembered inputs, where the mixer's line would have it.
    void settle (float latencyInSamples) noexcept;

    // Feeds the remembered inputs through the mixer's dry line and takes them out of the mixer
    // again. Call it while the mixer's volumes stand still (its target not yet changed): mixing
    // the discarded block then moves nothing.
    void refill (juce::dsp::DryWetMixer<float>& mixer, float latencyInSamples) noexcept;

    // The mixer's line is built for this latency at most (DryWetMixer's constructor argument).
    static constexpr int maximumLatency = 10;

    // It keeps and delays this many channels at most.
    static constexpr size_t maximumChannels = 2;

    // True while the remembered inputs are all zero: a refill then feeds the mixer only zeros.
    bool keptInputsAreSilent() const noexcept { return silentRun >= tailLength; }

    // True while this line, standing in for the mixer's, holds nothing but zeros.
    bool isAtRest() const noexcept { return keptInputsAreSilent() && state[0] == 0.0f && state[1] == 0.0f; }

    // True when the mixer's own line, fed the same inputs as this one and delaying by
    // `latencyInSamples`, can hold nothing but zeros. Its state is the framework's and cannot be
    // read, but it follows from the inputs: once its slots hold zeros, each step multiplies the
    // all-pass output by -alpha (rounded), and from any finite float that reaches zero within
    // a number of steps that |alpha| bounds.
    bool mixerLineIsAtRest (float latencyInSamples) const noexcept;

private:
    using Interpolation = ThiranDelay;

    // The framework line's setDelay (with its clamp to the line's length) and its Thiran
    // coefficient, step for step.
    static Interpolation interpolationFor (float latencyInSamples) noexcept;

    void runAllPass (const Interpolation& in, int from, int to, float* const* outputs) noexcept;
    void shiftTail (int numSamples) noexcept;
    void countSilence (const juce::dsp::AudioBlock<const float>& block) noexcept;

    // Per channel: the last tailLength inputs, then room for a block.
    juce::AudioBuffer<float> history;
    juce::AudioBuffer<float> discard;
    size_t numChannels = 0;
    size_t maximumBlockSize = 1;
    float state[maximumChannels] {};
    juce::int64 silentRun = 0; // inputs in a row, up to the newest, that were zero on every channel
};
