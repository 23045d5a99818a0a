#include "presets/PresetFileNames.h"

namespace
{
    bool isControlCharacter (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0);
    }

    // Separators and the characters that Windows, macOS or Linux file systems refuse in names.
    bool isRefusedInFileNames (juce::juce_wchar c)
    {
        return juce::CharPointer_ASCII ("/\\:*?\"<>|").indexOf (c) >= 0;
    }

    // Names that Windows maps to devices whatever extension follows them.
    bool isReservedDeviceName (const juce::String& stem)
    {
        const auto beforeFirstDot = stem.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

        static const juce::StringArray reserved { "CON", "PRN", "AUX", "NUL",
                                                  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9",
                                                  "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
        return reserved.contains (beforeFirstDot);
    }

    juce::String trimmedForFileName (const juce::String& text)
    {
        auto result = text;

        while (result.isNotEmpty() && juce::String (" .-").containsChar (result[0]))
            result = result.substring (1);

        while (result.isNotEmpty() && juce::String (" .").containsChar (result.getLastCharacter()))
            result = result.dropLastCharacters (1);

        return result;
    }
}

bool PresetFileNames::isPresetFileName (const juce::String& fileName)
{
    return fileName.matchesWildcard (wildcardPattern, true);
}

juce::Array<juce::File> PresetFileNames::presetFilesIn (const juce::File& folder)
{
    juce::Array<juce::File> found;

    if (! folder.isDirectory())
        return found;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (isPresetFileName (file.getFileName()))
            found.add (file);

    return found;
}

juce::String PresetFileNames::presetNameOf (const juce::File& file)
{
    const auto stem = file.getFileNameWithoutExtension();
    return stem.isNotEmpty() ? stem : file.getFileName();
}

juce::String PresetFileNames::legalStemFor (const juce::String& presetName)
{
    // 1. Map every character: separators and refused characters become '-', control characters
    //    and runs of white space become one space.
    juce::String mapped;
    bool lastWasSpace = false;

    for (auto p = presetName.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (isRefusedInFileNames (c))
            c = '-';
        else if (isControlCharacter (c) || juce::CharacterFunctions::isWhitespace (c))
            c = ' ';

        if (c == ' ' && lastWasSpace)
            continue;

        lastWasSpace = (c == ' ');
        mapped << juce::String::charToString (c);
    }

    // 2. Trim the ends that file systems or users trip over, and keep device names away.
    auto stem = trimmedForFileName (mapped);

    if (isReservedDeviceName (stem))
        stem = "_" + stem;

    // 3. Keep whole characters up to the byte limit; the cut may expose a trailing dot or space.
    juce::String limited;
    int bytes = 0;

    for (auto p = stem.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        bytes += (int) juce::CharPointer_UTF8::getBytesRequiredFor (c);

        if (bytes > maximumStemBytes)
            break;

        limited << juce::String::charToString (c);
    }

    limited = trimmedForFileName (limited);
    return limited.isNotEmpty() ? limited : juce::String ("Preset");
}

juce::File PresetFileNames::suggestedFileFor (const juce::File& folder, const juce::String& presetName)
{
    return folder.getChildFile (legalStemFor (presetName) + extension);
}

juce::File PresetFileNames::withPresetExtensionIfMissing (const juce::File& file)
{
    if (file == juce::File() || file.getFileExtension().isNotEmpty())
        return file;

    return file.getSiblingFile (file.getFileName() + extension);
}
