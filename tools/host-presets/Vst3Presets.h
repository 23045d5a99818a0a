#pragma once

#include "PresetSources.h"

// The presets as VST3 preset files (.vstpreset), written with the VST3 SDK's own PresetFile
// class: the class ID of the plug-in's component and, as the file's component state, exactly
// what the framework's VST3 client writes from IComponent::getState for that state block, so
// that a host's IComponent::setState restores it.
namespace Vst3Presets
{
    inline constexpr const char* extension = ".vstpreset";

    // The component state that the framework's VST3 client writes for this processor state.
    juce::MemoryBlock componentStateFor (const juce::MemoryBlock& processorState);

    // A whole .vstpreset file for this processor state; empty when the SDK fails to write it.
    juce::MemoryBlock presetFileFor (const juce::MemoryBlock& processorState);

    // Writes "<name>.vstpreset" for every preset into the folder (created when missing); names
    // that a file system would refuse are made legal the way the plug-in names saved presets.
    // Fails when two presets would share a file name (letter case ignored) or a file cannot be
    // written.
    juce::Result write (const juce::File& folder, const std::vector<PresetSource>& presets);
}
