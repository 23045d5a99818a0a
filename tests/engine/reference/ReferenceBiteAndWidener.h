#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The tests' oracles for the two host-rate stages inside the distortion stage's wet path,
// written with the framework's delay line, filters and mixer, one sample after another.
// A copy of the signal read at a randomly jittered delay around 8 ms on every sample, high-
// passed at 3500 Hz and blended in.
class ReferenceBite
{
public:
    ReferenceBite();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset(); // the generator keeps its place
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    void setWetMixProportion (float share) { mixer.setWetMixProportion (share); }
    void setRandomSeed (juce::int64 seed) { generator.setSeed (seed); }

private:
    juce::Random generator;
    float baseDelay = 0.0f, jitterDepth = 0.0f;
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> delayLine;
    juce::dsp::IIR::Filter<float> leftHighpass, rightHighpass;
    juce::dsp::DryWetMixer<float> mixer { 0 };
};

// Two 150 Hz high-passes, the mono sum, and the sum from 404 samples earlier subtracted on the
// left and added on the right, blended in.
class ReferenceWidener
{
public:
    ReferenceWidener();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    void setWetMixProportion (float share) { mixer.setWetMixProportion (share); }

private:
    using FilterBank = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    static constexpr int ringSize = 4410;
    FilterBank firstHighpass, secondHighpass;
    float midGain = 0.0f, sideGain = 0.0f;
    int delaySamples = 0;
    std::array<float, ringSize> history {};
    int writePosition = 0;
    juce::dsp::DryWetMixer<float> mixer { 0 };
};
