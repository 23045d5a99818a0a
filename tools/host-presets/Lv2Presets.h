#pragma once

#include "PresetSources.h"

// The presets as LV2 presets of the plug-in's bundle, in the form the framework's LV2 client
// restores: each one a pset:Preset whose state:state holds the state block under the client's
// state property, as base64 text in the framework's own encoding.
//
// Two Turtle documents come out: presets.ttl, which describes the presets in full and sits in
// the bundle, and the entries that the bundle's manifest.ttl lists them with (type, plug-in,
// label and a pointer to presets.ttl), so that hosts find them by reading manifests alone.
namespace Lv2Presets
{
    inline constexpr const char* presetsFileName = "presets.ttl";
    inline constexpr const char* manifestEntriesFileName = "manifest-presets.ttl";

    // The URI of a preset: the plug-in's URI, the framework's separator, "presets/" and the
    // name in lower case with every run of other characters than letters and digits turned
    // into one '-' ("Heavy Weight" -> ...:presets/heavy-weight).
    juce::String presetUri (const juce::String& pluginUri, const juce::String& presetName);

    // A Turtle string literal holding the text, quoted and escaped.
    juce::String turtleString (const juce::String& text);

    juce::String presetsTurtle (const juce::String& pluginUri, const std::vector<PresetSource>& presets);
    juce::String manifestEntries (const juce::String& pluginUri, const std::vector<PresetSource>& presets);

    // Writes both documents into the folder (created when missing). Fails when two presets
    // would share a URI or a file cannot be written.
    juce::Result write (const juce::File& folder, const juce::String& pluginUri, const std::vector<PresetSource>& presets);
}
