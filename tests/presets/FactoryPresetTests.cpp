/*
 * Loads every preset shipped in the factory folder through PresetLibrary and checks that each one
 * is sound. The factory folder serves as the shared folder. Each file is selected by its list
 * index, must give the processor the file's stem as its program name, and must give settings
 * unlike the defaults and unlike every earlier preset. The same bytes are then given straight to a
 * second processor, so restoring host state must agree with the menu.
 */
#include "presets/PresetLibrary.h"
#include "presets/PresetTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <set>

// The presets shipped in presets/factory, read as the machine-wide folder would be.
TEST (FactoryPresets, EveryOneLoadsUnderItsOwnNameWithItsOwnSound)
{
    TemporaryFolder home;
    // The user folder is new and empty, so only the shipped files are listed.
    const PresetFolders folders { juce::File (VRAK_FACTORY_PRESET_FOLDER), home.child ("user") };

    VrakProcessor processor (juce::AudioProcessorValueTreeState::ParameterLayout {});
    const auto defaults = readSettings (processor);

    PresetLibrary library (processor, folders);
    library.captureDefaultState();
    library.rebuildPresetList();

    const auto numPresets = library.getPresetFiles().size();
    EXPECT_GE (numPresets, 6);
    EXPECT_LE (numPresets, 10);

    std::set<Settings> distinct { defaults };

    // Index 0 is the default preset, so the files sit at 1 to numPresets and the list entry is
    // index - 1.
    for (int index = 1; index <= numPresets; ++index)
    {
        const auto file = library.getPresetFiles()[index - 1];
        SCOPED_TRACE (file.getFileName().toStdString());

        EXPECT_LE (file.getSize(), 1024) << "a state block is a few hundred bytes";

        library.selectPreset (index);
        ASSERT_EQ (library.getCurrentPresetIndex(), index);
        EXPECT_EQ (processor.getProgramName (0), file.getFileNameWithoutExtension());

        const auto settings = readSettings (processor);
        EXPECT_TRUE (distinct.insert (settings).second) << "sounds like another preset or the defaults";

        // A host project restored from this state shows the same name as the menu.
        VrakProcessor restored (juce::AudioProcessorValueTreeState::ParameterLayout {});
        const auto bytes = fileBytes (file);
        restored.setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (restored.getProgramName (0), file.getFileNameWithoutExtension());
        expectSettings (restored, settings);
    }
}
