#pragma once

#include "ReferenceCurves.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

// The tests' oracle for a drive stage, written with the framework's own classes and nothing of
// the engine's loops: the curve step (up-sampling with juce::dsp::Oversampling, the curve sample
// by sample, the 0.7 scaling, down-sampling), and the whole stage around it (input gain, pre
// high-pass, the curve step, post low-pass, compensation gain), blended with its dry signal by a
// latency-compensated mixer.

// The C library's tanh is the engine's block tanh only where its algorithm is the same
// (glibc); elsewhere (MinGW) the oracle applies the engine's block tanh, and what is compared
// is everything else.
#if defined(__GLIBC__)
inline constexpr bool referenceUsesLibraryTanh = true;
#else
inline constexpr bool referenceUsesLibraryTanh = false;
#endif

// The oversampling configurations, as the engine numbers them: 0-2 are 2x, 4x, 8x; 3-5 the
// same factors with the integer-latency option.
class ReferenceOversampledCurve
{
public:
    static constexpr int numConfigurations = 6;

    explicit ReferenceOversampledCurve (float (*stageCurve) (float));

    void prepare (size_t maximumBlockSize);
    void reset();

    // Up, the curve of shaper choice 0 (the stage's own) or 1 (the approximant, then a
    // hard clip), the 0.7 scaling, down; in place, with configuration `index`.
    void process (int index, const juce::dsp::AudioBlock<float>& block, int shaperIndex);

    float getLatencyInSamples (int index) const;

private:
    static int clampIndex (int index) noexcept { return juce::jlimit (0, numConfigurations - 1, index); }

    float (*curve) (float);
    std::array<std::unique_ptr<juce::dsp::Oversampling<float>>, numConfigurations> oversamplers;
};

class ReferenceDriveStage
{
public:
    ReferenceDriveStage (float (*stageCurve) (float), bool compensationInsideMix);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    // Settings, as the engine's stage holds them (cut-offs already below half the rate).
    void setOversampling (int index, int shaperChoice)
    {
        oversamplerIndex = index;
        shaperIndex = shaperChoice;
    }
    void setCutoffs (float preHighpassHz, float postLowpassHz);
    void setInputGain (float linear) { inputGain.setGainLinear (linear); }
    void setCompensationGain (float linear) { compensationGain.setGainLinear (linear); }
    void setWetMixProportion (float share) { mixer.setWetMixProportion (share); }

    // The distortion stage runs further stages between its drive and its mix.
    void pushDry (const juce::dsp::AudioBlock<float>& block);
    void processDrive (const juce::dsp::ProcessContextReplacing<float>& context);
    void processCompensation (const juce::dsp::ProcessContextReplacing<float>& context) { compensationGain.process (context); }
    void mix (juce::dsp::AudioBlock<float>& block) { mixer.mixWetSamples (block); }

private:
    ReferenceOversampledCurve curve;
    juce::dsp::Gain<float> inputGain, compensationGain;
    juce::dsp::FirstOrderTPTFilter<float> preHighpass, postLowpass;
    juce::dsp::DryWetMixer<float> mixer { 10 };
    int oversamplerIndex = 0, shaperIndex = 0;
    bool compensationInsideMix;
};
