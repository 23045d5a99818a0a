#pragma once

#include "processor/VrakProcessor.h"

// The class the plug-in entry creates: the processor plus the editor hook.
class VrakAudioProcessor : public VrakProcessor
{
public:
    VrakAudioProcessor();

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrakAudioProcessor)
};
