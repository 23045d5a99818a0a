#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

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
