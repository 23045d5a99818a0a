#pragma once

#include "engine/BiteStage.h"
#include "engine/DriveStep.h"
#include "engine/EngineSettings.h"
#include "engine/StereoWidener.h"
#include "engine/WeightStage.h"
#include "engine/blocks/LatencyCompensatedMix.h"

#include <juce_dsp/juce_dsp.h>

// The high band's processing, the distortion stage: its drive step, then the weight stage, the
// bite blend, the compensation gain and the stereo widener inside its wet path, blended with its
// own dry signal delayed by the selected oversampler's latency.
//
// Paths that would be multiplied by exactly 0 are left out: the whole wet path while the wet
// share is 0 and not moving (it comes back from rest), and the dry path while the share is 1.
class DistortionStage
{
public:
    DistortionStage() = default;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    // Settings, written between blocks. Cut-offs in Hz are kept below half the sample rate.
    void setPostLowpassCutoff (float hz) { drive.setPostLowpassCutoff (hz); }
    void setPreHighpassCutoff (float hz) { drive.setPreHighpassCutoff (hz); }
    void setInputGain (float linearGain) { drive.setInputGain (linearGain); }
    void setCompensationGain (float linearGain) { compensationGain.setTarget (linearGain); }
    void setWetMixProportion (float share) { mix.setWetMixProportion (share); }

    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }
    bool isDryPathSkipped() const noexcept { return mix.wasDryTermLeftOut(); }

    // True while nothing the chain holds can make it output anything but silence, and silence in
    // leaves it all as it is: every state of every stage zero, no gain or mix moving. Paths that
    // are left out and start from rest when they come back do not count.
    bool isAtRest() const noexcept;

    // True while no gain or mix of the chain is moving (the part of isAtRest that settings can
    // change between blocks).
    bool hasSteadySettings() const noexcept;

    WeightStage& getWeightStage() noexcept { return weight; }
    StereoWidener& getStereoWidener() noexcept { return widener; }
    BiteStage& getBiteStage() noexcept { return bite; }

    void setOversampling (int index) noexcept { drive.setOversampling (index); }
    void setShaper (int index) noexcept { drive.setShaper (index); }
    int getOversampling() const noexcept { return drive.getOversampling(); }
    int getShaper() const noexcept { return drive.getShaper(); }

    // All of the stage's settings at once (EngineSettings).
    void applySettings (const EngineSettings::DriveStage& settings) noexcept;

    // Read-only views for tests and measurement.
    const WeightStage& getWeightStage() const noexcept { return weight; }
    const StereoWidener& getStereoWidener() const noexcept { return widener; }
    const BiteStage& getBiteStage() const noexcept { return bite; }
    float getPostLowpassCutoff() const noexcept { return drive.getPostLowpassCutoff(); }
    float getPreHighpassCutoff() const noexcept { return drive.getPreHighpassCutoff(); }
    float getInputGain() const noexcept { return drive.getInputGain(); }
    float getCompensationGain() const noexcept { return compensationGain.getTarget(); }
    float getWetMixProportion() const noexcept { return mix.getWetMixProportion(); }
    float getLatencyInSamples() const noexcept { return drive.getLatencyInSamples(); }
    const OversamplerBank& getOversamplers() const noexcept { return drive.getOversamplers(); }

    // The drive step's curve alone, for the benchmarks.
    void processDriveCurve (const juce::dsp::ProcessContextReplacing<float>& context) { drive.processCurve (context.getOutputBlock()); }

private:
    // The dry side and the blend: it takes the dry signal before the wet path runs and mixes
    // the wet path's output in after it.
    LatencyCompensatedMix mix;

    // The wet side, in signal order.
    DriveStep drive { OversampledCurve::tanh };
    WeightStage weight;
    BiteStage bite;
    RampedGain compensationGain;
    StereoWidener widener;
    bool wetPathSkipped = false;
    void restartWetPath();

    JUCE_DECLARE_NON_COPYABLE (DistortionStage)
};
