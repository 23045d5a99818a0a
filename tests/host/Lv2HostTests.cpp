#include "FactoryPresets.h"
#include "Lv2Presets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// Loads the built LV2 bundle through JUCE's LV2 hosting (lilv), as Ardour or Carla would.
namespace
{
    // The LV2 world also scans ~/.lv2 and the system folders. HOME points at an empty folder
    // while a test runs, so an installed copy of the plug-in can neither shadow the bundle
    // under test nor be touched.
    struct Lv2Host : ::testing::Test
    {
        juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getNonexistentChildFile ("vrak-lv2-home", "", false);
        juce::String previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        std::unique_ptr<juce::LV2PluginFormat> format;

        void SetUp() override
        {
            ASSERT_TRUE (home.createDirectory().wasOk());
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

            format = std::make_unique<juce::LV2PluginFormat>();
            // Loads every bundle in the folder that holds the built one.
            format->searchPathsForPlugins (juce::FileSearchPath (juce::File (VRAK_LV2_PATH).getParentDirectory().getFullPathName()),
                                           false, false);
        }

        void TearDown() override
        {
            format.reset();
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
            home.deleteRecursively();
        }

        std::unique_ptr<juce::PluginDescription> describe() const
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format->findAllTypesForFile (found, VRAK_LV2_URI);
            return found.isEmpty() ? nullptr : std::unique_ptr<juce::PluginDescription> (found.removeAndReturn (0));
        }

        std::unique_ptr<juce::AudioPluginInstance> load (double rate, int blockSize) const
        {
            auto description = describe();

            if (description == nullptr)
                return nullptr;

            juce::String error;
            return format->createInstanceFromDescription (*description, rate, blockSize, error);
        }

        static juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& plugin, const juce::String& name)
        {
            for (auto* parameter : plugin.getParameters())
                if (parameter->getName (100) == name)
                    return parameter;

            return nullptr;
        }
    };
}

TEST_F (Lv2Host, DescriptionMatchesThePluginIdentity)
{
    ASSERT_TRUE (juce::File (VRAK_LV2_PATH).getChildFile ("manifest.ttl").existsAsFile()) << VRAK_LV2_PATH;

    const auto description = describe();
    ASSERT_NE (description, nullptr) << VRAK_LV2_URI << " not found in " << VRAK_LV2_PATH;

    EXPECT_EQ (description->pluginFormatName, "LV2");
    EXPECT_EQ (description->fileOrIdentifier, VRAK_LV2_URI);
    EXPECT_EQ (description->name, "VRAK");
    EXPECT_EQ (description->manufacturerName, "Ossel Sound");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
}

TEST_F (Lv2Host, ParametersStateAndProcessing)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto plugin = load (rate, blockSize);
    ASSERT_NE (plugin, nullptr);

    // The six published parameters plus the bypass control that the LV2 client adds; JUCE's
    // LV2 host lists them by name.
    juce::StringArray names;
    for (auto* parameter : plugin->getParameters())
        names.add (parameter->getName (100));
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Bite", "Bypass", "Drive", "Mix", "Stereo", "Sub Clean", "Weight" }))
        << names.joinIntoString (", ");

    // Defaults as the host reads them from the plug-in's description.
    EXPECT_NEAR (byName (*plugin, "Mix")->getValue(), 1.0f, 1e-6f);
    EXPECT_NEAR (byName (*plugin, "Sub Clean")->getValue(), 0.5f, 1e-6f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);
    int blocksDone = 0;

    // A 60 Hz tone: it sits below every crossover, so the clean low band carries it through.
    auto processBlock = [&] (juce::AudioPluginInstance& instance) {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto value = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 60.0 * (blocksDone * blockSize + i) / rate);
            buffer.setSample (0, i, value);
            buffer.setSample (1, i, value);
        }

        ++blocksDone;
        instance.processBlock (buffer, midi);
    };

    plugin->prepareToPlay (rate, blockSize);

    // Parameter changes travel to an LV2 plug-in as events with the next block.
    byName (*plugin, "Drive")->setValueNotifyingHost (0.5f);     // 20 dB of 0..40
    byName (*plugin, "Sub Clean")->setValueNotifyingHost (1.0f); // step 2: 160 Hz
    processBlock (*plugin);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // State round trip into a second instance.
    auto second = load (rate, blockSize);
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (rate, blockSize);
    second->setStateInformation (state.getData(), (int) state.getSize());
    processBlock (*second);
    EXPECT_NEAR (byName (*second, "Drive")->getValue(), 0.5f, 1e-6f);
    EXPECT_NEAR (byName (*second, "Sub Clean")->getValue(), 1.0f, 1e-6f);
    EXPECT_NEAR (byName (*second, "Mix")->getValue(), 1.0f, 1e-6f); // untouched: stays at 100 %

    // Processed blocks: finite, and the low tone comes out at about its input level.
    float outputPeak = 0.0f;

    for (int block = 0; block < 40; ++block)
    {
        processBlock (*plugin);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

        if (block >= 20)
            outputPeak = juce::jmax (outputPeak, buffer.getMagnitude (0, blockSize));
    }

    EXPECT_NEAR (outputPeak, 0.25f, 0.05f);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    plugin->releaseResources();
    second->releaseResources();
}

