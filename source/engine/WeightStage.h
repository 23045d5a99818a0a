#pragma once

#include "engine/DriveStep.h"
#include "engine/EngineSettings.h"
#include "engine/blocks/LatencyCompensatedMix.h"

#include <juce_dsp/juce_dsp.h>

// The second drive stage: a rectifying curve at the oversampled rate between a pre high-pass and
// a post low-pass, then the stage's compensation gain, blended with its own latency-compensated
// dry signal. Runs inside the distortion stage's wet path at the host rate.
//
// While the wet share is exactly 0 and not moving, the wet path is left out and the dry signal
// only runs through the mix's latency delay; it comes back from rest.
class WeightStage
{
public:
    WeightStage() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset(); // everything but the oversamplers
    void resetOversamplers() noexcept { drive.resetOversamplers(); }
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    // Settings, written between blocks. Cut-offs in Hz are kept below half the sample rate.
    void setPostLowpassCutoff (float hz) { drive.setPostLowpassCutoff (hz); }
    void setPreHighpassCutoff (float hz) { drive.setPreHighpassCutoff (hz); }
    void setInputGain (float linearGain) { drive.setInputGain (linearGain); }
    void setCompensationGain (float linearGain) { compensationGain.setTarget (linearGain); }
    void setWetMixProportion (float share) { mix.setWetMixProportion (share); }

    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }

    // True while nothing the stage holds can make it output anything but silence, and silence
    // in leaves it all as it is: every state zero, no gain or mix moving. A path that is left
    // out (and starts from rest when it comes back) does not count.
    bool isAtRest() const noexcept;
    bool hasSteadySettings() const noexcept; // no gain or mix moving

    void setOversampling (int index) noexcept { drive.setOversampling (index); }
    void setShaper (int index) noexcept { drive.setShaper (index); }
    int getOversampling() const noexcept { return drive.getOversampling(); }
    int getShaper() const noexcept { return drive.getShaper(); }

    // All of the stage's settings at once (EngineSettings).
    void applySettings (const EngineSettings::DriveStage& settings) noexcept;

    // Read-only views for tests and measurement.
    float getPostLowpassCutoff() const noexcept { return drive.getPostLowpassCutoff(); }
    float getPreHighpassCutoff() const noexcept { return drive.getPreHighpassCutoff(); }
    float getInputGain() const noexcept { return drive.getInputGain(); }
    float getCompensationGain() const noexcept { return compensationGain.getTarget(); }
    float getWetMixProportion() const noexcept { return mix.getWetMixProportion(); }
    float getLatencyInSamples() const noexcept { return drive.getLatencyInSamples(); }
    const OversamplerBank& getOversamplers() const noexcept { return drive.getOversamplers(); }

private:
    // The dry side and the blend: it takes the dry signal before the wet path runs and mixes
    // the wet path's output in after it.
    LatencyCompensatedMix mix;

    // The wet side, in signal order.
    DriveStep drive { OversampledCurve::abs };
    RampedGain compensationGain;
    bool wetPathSkipped = false;

    JUCE_DECLARE_NON_COPYABLE (WeightStage)
};
