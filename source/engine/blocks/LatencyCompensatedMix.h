#pragma once

#include "engine/blocks/MixerDryLine.h"
#include "engine/blocks/WetShareRamp.h"

#include <juce_dsp/juce_dsp.h>

// A drive stage's blend of its wet path with its own dry signal, delayed by the wet path's
// latency (a linear-rule DryWetMixer), and the shortcuts for a share at either end.
//
// While the wet share is exactly 0 and not moving the wet path is multiplied by 0: the stage
// leaves it out and calls mixDryOnly instead of pushDrySamples and mixWetSamples. One more part
// may be left out, chosen by the stage:
// - the dry path while the share is exactly 1 and not moving (its signal is multiplied by 0);
// - the mixer while the share is exactly 0 and not moving: the dry line stands in for its delay.
// Either way the dry line keeps the last inputs, and the mixer's own line is refilled from them
// when the share moves away from that end, so that it then holds what it would have held anyway.
class LatencyCompensatedMix
{
public:
    enum class Shortcut
    {
        leaveOutDryPathAtFullWet,
        leaveOutMixerAtSilentWet
    };

    explicit LatencyCompensatedMix (Shortcut);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    // Written between blocks. The latency is the wet path's as it stands now: a part that was left
    // out is refilled with it.
    void setWetMixProportion (float share, float latencyInSamples);
    float getWetMixProportion() const noexcept { return wetShare; }

    // True while the whole wet path would be multiplied by 0 for the next block.
    bool canLeaveOutWetPath() const noexcept { return wetRamp.isSilent(); }

    // The mix of a block whose wet path is left out: the block's dry signal, delayed.
    void mixDryOnly (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept;

    // Otherwise: takes the block's dry signal before the wet path runs, then mixes the wet path's
    // output with it.
    void pushDrySamples (const juce::dsp::AudioBlock<const float>& block, float latencyInSamples) noexcept;
    void mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept;

    bool isDryPathLeftOut() const noexcept { return leftOut == LeftOut::dryPath; }
    bool isMixerLeftOut() const noexcept { return leftOut == LeftOut::mixer; }

    // True while the share (and with it the mixer's volumes) is not moving.
    bool hasSteadySettings() const noexcept { return ! wetRamp.isMoving(); }

    // True while the share is not moving and the dry side holds nothing but zeros, for a wet
    // latency of `latencyInSamples`: silence in leaves it as it is and mixes in only zeros.
    bool isAtRest (float latencyInSamples) const noexcept;

    static constexpr int maximumWetLatency = MixerDryLine::maximumLatency;

private:
    enum class LeftOut
    {
        nothing,
        dryPath,
        mixer
    };

    // The share the part is left out at; any other share brings it back.
    static float shareLeftOutAt (LeftOut part) noexcept { return part == LeftOut::dryPath ? 1.0f : 0.0f; }

    void resume (float latencyInSamples) noexcept;

    // The dry side, then the blend.
    const Shortcut shortcut;
    MixerDryLine dryLine;
    LeftOut leftOut = LeftOut::nothing;
    juce::dsp::DryWetMixer<float> mixer { maximumWetLatency };
    WetShareRamp wetRamp;
    float wetShare = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (LatencyCompensatedMix)
};
