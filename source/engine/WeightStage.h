#pragma once

#include "engine/DriveFilterPair.h"
#include "engine/MixerDryLine.h"
#include "engine/OversamplerBank.h"
#include "engine/Waveshapers.h"
#include "engine/WetShareRamp.h"

#include <juce_dsp/juce_dsp.h>

// The second drive stage: a rectifying curve at the oversampled rate between a pre high-pass and
// a post low-pass, blended with its own latency-compensated dry signal. Runs inside the
// distortion stage's wet path at the host rate.
class WeightStage
{
public:
    WeightStage();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset(); // everything but the oversamplers
    void resetOversamplers() noexcept;
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    // Settings, written between blocks. Cut-offs in Hz are kept below half the sample rate.
    void setPostLowpassCutoff (float hz) { filters.setPostLowpassCutoff (hz); }
    void setPreHighpassCutoff (float hz) { filters.setPreHighpassCutoff (hz); }
    void setInputGain (float linearGain) { inputGain.setGainLinear (linearGain); }
    void setCompensationGain (float linearGain) { compensationGain.setGainLinear (linearGain); }
    void setWetMixProportion (float share);

    // When on (the default), the wet path is left out while its share is exactly 0 and not
    // moving; the dry signal still runs through the mixer's latency delay. Off computes it
    // all, as the reference for tests.
    void setSkipsSilentWetPath (bool shouldSkip) noexcept
    {
        if (! shouldSkip)
            resumeMixer();

        skipsSilentWetPath = shouldSkip;
    }
    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }
    bool isMixerLeftOut() const noexcept { return mixerLeftOut; }

    // True while nothing the stage holds can make it output anything but silence, and silence
    // in leaves it all as it is: every state zero, no gain or mix moving. A path that is left
    // out (and starts from rest when it comes back) does not count.
    bool isAtRest() const noexcept;
    bool hasSteadySettings() const noexcept; // no gain or mix moving

    // Off (the default) runs the oversampler's and the filters' stereo loops; on, the framework's
    // loops and the curve sample by sample (reference).
    void setUsesReferenceLoops (bool shouldUse) noexcept
    {
        oversamplers.setUsesFrameworkLoops (shouldUse);
        shapers.setUsesVectorTanh (! shouldUse);
        filters.setUsesReferenceLoops (shouldUse);
    }

    int oversamplerIndex = 0;
    int shaperIndex = 0;

    // Read-only views for tests and measurement.
    float getPostLowpassCutoff() const noexcept { return filters.getPostLowpassCutoff(); }
    float getPreHighpassCutoff() const noexcept { return filters.getPreHighpassCutoff(); }
    float getInputGain() const noexcept { return inputGain.getGainLinear(); }
    float getCompensationGain() const noexcept { return compensationGain.getGainLinear(); }
    float getWetMixProportion() const noexcept { return wetShare; }
    float getLatencyInSamples() const noexcept { return oversamplers.getLatencyInSamples (oversamplerIndex); }
    const OversamplerBank& getOversamplers() const noexcept { return oversamplers; }

    static constexpr double rampSeconds = 0.05;
    static constexpr int maximumWetLatency = 10;

private:
    OversamplerBank oversamplers;
    DriveFilterPair filters;
    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> compensationGain;
    juce::dsp::DryWetMixer<float> mixer { maximumWetLatency };
    WetShareRamp wetRamp;
    ShaperSlots shapers { shapeAbs };
    bool skipsSilentWetPath = true;
    bool wetPathSkipped = false;

    // While the wet path is left out, the mixer is too: its dry line's output is computed here,
    // and the mixer's own line is refilled when the wet share starts to move.
    MixerDryLine dryLine;
    bool mixerLeftOut = false;
    void resumeMixer() noexcept;

    float wetShare = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (WeightStage)
};
