/*
 * Builds the shared and per-user preset folders as the same subfolder path below two system
 * application data locations; only the user folder gets created, and the free functions rebuild
 * both on every call.
 */
#include "presets/PresetFolders.h"

namespace
{
    juce::File presetFolderBelow (juce::File::SpecialLocationType location)
    {
        return juce::File::getSpecialLocation (location)
            .getChildFile ("Ossel Sound")
            .getChildFile ("VRAK")
            .getChildFile ("Presets");
    }
}

PresetFolders PresetFolders::standard()
{
    // The braced list fills the fields in declaration order, so the machine-wide path goes to
    // shared and the per-user path to user.
    return { presetFolderBelow (juce::File::commonApplicationDataDirectory),
             presetFolderBelow (juce::File::userApplicationDataDirectory) };
}

juce::File PresetFolders::createUserFolder() const
{
    (void) user.createDirectory();
    return user;
}

juce::File getSharedPresetFolder()
{
    return PresetFolders::standard().shared;
}

juce::File getUserPresetFolder()
{
    return PresetFolders::standard().createUserFolder();
}
