#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A preset as the plug-in's own preset menu shows it: the name of its file and the state block
// the file holds.
struct PresetSource
{
    juce::String name;
    juce::MemoryBlock state;
};

namespace PresetSources
{
    // Every preset file directly inside `folder`, ordered by name as the preset menu orders
    // them. Fails when the folder holds no preset file, a file cannot be read, or a file is not
    // a state block of this plug-in.
    juce::Result read (const juce::File& folder, std::vector<PresetSource>& presets);
}
