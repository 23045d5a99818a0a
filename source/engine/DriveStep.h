#pragma once

#include "engine/EngineSettings.h"
#include "engine/OversamplerBank.h"
#include "engine/blocks/RampedGain.h"
#include "engine/blocks/StereoFirstOrderFilter.h"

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

    // Settings, written between blocks. The cut-offs asked for are remembered, and each filter
    // runs at the asked cut-off pulled below half of the current sample rate, so a later
    // preparation at a lower rate keeps both filters stable.
    void setPostLowpassCutoff (float hz);
    void setPreHighpassCutoff (float hz);
    void setInputGain (float linearGain) { inputGain.setTarget (linearGain); }

    // An oversampling configuration other than the current one starts from rest; all of them are
    // prepared together, so a switch allocates nothing.
    void setOversampling (int index) noexcept;
    void setShaper (int index) noexcept { shaperIndex = index; }
    int getOversampling() const noexcept { return oversamplerIndex; }
    int getShaper() const noexcept { return shaperIndex; }

    // The drive's part of a stage's settings: choices, cut-offs and input gain.
    void applySettings (const EngineSettings::DriveStage& settings) noexcept;

    bool isAtRest() const noexcept { return oversamplers.isAtRest (oversamplerIndex) && preHighpass.isAtRest() && postLowpass.isAtRest(); }
    bool isInputGainMoving() const noexcept { return inputGain.isMoving(); }

    float getPostLowpassCutoff() const noexcept { return postLowpass.getCutoffFrequency(); }
    float getPreHighpassCutoff() const noexcept { return preHighpass.getCutoffFrequency(); }
    float getInputGain() const noexcept { return inputGain.getTarget(); }
    float getLatencyInSamples() const noexcept { return oversamplers.getLatencyInSamples (oversamplerIndex); }
    const OversamplerBank& getOversamplers() const noexcept { return oversamplers; }

private:
    OversampledCurve curve() const noexcept { return shaperIndex == 1 ? OversampledCurve::approxTanhThenClip : ownCurve; }

    // In signal order.
    RampedGain inputGain;
    StereoFirstOrderFilter preHighpass { StereoFirstOrderFilter::Type::highpass };
    OversamplerBank oversamplers;
    OversampledCurve ownCurve;
    int oversamplerIndex = 0;
    int shaperIndex = 0;
    StereoFirstOrderFilter postLowpass { StereoFirstOrderFilter::Type::lowpass };

    double sampleRate = 44100.0;
    float requestedLowpassHz = postLowpass.getCutoffFrequency();
    float requestedHighpassHz = preHighpass.getCutoffFrequency();

    JUCE_DECLARE_NON_COPYABLE (DriveStep)
};
