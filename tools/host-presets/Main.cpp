// vrak-host-presets: writes the presets of a folder in the hosts' own preset formats.
//
// Usage: vrak-host-presets <preset-folder> [--lv2 <folder>] [--vst3 <folder>]
//
//   --lv2   presets.ttl and manifest-presets.ttl: the presets for the LV2 bundle and the entries
//           that list them in its manifest (the build adds both to the bundle)
//   --vst3  one <name>.vstpreset per preset, for a VST3 preset folder such as
//           ~/.vst3/presets/Ossel Sound/VRAK (Linux) or
//           %USERPROFILE%\Documents\VST3 Presets\Ossel Sound\VRAK (Windows)
//
// The build runs it on presets/factory; the output depends only on the preset files, so the
// generated presets always carry exactly the factory presets' state blocks.

#include "Lv2Presets.h"
#include "PresetSources.h"
#include "Vst3Presets.h"

#include <iostream>

namespace
{
    int usage()
    {
        std::cerr << "usage: vrak-host-presets <preset-folder> [--lv2 <folder>] [--vst3 <folder>]\n";
        return 2;
    }

    juce::File folderArgument (const char* argument)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argument)));
    }

    int fail (const juce::Result& result)
    {
        std::cerr << "vrak-host-presets: " << result.getErrorMessage() << "\n";
        return 1;
    }
}

int main (int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0)
        return usage();

    juce::File lv2Folder, vst3Folder;

    for (int i = 2; i < argc; i += 2)
    {
        const juce::String option (argv[i]);
        auto* target = option == "--lv2" ? &lv2Folder : option == "--vst3" ? &vst3Folder
                                                                           : nullptr;

        if (target == nullptr || *target != juce::File())
            return usage();

        *target = folderArgument (argv[i + 1]);
    }

    std::vector<PresetSource> presets;

    if (const auto read = PresetSources::read (folderArgument (argv[1]), presets); read.failed())
        return fail (read);

    if (lv2Folder != juce::File())
    {
        if (const auto written = Lv2Presets::write (lv2Folder, JucePlugin_LV2URI, presets); written.failed())
            return fail (written);

        std::cout << presets.size() << " LV2 presets in " << lv2Folder.getFullPathName() << "\n";
    }

    if (vst3Folder != juce::File())
    {
        if (const auto written = Vst3Presets::write (vst3Folder, presets); written.failed())
            return fail (written);

        std::cout << presets.size() << " VST3 presets in " << vst3Folder.getFullPathName() << "\n";
    }

    return 0;
}
