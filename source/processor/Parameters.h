#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// Non-owning pointers to the parameter objects, one field per parameter ID, in the order the
// parameters are built. The settings update and the editor reach parameters only through these.
struct MultiBandParameters
{
    juce::AudioParameterFloat* stereoMix = nullptr;
    juce::AudioParameterFloat* distortionInGain = nullptr;
    juce::AudioParameterFloat* distortionLowpass = nullptr;
    juce::AudioParameterFloat* distortionHighpass = nullptr;
    juce::AudioParameterFloat* biteMix = nullptr;
    juce::AudioParameterFloat* distortionCompGain = nullptr;
    juce::AudioParameterFloat* distortionMix = nullptr;
    juce::AudioParameterChoice* distortionType = nullptr;
    juce::AudioParameterChoice* distortionOversampler = nullptr;
    juce::AudioParameterFloat* multiBandFreq = nullptr;
};

struct WeightParameters
{
    juce::AudioParameterChoice* weightType = nullptr;
    juce::AudioParameterFloat* weightInGain = nullptr;
    juce::AudioParameterFloat* weightLowpass = nullptr;
    juce::AudioParameterFloat* weightHighpass = nullptr;
    juce::AudioParameterFloat* weightCompGain = nullptr;
    juce::AudioParameterFloat* weightMix = nullptr;
    juce::AudioParameterChoice* weightOversampler = nullptr;
};

// Settings that exist as parameter objects but are never published to the host.
using InternalSettings = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// Shared attributes of every float parameter: unit label, two-decimal value text and a text
// parser that reads the leading number.
juce::AudioProcessorValueTreeStateParameterAttributes makeFloatAttributes (const juce::String& unitLabel);

// Build the parameter objects of a group in table order. Published ones go into `group`,
// internal ones into `internalSettings`.
MultiBandParameters addMultiBandParameters (juce::AudioProcessorParameterGroup& group,
                                            InternalSettings& internalSettings);
WeightParameters addWeightParameters (juce::AudioProcessorParameterGroup& group,
                                      InternalSettings& internalSettings);

namespace ParameterChoices
{
    const juce::StringArray distortionTypes { "std::tanh", "Approx. tanh" };
    const juce::StringArray weightTypes { "std::abs", "Approx. tanh" };
    const juce::StringArray oversamplers { "2X", "4X", "8X", "2X compensated", "4X compensated", "8X compensated" };
}
