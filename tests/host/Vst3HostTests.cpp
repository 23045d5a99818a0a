#include "FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's preset file class, compiled into the shared code with JUCE's VST3 hosting.
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <functional>

// Loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW would.
namespace
{
    std::unique_ptr<juce::AudioPluginInstance> loadVrak (double rate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VRAK_VST3_PATH);

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
    }

    // The hosted module's VST3 side (its IComponent, and preset files as JUCE's host reads and
    // writes them); valid only during the call.
    void withVst3Client (juce::AudioPluginInstance& plugin, std::function<void (const juce::ExtensionsVisitor::VST3Client&)> use)
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            std::function<void (const VST3Client&)> use;
            bool visited = false;

            void visitVST3Client (const VST3Client& client) override
            {
                visited = true;
                use (client);
            }
        };

        Visitor visitor;
        visitor.use = std::move (use);
        plugin.getExtensions (visitor);
        EXPECT_TRUE (visitor.visited) << "not a VST3 instance";
    }

    juce::MemoryBlock componentStateOf (const juce::ExtensionsVisitor::VST3Client& client)
    {
        Steinberg::MemoryStream stream;

        if (client.getIComponentPtr()->getState (&stream) != Steinberg::kResultTrue)
            return {};

        return { stream.getData(), (size_t) stream.getSize() };
    }

    // A .vstpreset read with the SDK's own class: the class it names and its component state.
    struct PresetFileContent
    {
        Steinberg::FUID classId;
        juce::MemoryBlock componentState;
        bool valid = false;
    };

    PresetFileContent readPresetFile (const juce::MemoryBlock& bytes)
    {
        auto copy = bytes;
        Steinberg::MemoryStream stream (copy.getData(), (Steinberg::TSize) copy.getSize());
        Steinberg::Vst::PresetFile file (&stream);
        PresetFileContent content;

        if (! file.readChunkList())
            return content;

        content.classId = file.getClassID();
        const auto* entry = file.getEntry (Steinberg::Vst::kComponentState);

        if (entry == nullptr || entry->offset < 0 || entry->size < 0 || (size_t) (entry->offset + entry->size) > bytes.getSize())
            return content;

        content.componentState = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + entry->offset, (size_t) entry->size);
        content.valid = true;
        return content;
    }

    // The form in which JUCE's VST3 host keeps a plug-in's state in a project (and takes it back
    // through setStateInformation): the component state as base64 in a "VST3PluginState" document.
    juce::MemoryBlock hostStateFor (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }
}

TEST (Vst3Host, DescriptionMatchesThePluginIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, VRAK_VST3_PATH);
    ASSERT_EQ (found.size(), 1) << VRAK_VST3_PATH;

    const auto& d = *found[0];
    EXPECT_EQ (d.name, "VRAK");
    EXPECT_EQ (d.manufacturerName, "Ossel Sound");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Vst3Host, ParametersStateAndProcessing)
{
    auto plugin = loadVrak (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    juce::StringArray names;
    for (auto* parameter : plugin->getParameters())
        names.add (parameter->getName (100));
    // The host also sees the bypass parameter that the VST3 client adds.
    for (const auto* expected : { "Stereo", "Drive", "Bite", "Mix", "Sub Clean", "Weight" })
        EXPECT_TRUE (names.contains (expected)) << expected;
    EXPECT_EQ (plugin->getParameters().size(), 7);

    // Move Drive, save, reload into a second instance.
    auto* drive = plugin->getParameters()[names.indexOf ("Drive")];
    drive->setValueNotifyingHost (0.5f);
    EXPECT_EQ (drive->getCurrentValueAsText(), "20.00");

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto second = loadVrak (48000.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (second->getParameters()[names.indexOf ("Drive")]->getValue(), 0.5f, 1e-6f);

    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        buffer.setSample (0, i, 0.25f * std::sin ((float) i * 0.05f));
        buffer.setSample (1, i, 0.25f * std::sin ((float) i * 0.05f));
    }
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    plugin->releaseResources();
}

// Every factory preset is a .vstpreset that names the plug-in's component class and restores the
// preset's values through the VST3 component and controller.
TEST (Vst3Host, FactoryPresetFilesRestoreThePresetsValues)
{
    const auto presets = readFactoryPresets();
    ASSERT_FALSE (presets.empty()) << VRAK_FACTORY_PRESET_FOLDER;

    juce::StringArray expectedFiles, files;
    for (const auto& preset : presets)
        expectedFiles.add (preset.name + ".vstpreset");
    for (const auto& file : juce::File (VRAK_VST3_PRESET_FOLDER).findChildFiles (juce::File::findFiles, false, "*"))
        files.add (file.getFileName());
    expectedFiles.sort (false);
    files.sort (false);
    EXPECT_EQ (files, expectedFiles) << VRAK_VST3_PRESET_FOLDER;

    auto plugin = loadVrak (48000.0, 256);
    auto second = loadVrak (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (second, nullptr);

    // The class ID under which the host found the component, as JUCE's host writes it into a
    // preset file of its own.
    Steinberg::FUID componentClass;
    withVst3Client (*plugin, [&] (const auto& client) { componentClass = readPresetFile (client.getPreset()).classId; });
    ASSERT_TRUE (componentClass.isValid());

    // Loaded in turn into one instance: each preset differs from the one before (and from the
    // defaults), so a preset that restored nothing would leave the wrong values.
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name.toStdString());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (juce::File (VRAK_VST3_PRESET_FOLDER).getChildFile (preset.name + ".vstpreset").loadFileAsData (bytes));

        const auto content = readPresetFile (bytes);
        ASSERT_TRUE (content.valid);
        EXPECT_TRUE (content.classId == componentClass);

        // The component state carries the factory preset's state block unchanged.
        ASSERT_GT (content.componentState.getSize(), preset.state.getSize());
        EXPECT_EQ (juce::MemoryBlock (content.componentState.getData(), preset.state.getSize()), preset.state);

        // Handed to the plug-in as a host restores a project: IComponent::setState, then the
        // controller's setComponentState, whose values the host reads back.
        const auto hostState = hostStateFor (content.componentState);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

        for (const auto& [name, value] : preset.normalisedValues)
        {
            auto* parameter = parameterNamed (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            EXPECT_EQ (parameter->getValue(), value) << name;
        }

        // The client keeps its bypass flag in the component state too: a preset never bypasses.
        auto* bypass = parameterNamed (*plugin, "Bypass");
        ASSERT_NE (bypass, nullptr);
        EXPECT_EQ (bypass->getValue(), 0.0f);

        // The component state is exactly what the plug-in's VST3 client writes for this preset.
        withVst3Client (*plugin, [&] (const auto& client) { EXPECT_EQ (componentStateOf (client), content.componentState); });

        // The whole file through the SDK's preset loading, which refuses a file of another
        // class: the component takes the same state.
        withVst3Client (*second, [&] (const auto& client)
        {
            EXPECT_TRUE (client.setPreset (bytes));
            EXPECT_EQ (componentStateOf (client), content.componentState);
        });
    }
}
