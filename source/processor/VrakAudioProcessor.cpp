/*
 * Gives the editor-less processor an editor, and lets the plug-in entry point create one instance
 * per host request.
 */
#include "processor/VrakAudioProcessor.h"

#include "editor/VrakEditor.h"

// Starts from an empty layout, to which the base class appends the multiband and weight parameter
// groups.
VrakAudioProcessor::VrakAudioProcessor()
    : VrakProcessor (juce::AudioProcessorValueTreeState::ParameterLayout {})
{
}

juce::AudioProcessorEditor* VrakAudioProcessor::createEditor()
{
    return new VrakEditor (*this);
}

bool VrakAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VrakAudioProcessor();
}
