#pragma once

#include "presets/PresetFileNames.h"
#include "processor/VrakProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

namespace juce
{
    // Readable failure messages for blocks of bytes: their size and base64 text.
    inline void PrintTo (const MemoryBlock& block, std::ostream* os) { *os << block.getSize() << " bytes " << block.toBase64Encoding().toStdString(); }
}

// The factory presets as the plug-in's own preset menu has them (presets/factory), each with the
// values the plug-in's own processor takes from it: what a preset loaded through a host must
// restore.
struct FactoryPreset
{
    juce::String name;
    juce::MemoryBlock state;
    std::map<juce::String, float> normalisedValues; // by parameter name, as the host sees them
};

inline std::vector<FactoryPreset> readFactoryPresets()
{
    std::vector<FactoryPreset> presets;

    for (const auto& file : juce::File (VRAK_FACTORY_PRESET_FOLDER).findChildFiles (juce::File::findFiles, false, PresetFileNames::wildcardPattern))
    {
        FactoryPreset preset { PresetFileNames::presetNameOf (file), {}, {} };

        if (! file.loadFileAsData (preset.state))
        {
            ADD_FAILURE() << "cannot read " << file.getFullPathName().toStdString();
            continue;
        }

        VrakProcessor processor (juce::AudioProcessorValueTreeState::ParameterLayout {});
        processor.setStateInformation (preset.state.getData(), (int) preset.state.getSize());

        for (auto* parameter : processor.getParameters())
            preset.normalisedValues[parameter->getName (100)] = parameter->getValue();

        presets.push_back (std::move (preset));
    }

    return presets;
}

inline juce::AudioProcessorParameter* parameterNamed (juce::AudioProcessor& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
