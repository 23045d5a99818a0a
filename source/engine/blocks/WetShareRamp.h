#pragma once

#include "engine/blocks/RampedGain.h"

// Follows a linear-rule DryWetMixer's wet volume sample for sample (the same ramp time, same
// steps), so that a stage can tell when its wet path is multiplied by exactly zero and may be
// left out. Calls mirror the mixer's: prepare, reset, setTarget with setWetMixProportion, and
// advance by every block the mixer mixes.
class WetShareRamp
{
public:
    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        reset();
    }

    void reset() noexcept { ramp.reset (sampleRate, settingRampSeconds); }
    void setTarget (float share) noexcept { ramp.setTargetValue (share); }
    void advance (int numSamples) noexcept { ramp.skip (numSamples); }

    // True while the wet share is exactly 0 and not moving.
    bool isSilent() const noexcept { return ramp.getTargetValue() == 0.0f && ! ramp.isSmoothing(); }

    // True while the wet share is exactly 1 and not moving: the dry signal is multiplied by 0.
    bool isFull() const noexcept { return ramp.getTargetValue() == 1.0f && ! ramp.isSmoothing(); }

    // True while the share (and with it the mixer's volumes) is on its way to a new value.
    bool isMoving() const noexcept { return ramp.isSmoothing(); }

private:
    double sampleRate = 44100.0; // the mixer's rate before it is prepared
    juce::LinearSmoothedValue<float> ramp { 1.0f };
};
