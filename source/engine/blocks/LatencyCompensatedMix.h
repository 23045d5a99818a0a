#pragma once

#include "engine/blocks/RampedGain.h"
#include "engine/blocks/ThiranDelay.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

// A stage's blend of its wet path with its own dry signal, delayed by the wet path's latency, as a
// linear-rule juce::dsp::DryWetMixer computes it, sample for sample: the dry signal through the
// mixer's first-order all-pass (Thiran) delay line, the dry and wet volumes gliding to 1 - share
// and share, and out = wet * wetVolume + delayedDry * dryVolume. Two channels, or one, which runs
// as both (the right channel's line then follows it).
//
// The dry line takes every block, so nothing needs catching up when a share leaves an end. Parts
// multiplied by exactly 0 are left out: the whole wet path while the share is 0 and not moving
// (the stage then calls mixDryOnly instead of pushDrySamples and mixWetSamples), and the dry term
// while the share is 1 and not moving.
class LatencyCompensatedMix
{
public:
    static constexpr int maximumLatency = 10; // samples, as the stages' mixers were built for

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // Written between blocks; glides over settingRampSeconds.
    void setWetMixProportion (float share) noexcept;

    // True while the whole wet path would be multiplied by 0 for the next block.
    bool canLeaveOutWetPath() const noexcept { return wetVolume.getTargetValue() == 0.0f && hasSteadySettings(); }

    // A block whose wet path is left out: replaced by its dry signal, delayed.
    void mixDryOnly (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept;

    // Otherwise: takes the block's dry signal before the wet path runs, then mixes the wet path's
    // output (in the same block) with it.
    void pushDrySamples (const juce::dsp::AudioBlock<const float>& block, float latencyInSamples) noexcept;
    void mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Lets `other`'s dry line run in the same loop as this mix's next one, so that the processor
    // overlaps their recursions: other.pushDrySamples then only keeps the block's dry signal, and
    // its line runs with this mix's mixDryOnly or pushDrySamples, or by itself when its blend comes
    // first.
    void carryDryLineOf (LatencyCompensatedMix& other) noexcept;

    // True when the last block's dry term was left out (the share stood at 1).
    bool wasDryTermLeftOut() const noexcept { return dryTermLeftOut; }

    // True while the volumes are not moving.
    bool hasSteadySettings() const noexcept { return ! wetVolume.isSmoothing() && ! dryVolume.isSmoothing(); }

    // True while the volumes are not moving and the dry line holds nothing but zeros: silence in
    // then gives silence out and changes nothing.
    bool isAtRest() const noexcept;

private:
    // The dry line: per channel a ring of the newest inputs and the all-pass's last output. A pass
    // runs it over a block (and a waiting passenger's line in the same loop).
    struct LinePass;
    LinePass startPass (const float* const* x, float* const* y, float latencyInSamples) noexcept;
    void endPass (const LinePass& pass) noexcept;
    void delay (const float* const* x, float* const* y, size_t numSamples, float latencyInSamples) noexcept;

    static constexpr int ringSize = 16; // a power of two above maximumLatency + 1
    float ring[2][ringSize] {};
    float allpass[2] {};
    unsigned writePosition = 0;
    juce::int64 silentRun = ringSize; // inputs in a row, up to the newest, zero on every channel
    juce::AudioBuffer<float> delayed;

    // A line carried by another mix's loop waits with its input in `delayed`.
    LatencyCompensatedMix* passenger = nullptr;
    bool carried = false, lineWaits = false;
    float waitingLatency = 0.0f;
    size_t waitingSamples = 0;

    // The blend.
    double sampleRate = 44100.0; // the mixer's rate before it is prepared
    juce::LinearSmoothedValue<float> dryVolume { 0.0f }, wetVolume { 1.0f };
    bool dryTermLeftOut = false;
};
