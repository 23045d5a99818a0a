/*
 * Builds the two LV2 Turtle documents for a preset list and writes them to a folder. presetUri
 * turns each name into a URI, turtleString escapes text into literals, and presetHead supplies the
 * subject, type, plug-in and label that both documents repeat. presetsTurtle adds each preset's
 * state block, while manifestEntries adds a pointer to the presets file instead. write first
 * checks that no two URIs clash, then creates the folder and writes the presets file before the
 * manifest entries, returning the first failure.
 */
#include "Lv2Presets.h"

#include <set>

namespace
{
    // What the framework's LV2 client stores and retrieves the state block under: the plug-in's
    // URI, its separator ':' and "StateString" (juce_LV2_Client.cpp).
    juce::String stateProperty (const juce::String& pluginUri)
    {
        return pluginUri + ":StateString";
    }

    // Every document starts with these prefixes, so each one parses on its own.
    const char* const prefixes = "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
}

juce::String Lv2Presets::presetUri (const juce::String& pluginUri, const juce::String& presetName)
{
    juce::String slug;
    // The dash waits for the next letter or digit, so leading and trailing separators vanish and a
    // run becomes one dash: "  Tape -- Glue!" gives "tape-glue".
    bool pendingDash = false;

    for (const auto c : presetName.toLowerCase())
    {
        if (juce::CharacterFunctions::isLetterOrDigit (c))
        {
            if (pendingDash && slug.isNotEmpty())
                slug << '-';

            slug << juce::String::charToString (c);
            pendingDash = false;
        }
        else
        {
            pendingDash = true;
        }
    }

    // A name with no letters or digits, such as "!!!", becomes "preset", so two such names clash
    // and write rejects them.
    return pluginUri + ":presets/" + (slug.isEmpty() ? juce::String ("preset") : slug);
}

juce::String Lv2Presets::turtleString (const juce::String& text)
{
    juce::String quoted ("\"");

    for (const auto c : text)
    {
        switch (c)
        {
            case '"': quoted << "\\\""; break;
            case '\\': quoted << "\\\\"; break;
            case '\n': quoted << "\\n"; break;
            case '\r': quoted << "\\r"; break;
            case '\t': quoted << "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f)
                    quoted << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
                else
                    quoted << juce::String::charToString (c);
        }
    }

    return quoted + "\"";
}

// A preset's subject and the statements that the manifest and the presets file both make.
static juce::String presetHead (const juce::String& pluginUri, const PresetSource& preset)
{
    return "\n<" + Lv2Presets::presetUri (pluginUri, preset.name) + ">\n"
           + "\ta pset:Preset ;\n"
           + "\tlv2:appliesTo <" + pluginUri + "> ;\n"
           + "\trdfs:label " + Lv2Presets::turtleString (preset.name) + " ;\n";
}

juce::String Lv2Presets::presetsTurtle (const juce::String& pluginUri, const std::vector<PresetSource>& presets)
{
    juce::String turtle (prefixes);

    for (const auto& preset : presets)
    {
        turtle << presetHead (pluginUri, preset)
               << "\tstate:state [\n"
               << "\t\t<" << stateProperty (pluginUri) << "> " << turtleString (preset.state.toBase64Encoding()) << "\n"
               << "\t] .\n";
    }

    return turtle;
}

juce::String Lv2Presets::manifestEntries (const juce::String& pluginUri, const std::vector<PresetSource>& presets)
{
    juce::String turtle (prefixes);

    for (const auto& preset : presets)
    {
        turtle << presetHead (pluginUri, preset)
               << "\trdfs:seeAlso <" << presetsFileName << "> .\n";
    }

    return turtle;
}

juce::Result Lv2Presets::write (const juce::File& folder, const juce::String& pluginUri, const std::vector<PresetSource>& presets)
{
    std::set<juce::String> uris;

    // Runs before anything is created, so clashing names such as "Heavy Weight" and "heavy-weight"
    // (both heavy-weight) leave the folder untouched.
    for (const auto& preset : presets)
        if (! uris.insert (presetUri (pluginUri, preset.name)).second)
            return juce::Result::fail ("\"" + preset.name + "\" would share its LV2 URI with another preset; rename one of them");

    if (const auto created = folder.createDirectory(); created.failed())
        return created;

    const auto writeText = [&folder] (const char* fileName, const juce::String& text) {
        const auto file = folder.getChildFile (fileName);
        // The text is written without Unicode markers and with "\n" line endings on every
        // platform.
        return file.replaceWithText (text, false, false, "\n") ? juce::Result::ok()
                                                               : juce::Result::fail ("cannot write " + file.getFullPathName());
    };

    // If the manifest entries then fail to write, presets.ttl stays written.
    if (const auto written = writeText (presetsFileName, presetsTurtle (pluginUri, presets)); written.failed())
        return written;

    return writeText (manifestEntriesFileName, manifestEntries (pluginUri, presets));
}
