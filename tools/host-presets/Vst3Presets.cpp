#include "Vst3Presets.h"

#include "presets/PresetFileNames.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's classes are compiled into the shared code together with the framework's VST3
// hosting; only their declarations are needed here, as in the framework's VST3 client.
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <set>

#if ! defined(JUCE_VST3_CAN_REPLACE_VST2) || JUCE_VST3_CAN_REPLACE_VST2
#error "The VST3 client then derives its class IDs and state from the VST2 ones: the preset files would not match"
#endif

namespace
{
    // The class ID under which the framework's VST3 client registers the plug-in's component
    // (the processor part, the one preset files name): two fixed words of the client, then the
    // manufacturer and plug-in codes (juce_VST3_Wrapper.cpp, JuceVST3Component::iid).
    const Steinberg::FUID componentClassId (0xABCDEF01, 0x9182FAEB, JucePlugin_ManufacturerCode, JucePlugin_PluginCode);

    // Identifier of the client's private section at the end of its component state.
    constexpr const char* privateDataIdentifier = "JUCEPrivateData";
}

juce::MemoryBlock Vst3Presets::componentStateFor (const juce::MemoryBlock& processorState)
{
    // The client's getState: the processor's state block, then a zero int64 (so that readers
    // of older states stop there), the private section, its size as int64 and the identifier
    // as text. The private section is the client's bypass flag in a value tree, written because
    // the processor has no bypass parameter of its own; a preset is never bypassed.
    juce::MemoryOutputStream out;
    out.write (processorState.getData(), processorState.getSize());
    out.writeInt64 (0);

    const auto privateStart = out.getPosition();
    juce::ValueTree privateData (privateDataIdentifier);
    privateData.setProperty ("Bypass", false, nullptr);
    privateData.writeToStream (out);

    out.writeInt64 ((juce::int64) (out.getPosition() - privateStart));
    out << privateDataIdentifier;
    return out.getMemoryBlock();
}

juce::MemoryBlock Vst3Presets::presetFileFor (const juce::MemoryBlock& processorState)
{
    auto componentState = componentStateFor (processorState);
    Steinberg::MemoryStream componentStream (componentState.getData(), (Steinberg::TSize) componentState.getSize());
    Steinberg::MemoryStream file;

    if (! Steinberg::Vst::PresetFile::savePreset (&file, componentClassId, &componentStream))
        return {};

    return { file.getData(), (size_t) file.getSize() };
}

juce::Result Vst3Presets::write (const juce::File& folder, const std::vector<PresetSource>& presets)
{
    std::set<juce::String> fileNames;

    for (const auto& preset : presets)
        if (! fileNames.insert ((PresetFileNames::legalStemFor (preset.name) + extension).toLowerCase()).second)
            return juce::Result::fail ("\"" + preset.name + "\" would share its VST3 preset file with another preset; rename one of them");

    if (const auto created = folder.createDirectory(); created.failed())
        return created;

    for (const auto& preset : presets)
    {
        const auto bytes = presetFileFor (preset.state);
        const auto file = folder.getChildFile (PresetFileNames::legalStemFor (preset.name) + extension);

        if (bytes.isEmpty())
            return juce::Result::fail ("the VST3 SDK could not write the preset \"" + preset.name + "\"");

        if (! file.replaceWithData (bytes.getData(), bytes.getSize()))
            return juce::Result::fail ("cannot write " + file.getFullPathName());
    }

    return juce::Result::ok();
}
