#pragma once

#include <juce_core/juce_core.h>

// File-name rules of preset files: which files count as presets, the name a preset file
// stands for, and how a preset name becomes a file name that is safe to create.
namespace PresetFileNames
{
    inline constexpr const char* extension = ".VrakPreset";
    inline constexpr const char* wildcardPattern = "*.VrakPreset";

    // Longest file-name stem in UTF-8 bytes. Common file systems allow 255 bytes per name; this
    // leaves room for the extension and for the suffix of the temporary sibling a safe write uses.
    inline constexpr int maximumStemBytes = 200;

    // True when the name ends in the preset extension, in any letter case.
    bool isPresetFileName (const juce::String& fileName);

    // Preset files directly inside a folder: no recursion, hidden files included, symbolic
    // links followed. The extension matches in any letter case on every platform.
    juce::Array<juce::File> presetFilesIn (const juce::File& folder);

    // The preset name a file stands for: its name without the extension (the whole name when
    // that would leave nothing, as for a file called only ".VrakPreset").
    juce::String presetNameOf (const juce::File& file);

    // A file-name stem made from any preset name, safe to create as a direct child of a folder:
    // no path separators or characters that common file systems refuse, no control characters,
    // no leading dots (hidden files, "." and ".."), no trailing dots or spaces, no reserved
    // device names, at most maximumStemBytes bytes, never empty.
    juce::String legalStemFor (const juce::String& presetName);

    // The file in `folder` that saving a preset of this name suggests.
    juce::File suggestedFileFor (const juce::File& folder, const juce::String& presetName);

    // The file with the preset extension appended when it has no extension at all; other files
    // are returned unchanged.
    juce::File withPresetExtensionIfMissing (const juce::File& file);
}
