#pragma once

#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A processor prepared at a given rate and block size, with a stereo buffer to process.
struct PreparedProcessor
{
    explicit PreparedProcessor (double rate = 48000.0, int blockSize = 512)
        : sampleRate (rate),
          maximumBlockSize (blockSize)
    {
        processor = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    // Sets a parameter in its own units, as the host or an attachment would.
    static void set (juce::RangedAudioParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    double sampleRate;
    int maximumBlockSize;
    std::unique_ptr<VrakProcessor> processor;
};
