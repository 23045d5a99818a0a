#include "processor/VrakAudioProcessor.h"

VrakAudioProcessor::VrakAudioProcessor()
    : VrakProcessor (juce::AudioProcessorValueTreeState::ParameterLayout {})
{
}

// The editor arrives with the window code; until then the plug-in runs with the host's
// generic parameter view.
juce::AudioProcessorEditor* VrakAudioProcessor::createEditor()
{
    return nullptr;
}

bool VrakAudioProcessor::hasEditor() const
{
    return false;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrakAudioProcessor();
}
