#pragma once

#include <clap/clap.h>

#include <juce_core/juce_core.h>

// The preset-load extension's work for one plug-in instance: loads the presets that the
// preset-discovery provider (ClapPresetDiscovery) describes, as the editor's preset menu loads
// them. The state the preset holds is restored and the preset name becomes the preset's own
// name (a file's name without its extension, a factory preset's name), so the editor shows the
// same name as after choosing the preset from its menu.
//
// The preset goes in through the plug-in's own state extension, with the block checked there
// like any other state block. Success is reported to the host's preset-load extension (loaded);
// a failure (unknown location kind, a factory preset name that does not exist, a missing,
// unreadable or damaged file) goes to its on_error, answers false and changes nothing.
// Main thread, as the extension's calls are.
class ClapPresetLoader
{
public:
    // `plugin` is the plug-in as the host sees it (its state extension loads the preset),
    // `host` the host it was created for.
    ClapPresetLoader (const clap_plugin* plugin, const clap_host* host);

    // True for "clap.preset-load/2" and the draft id older hosts ask for.
    static bool isExtensionId (const char* id);

    bool fromLocation (uint32_t locationKind, const char* location, const char* loadKey);

private:
    const clap_plugin* plugin;
    const clap_host* host;

    struct Preset
    {
        juce::MemoryBlock state;
        juce::String name;
        juce::String error; // why there is no preset, when state is empty
    };

    static Preset findPreset (uint32_t locationKind, const char* location, const char* loadKey);
    bool loadState (const juce::MemoryBlock& block) const;
    const clap_host_preset_load* hostPresetLoad() const;
};