// The bundle's presets reach the host through lilv, as Ardour's preset list does: JUCE's LV2 host
// lists each LV2 preset of the plug-in as a program, by its label, and applies one with
// lilv_state_new_from_world and lilv_state_restore, which hands the preset's state to the
// plug-in's state interface.
TEST_F (Lv2Host, FactoryPresetsAreHostPresetsThatRestoreTheirValues)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    const auto presets = readFactoryPresets();
    ASSERT_FALSE (presets.empty()) << VRAK_FACTORY_PRESET_FOLDER;

    auto plugin = load (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rate, blockSize);

    // One program per factory preset, plus the "Default Preset" entry that JUCE's LV2 client
    // writes into the manifest for the plug-in's single program.
    juce::StringArray programs;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        programs.add (plugin->getProgramName (i));
    EXPECT_EQ (programs.size(), (int) presets.size() + 1) << programs.joinIntoString (", ");

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Applied in turn to one instance: each preset differs from the one before (and from the
    // defaults), so a preset that restored nothing would leave the wrong values.
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name.toStdString());

        const auto index = programs.indexOf (preset.name);
        ASSERT_GE (index, 0) << programs.joinIntoString (", ");
        EXPECT_EQ (programs.indexOf (preset.name, false, index + 1), -1) << "listed twice";

        plugin->setCurrentProgram (index);

        // The plug-in reports its new parameter values to the host with the next block.
        buffer.clear();
        plugin->processBlock (buffer, midi);

        for (const auto& [name, value] : preset.normalisedValues)
        {
            auto* parameter = byName (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            EXPECT_EQ (parameter->getValue(), value) << name;
        }

        // The plug-in holds exactly the preset's state block: the state it stores for the host
        // carries the same block, in the LV2 client's encoding.
        juce::MemoryBlock hostState;
        plugin->getStateInformation (hostState);
        EXPECT_TRUE (hostState.toString().contains (preset.state.toBase64Encoding())) << hostState.toString();
    }

    plugin->releaseResources();
}

// Preset names are written into Turtle string literals. Quotes, backslashes, a tab and letters
// beyond ASCII must come through lilv unchanged: a literal that broke the manifest would hide
// the plug-in itself from LV2 hosts. The presets go into a bundle of their own beside a copy
// of the built plug-in.
TEST_F (Lv2Host, PresetNamesThatNeedEscapingArriveIntact)
{
    const auto factory = readFactoryPresets();
    ASSERT_GE (factory.size(), 4u);

    const std::vector<PresetSource> presets {
        { "Say \"Hi\"", factory[0].state },
        { "Back\\slash \\\"", factory[1].state },
        { juce::String (juce::CharPointer_UTF8 ("Tab\tand \xc3\x9c\xc3\xa4 \xe2\x80\x94 \xe2\x88\x9e")), factory[2].state },
        { "'Single' <angle> {braces} #hash", factory[3].state },
    };

    const auto folder = home.getChildFile ("lv2");
    const auto bundle = folder.getChildFile ("VRAK.lv2");
    const auto built = juce::File (VRAK_LV2_PATH);
    ASSERT_TRUE (bundle.createDirectory().wasOk());

    for (const auto* name : { "dsp.ttl", "ui.ttl", "libVRAK.so" })
        ASSERT_TRUE (built.getChildFile (name).copyFileTo (bundle.getChildFile (name))) << name;

    const juce::String pluginUri (VRAK_LV2_URI);
    ASSERT_TRUE (bundle.getChildFile ("manifest.ttl")
                     .replaceWithText ("@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .\n"
                                       "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                       "@prefix ui:   <http://lv2plug.in/ns/extensions/ui#> .\n"
                                       "<"
                                       + pluginUri + "> a lv2:Plugin ; lv2:binary <libVRAK.so> ; rdfs:seeAlso <dsp.ttl> .\n"
                                                     "<"
                                       + pluginUri + ":UI> a ui:X11UI ; lv2:binary <libVRAK.so> ; rdfs:seeAlso <ui.ttl> .\n"
                                       + Lv2Presets::manifestEntries (pluginUri, presets)));
    ASSERT_TRUE (bundle.getChildFile (Lv2Presets::presetsFileName).replaceWithText (Lv2Presets::presetsTurtle (pluginUri, presets)));

    juce::LV2PluginFormat ownFormat;
    ownFormat.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false);
    juce::OwnedArray<juce::PluginDescription> found;
    ownFormat.findAllTypesForFile (found, VRAK_LV2_URI);
    ASSERT_EQ (found.size(), 1) << "the plug-in is no longer found";

    juce::String error;
    auto plugin = ownFormat.createInstanceFromDescription (*found[0], 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->prepareToPlay (48000.0, 256);

    juce::StringArray programs;
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        programs.add (plugin->getProgramName (i));
    EXPECT_EQ (programs.size(), (int) presets.size()) << programs.joinIntoString (" | ");

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (presets[i].name.toStdString());

        const auto index = programs.indexOf (presets[i].name);
        ASSERT_GE (index, 0) << programs.joinIntoString (" | ");

        plugin->setCurrentProgram (index);
        buffer.clear();
        plugin->processBlock (buffer, midi);

        for (const auto& [name, value] : factory[i].normalisedValues)
            EXPECT_EQ (byName (*plugin, name)->getValue(), value) << name;
    }

    plugin->releaseResources();
}
