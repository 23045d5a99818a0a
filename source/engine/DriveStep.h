#pragma once

#include "engine/DriveFilterPair.h"
#include "engine/OversamplerBank.h"
#include "engine/blocks/RampedGain.h"

#include <juce_dsp/juce_dsp.h>

// The step both drive stages take on their wet signal, in signal order: the input gain, the pre
// high-pass, up-sampling, the stage's curve with its scaling, down-sampling, the post low-pass
// and, where the stage has one inside the step, its output gain. Every step runs in the
// oversampler's one loop, the gains handed to it sample by sample, gliding or not.
class DriveStep
{
public:
    // The stage's own curve (shaper choice 0); choice 1 is the approximant, then the hard clip.
    explicit DriveStep (OversampledCurve stageCurve) noexcept : ownCurve (stageCurve) {}

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset(); // everything but the oversamplers
    void resetOversamplers() noexcept { oversamplers.reset(); }

    // outputGain, when given, runs as the step's last operation.
    void process (const juce::dsp::AudioBlock<float>& block, RampedGain* outputGain = nullptr) noexcept;

    // Up-sampling, the curve and down-sampling alone (the benchmarks measure it by itself).
    void processCurve (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Settings, written between blocks. Cut-offs in Hz are kept below half the sample rate.
    void setPostLowpassCutoff (float hz) { filters.setPostLowpassCutoff (hz); }
    void setPreHighpassCutoff (float hz) { filters.setPreHighpassCutoff (hz); }
    void setInputGain (float linearGain) { inputGain.setTarget (linearGain); }

    // An oversampling configuration other than the current one starts from rest; all of them are
    // prepared together, so a switch allocates nothing.
    void setOversampling (int index) noexcept;
    void setShaper (int index) noexcept { shaperIndex = index; }
    int getOversampling() const noexcept { return oversamplerIndex; }
    int getShaper() const noexcept { return shaperIndex; }

    bool isAtRest() const noexcept { return oversamplers.isAtRest (oversamplerIndex) && filters.isAtRest(); }
    bool isInputGainMoving() const noexcept { return inputGain.isMoving(); }

    float getPostLowpassCutoff() const noexcept { return filters.getPostLowpassCutoff(); }
    float getPreHighpassCutoff() const noexcept { return filters.getPreHighpassCutoff(); }
    float getInputGain() const noexcept { return inputGain.getTarget(); }
    float getLatencyInSamples() const noexcept { return oversamplers.getLatencyInSamples (oversamplerIndex); }
    const OversamplerBank& getOversamplers() const noexcept { return oversamplers; }

private:
    int oversamplerIndex = 0;
    int shaperIndex = 0;
    RampedGain inputGain;
    DriveFilterPair filters;
    OversamplerBank oversamplers;
    OversampledCurve ownCurve;

    OversampledCurve curve() const noexcept { return shaperIndex == 1 ? OversampledCurve::approxTanhThenClip : ownCurve; }

    JUCE_DECLARE_NON_COPYABLE (DriveStep)
};
