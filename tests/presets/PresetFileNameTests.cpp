/*
 * Checks the pure name helpers in PresetFileNames. legalStemFor turns a save name into a file
 * stem, and suggestedFileFor puts that stem plus the preset extension directly inside a folder.
 * isPresetFileName and presetNameOf decide which files count as presets and what name each one
 * stands for. withPresetExtensionIfMissing completes a name only when it has no extension. Each
 * table row is traced on its own through SCOPED_TRACE.
 */
#include "presets/PresetFileNames.h"
#include "presets/PresetTestSupport.h"

#include <gtest/gtest.h>

TEST (PresetFileNames, SaveNamesBecomeLegalFileNamesInsideTheFolder)
{
    struct Case
    {
        juce::String presetName;
        juce::String expectedStem;
    };

    const auto repeated = [] (const juce::String& text, int times) { return juce::String::repeatedString (text, times); };

    // Path separators and the characters ?<>*"|: become '-', and whitespace runs collapse to one
    // space. Leading dots and separators are dropped, so ../../etc/passwd gives etc-passwd, but an
    // inner .. stays between dashes. Trailing dots and spaces are trimmed, and an empty result
    // becomes Preset. Reserved device names, matched ignoring case and even before an extension,
    // get a leading '_'. Cuts keep only whole characters.
    const Case cases[] = {
        { "Crunch", "Crunch" },
        { "Default Preset", "Default Preset" },
        { "AC/DC Drive", "AC-DC Drive" },
        { "../", "Preset" },
        { "/", "Preset" },
        { "../../etc/passwd", "etc-passwd" },
        { "..\\..\\Windows\\system.ini", "Windows-system.ini" },
        { "a/../../b", "a-..-..-b" },
        { "What? <Loud> *\"Mix\"* | Bus: 1", "What- -Loud- --Mix-- - Bus- 1" },
        { "  Spaced   out  ", "Spaced out" },
        { "Tab\tand\nnew line", "Tab and new line" },
        { juce::String ("Bell") + juce::String::charToString (7) + "Ring", "Bell Ring" },
        { ".hidden", "hidden" },
        { "Ends with dots...", "Ends with dots" },
        { ".", "Preset" },
        { "", "Preset" },
        { "CON", "_CON" },
        { "nul.backup", "_nul.backup" },
        { "Lpt1 ", "_Lpt1" },
        { "Console", "Console" },
        { juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                "e \xf0\x9f\x8e\xb8")),
          juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f"
                                                "e \xf0\x9f\x8e\xb8")) },
        { repeated ("a", 300), repeated ("a", 200) },
        // 1 + 100 * 2 bytes: the last two-byte character would pass the 200-byte limit.
        { "a" + repeated (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 100),
          "a" + repeated (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")), 99) },
        // The cut lands after a space, which is then trimmed.
        { repeated ("b", 199) + " tail", repeated ("b", 199) },
    };

    // Every stem must land directly in this folder, so no name can climb out through .. or a
    // separator.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("presets");

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("preset name \"" + c.presetName.toStdString() + "\"");

        const auto stem = PresetFileNames::legalStemFor (c.presetName);
        EXPECT_EQ (stem, c.expectedStem);
        // The limit counts UTF-8 bytes, not characters.
        EXPECT_LE (stem.getNumBytesAsUTF8(), (size_t) PresetFileNames::maximumStemBytes);

        const auto suggested = PresetFileNames::suggestedFileFor (folder, c.presetName);
        EXPECT_EQ (suggested.getParentDirectory(), folder);
        EXPECT_EQ (suggested.getFileName(), c.expectedStem + ".VrakPreset");
    }
}

TEST (PresetFileNames, RecognisesPresetFilesAndTheNamesTheyStandFor)
{
    // The extension is matched ignoring case. presetNameOf drops whatever last extension a name
    // has, preset or not, but a name whose only dot is its first character keeps its whole text.
    const struct
    {
        const char* fileName;
        bool isPreset;
        const char* presetName;
    } cases[] = {
        { "Warm.VrakPreset", true, "Warm" },
        { "Warm.vrakpreset", true, "Warm" },
        { "Warm.v2.VrakPreset", true, "Warm.v2" },
        { ".VrakPreset", true, ".VrakPreset" },
        { "Warm.VrakPreset.bak", false, "Warm.VrakPreset" },
        { "VrakPreset", false, "VrakPreset" },
        { "Warm.Vrak", false, "Warm" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        EXPECT_EQ (PresetFileNames::isPresetFileName (c.fileName), c.isPreset);
        EXPECT_EQ (PresetFileNames::presetNameOf (juce::File ("/presets").getChildFile (c.fileName)), c.presetName);
    }
}

TEST (PresetFileNames, AddsTheExtensionOnlyToNamesWithoutOne)
{
    const juce::File folder ("/presets");

    // Any existing extension, even a foreign one, is kept, and an empty juce::File stays empty
    // instead of gaining a bare extension.
    EXPECT_EQ (PresetFileNames::withPresetExtensionIfMissing (folder.getChildFile ("Bare")), folder.getChildFile ("Bare.VrakPreset"));
    EXPECT_EQ (PresetFileNames::withPresetExtensionIfMissing (folder.getChildFile ("Kept.txt")), folder.getChildFile ("Kept.txt"));
    EXPECT_EQ (PresetFileNames::withPresetExtensionIfMissing (folder.getChildFile ("Done.vrakpreset")), folder.getChildFile ("Done.vrakpreset"));
    EXPECT_EQ (PresetFileNames::withPresetExtensionIfMissing (juce::File()), juce::File());
}
