#pragma once

#include <juce_core/juce_core.h>

// The two folders that hold preset files: a machine-wide one that is only read, and a per-user
// one that is created whenever it is asked for. Both are plain values so that tests (and
// anything else that must not touch the real folders) can point them elsewhere.
struct PresetFolders
{
    juce::File shared;
    juce::File user;

    // The folders below the operating system's application data locations. On Linux JUCE maps
    // the machine-wide location to /opt and the per-user one to ~/.config (the HOME variable
    // decides where ~ is; JUCE does not read XDG_CONFIG_HOME from the environment). On Windows
    // they are below %ProgramData% (C:\ProgramData) and the roaming %APPDATA%.
    static PresetFolders standard();

    // The user folder after creating it (and any missing parents). A failed creation is not
    // reported: callers check isDirectory() on the result where it matters.
    juce::File createUserFolder() const;
};

// The standard folders, resolved on every call.
juce::File getSharedPresetFolder();
juce::File getUserPresetFolder();
