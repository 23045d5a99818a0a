#include "PresetSources.h"

#include "presets/PresetFileNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace
{
    // The state block's container holds a "VRAK" document; anything else would be ignored by
    // the plug-in, so it must not become a preset that silently does nothing.
    bool isStateBlock (const juce::MemoryBlock& block)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr && xml->hasTagName ("VRAK");
    }
}

juce::Result PresetSources::read (const juce::File& folder, std::vector<PresetSource>& presets)
{
    presets.clear();

    if (! folder.isDirectory())
        return juce::Result::fail ("no such folder: " + folder.getFullPathName());

    for (const auto& file : PresetFileNames::presetFilesIn (folder))
    {
        PresetSource preset { PresetFileNames::presetNameOf (file), {} };

        if (! file.loadFileAsData (preset.state))
            return juce::Result::fail ("cannot read " + file.getFullPathName());

        if (! isStateBlock (preset.state))
            return juce::Result::fail ("not a VRAK state block: " + file.getFullPathName());

        presets.push_back (std::move (preset));
    }

    if (presets.empty())
        return juce::Result::fail ("no preset files in " + folder.getFullPathName());

    // The preset menu's order: letter case ignored first, then exact, so that the output does
    // not depend on the order in which the folder was read.
    std::sort (presets.begin(), presets.end(), [] (const PresetSource& a, const PresetSource& b) {
        const auto ignoringCase = a.name.compareIgnoreCase (b.name);
        return ignoringCase != 0 ? ignoringCase < 0 : a.name.compare (b.name) < 0;
    });

    return juce::Result::ok();
}
