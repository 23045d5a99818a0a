#pragma once

#include "engine/BiteStage.h"
#include "engine/DriveFilterPair.h"
#include "engine/MixerDryLine.h"
#include "engine/OversamplerBank.h"
#include "engine/StereoWidener.h"
#include "engine/Waveshapers.h"
#include "engine/WetShareRamp.h"
#include "engine/WeightStage.h"

#include <juce_dsp/juce_dsp.h>

// The high band's processing: the distortion stage, with the weight stage, the bite blend, the
// compensation gain and the stereo widener inside its wet path, blended with its own dry signal
// delayed by the selected oversampler's latency.
class DistortionChain
{
public:
    DistortionChain();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    // Settings, written between blocks. Cut-offs in Hz are kept below half the sample rate.
    void setPostLowpassCutoff (float hz) { filters.setPostLowpassCutoff (hz); }
    void setPreHighpassCutoff (float hz) { filters.setPreHighpassCutoff (hz); }
    void setInputGain (float linearGain) { inputGain.setGainLinear (linearGain); }
    void setCompensationGain (float linearGain) { compensationGain.setGainLinear (linearGain); }
    void setWetMixProportion (float share);

    // When on (the default), this chain and its stages leave out every wet path whose share is
    // exactly 0 and not moving. Off computes everything, as the reference for tests.
    void setSkipsSilentWetPaths (bool shouldSkip) noexcept;
    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }
    bool isDryPathSkipped() const noexcept { return dryPathSkipped; }

    // True while nothing the chain holds can make it output anything but silence, and silence in
    // leaves it all as it is: every state of every stage zero (as far as a stage's own loops run;
    // off in reference mode), no gain or mix moving. Paths that are left out and start from rest
    // when they come back do not count.
    bool isAtRest() const noexcept;

    // True while no gain or mix of the chain is moving (the part of isAtRest that settings can
    // change between blocks).
    bool hasSteadySettings() const noexcept;

    // Off (the default) runs both stages' oversamplers and filters in stereo loops and a block
    // tanh; on, the framework's own loops and std::tanh sample by sample (the reference for
    // tests). Both give the same result.
    void setUsesReferenceLoops (bool shouldUse) noexcept;

    WeightStage& getWeightStage() noexcept { return weight; }
    StereoWidener& getStereoWidener() noexcept { return widener; }
    BiteStage& getBiteStage() noexcept { return bite; }

    int oversamplerIndex = 0;
    int shaperIndex = 0;

    // Read-only views for tests and measurement.
    const WeightStage& getWeightStage() const noexcept { return weight; }
    const StereoWidener& getStereoWidener() const noexcept { return widener; }
    const BiteStage& getBiteStage() const noexcept { return bite; }
    float getPostLowpassCutoff() const noexcept { return filters.getPostLowpassCutoff(); }
    float getPreHighpassCutoff() const noexcept { return filters.getPreHighpassCutoff(); }
    float getInputGain() const noexcept { return inputGain.getGainLinear(); }
    float getCompensationGain() const noexcept { return compensationGain.getGainLinear(); }
    float getWetMixProportion() const noexcept { return wetShare; }
    float getLatencyInSamples() const noexcept { return oversamplers.getLatencyInSamples (oversamplerIndex); }
    const OversamplerBank& getOversamplers() const noexcept { return oversamplers; }

    static constexpr double rampSeconds = 0.05;
    static constexpr int maximumWetLatency = 10;

    //==============================================================================
    // The distortion stage's own steps, also used on their own by the benchmarks.
    void processDriveCurve (const juce::dsp::ProcessContextReplacing<float>& context);

private:
    OversamplerBank oversamplers;
    WeightStage weight;
    StereoWidener widener;
    BiteStage bite;
    DriveFilterPair filters;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> compensationGain;
    juce::dsp::DryWetMixer<float> mixer { maximumWetLatency };
    WetShareRamp wetRamp;
    ShaperSlots shapers { shapeTanh };
    bool skipsSilentWetPath = true;
    bool wetPathSkipped = false;

    // While the wet share is exactly 1 the mixer's dry signal is multiplied by 0, so it is neither
    // delayed nor mixed. The dry line remembers the last inputs instead, enough to refill the
    // mixer's own line when the share starts to move, so that it then holds what it would have
    // held anyway.
    void resumeDryPath() noexcept;
    MixerDryLine dryLine;
    bool dryPathSkipped = false;

    float wetShare = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (DistortionChain)
};
