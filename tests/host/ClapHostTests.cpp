#include "ClapHost.h"
#include "ClapTestInstances.h"
#include "FactoryPresets.h"
#include "support/TemporaryFolder.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's stream class, compiled into the shared code with JUCE's VST3 hosting.
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <iostream>
#include <map>

// Loads the built VRAK.clap through our own CLAP host (ClapHost.h), as a CLAP host would, and
// compares it with the VST3 of the same build and with the processor in this program.
// VRAK_TEST_CLAP and VRAK_TEST_VST3, when set, name other copies to load (installed ones).
namespace
{
    // Values by the names hosts see, in each parameter's own range.
    using Settings = std::map<std::string, double>;

    std::vector<ClapParamEvent> eventsFor (const ClapInstance& instance, const Settings& settings, uint32_t time = 0)
    {
        std::vector<ClapParamEvent> events;
        for (const auto& [name, value] : settings)
        {
            const auto id = instance.paramIdByName (name);
            EXPECT_NE (id, CLAP_INVALID_ID) << name;
            events.push_back ({ time, id, value, nullptr });
        }
        return events;
    }

    // Sets values the way a host does while no audio runs: through the params flush.
    void flushSettings (ClapInstance& instance, const std::vector<ClapParamEvent>& events)
    {
        std::vector<clap_event_param_value> list;
        for (const auto& e : events)
        {
            clap_event_param_value event {};
            event.header = { sizeof (event), e.time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = e.id;
            event.cookie = e.cookie;
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = e.value;
            list.push_back (event);
        }

        const clap_input_events in { &list,
                                     [] (const clap_input_events* l) { return (uint32_t) static_cast<std::vector<clap_event_param_value>*> (l->ctx)->size(); },
                                     [] (const clap_input_events* l, uint32_t i) -> const clap_event_header* { return &(*static_cast<std::vector<clap_event_param_value>*> (l->ctx))[i].header; } };
        const clap_output_events out { nullptr, [] (const clap_output_events*, const clap_event_header*) { return true; } };

        const auto* params = instance.extension<clap_plugin_params> (CLAP_EXT_PARAMS);
        ASSERT_NE (params, nullptr);
        params->flush (instance.plugin, &in, &out);
    }

    // Values in each parameter's own range that the normalised values 0.5, 0.75 and 1 give
    // exactly, so that the VST3 (which takes normalised values) gets the same settings.
    const Settings stateSettings { { "Stereo", 25.0 }, { "Drive", 30.0 }, { "Bite", 0.0 }, { "Mix", 75.0 }, { "Sub Clean", 2.0 }, { "Weight", 10.0 } };
    // The end of each range (all start at 0): plain value / end = the normalised value.
    const std::map<std::string, double> rangeEnd { { "Stereo", 50.0 }, { "Drive", 40.0 }, { "Bite", 50.0 }, { "Mix", 100.0 }, { "Sub Clean", 2.0 }, { "Weight", 20.0 } };
    const std::map<std::string, float> stateSettingsNormalised { { "Stereo", 0.5f }, { "Drive", 0.75f }, { "Bite", 0.0f }, { "Mix", 0.75f }, { "Sub Clean", 1.0f }, { "Weight", 0.5f } };

    //==============================================================================
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (double rate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, juce::SystemStats::getEnvironmentVariable ("VRAK_TEST_VST3", VRAK_VST3_PATH));

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
    }

    // The VST3 component's state (what a VST3 host saves in a project).
    juce::MemoryBlock vst3ComponentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock result;
        struct Visitor : juce::ExtensionsVisitor
        {
            juce::MemoryBlock* result = nullptr;
            void visitVST3Client (const VST3Client& client) override
            {
                Steinberg::MemoryStream stream;
                if (client.getIComponentPtr()->getState (&stream) == Steinberg::kResultTrue)
                    *result = juce::MemoryBlock (stream.getData(), (size_t) stream.getSize());
            }
        } visitor;
        visitor.result = &result;
        plugin.getExtensions (visitor);
        return result;
    }

    // As JUCE's VST3 host keeps a component state in a project, and takes it back.
    juce::MemoryBlock vst3HostStateFor (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }

    void applyNormalised (juce::AudioProcessor& processor, const std::map<std::string, float>& values)
    {
        for (auto* parameter : processor.getParameters())
            if (auto it = values.find (parameter->getName (100).toStdString()); it != values.end())
                parameter->setValueNotifyingHost (it->second);
    }

    //==============================================================================
    // Stereo input: a 110 Hz sawtooth with noise, opposite in the two channels, made with
    // additions and multiplications only (the same samples on every platform).
    std::vector<std::vector<float>> testInput (int length)
    {
        std::vector<std::vector<float>> input (2, std::vector<float> ((size_t) length));
        std::uint32_t noiseState = 12345u;
        float saw = -1.0f;

        for (size_t i = 0; i < (size_t) length; ++i)
        {
            noiseState = noiseState * 1664525u + 1013904223u;
            const auto noise = (float) (std::int32_t) noiseState * (1.0f / 2147483648.0f);
            saw += 2.0f * 110.0f / 48000.0f;
            if (saw >= 1.0f)
                saw -= 2.0f;
            input[0][i] = 0.5f * saw + 0.1f * noise;
            input[1][i] = 0.5f * saw - 0.1f * noise;
        }

        return input;
    }

    // Runs the input through the instance in blocks; events[b] go with block b.
    std::vector<std::vector<float>> renderClap (ClapInstance& instance, const std::vector<std::vector<float>>& input,
                                                uint32_t blockSize, const std::map<size_t, std::vector<ClapParamEvent>>& events = {})
    {
        const auto length = input[0].size();
        std::vector<std::vector<float>> output (2, std::vector<float> (length));

        for (size_t start = 0, block = 0; start < length; start += blockSize, ++block)
        {
            const auto frames = (uint32_t) std::min<size_t> (blockSize, length - start);
            const float* in[] { input[0].data() + start, input[1].data() + start };
            float* out[] { output[0].data() + start, output[1].data() + start };
            const auto it = events.find (block);
            EXPECT_NE (instance.process (in, out, frames, it != events.end() ? it->second : std::vector<ClapParamEvent> {}), CLAP_PROCESS_ERROR);
        }

        return output;
    }
}

//==============================================================================
TEST (ClapHost, ModuleExportsOnePluginWithOurDescriptor)
{
    const auto& module = clapModule();
    ASSERT_TRUE (module.isLoaded()) << clapPath() << ": " << module.error();

    ASSERT_EQ (module.factory->get_plugin_count (module.factory), 1u);
    const auto* d = module.factory->get_plugin_descriptor (module.factory, 0);
    ASSERT_NE (d, nullptr);

    EXPECT_STREQ (d->id, clapPluginId);
    EXPECT_STREQ (d->name, "VRAK");
    EXPECT_STREQ (d->vendor, "Ossel Sound");
    EXPECT_STREQ (d->version, "1.0.0");
    EXPECT_TRUE (clap_version_is_compatible (d->clap_version));

    std::vector<std::string> features;
    for (auto* f = d->features; f != nullptr && *f != nullptr; ++f)
        features.emplace_back (*f);
    EXPECT_EQ (features, (std::vector<std::string> { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_DISTORTION, CLAP_PLUGIN_FEATURE_STEREO }));

    // Only our id creates a plug-in.
    EXPECT_EQ (module.factory->create_plugin (module.factory, nullptr, "invalid.ossel-sound.other"), nullptr);
}

TEST (ClapHost, OneStereoInputAndOneStereoOutput)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);

    const auto* ports = instance->extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);

    for (const bool isInput : { true, false })
    {
        SCOPED_TRACE (isInput ? "input" : "output");
        ASSERT_EQ (ports->count (instance->plugin, isInput), 1u);
        clap_audio_port_info info {};
        ASSERT_TRUE (ports->get (instance->plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_TRUE ((info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0);
    }

    // An effect without notes, and without latency.
    if (const auto* notes = instance->extension<clap_plugin_note_ports> (CLAP_EXT_NOTE_PORTS))
    {
        EXPECT_EQ (notes->count (instance->plugin, true), 0u);
        EXPECT_EQ (notes->count (instance->plugin, false), 0u);
    }
    ASSERT_TRUE (instance->activate (48000.0, 512));
    const auto* latency = instance->extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    EXPECT_EQ (latency->get (instance->plugin), 0u);
}

// The six published parameters and nothing else (the internal settings stay hidden, as in the
// VST3), in their own ranges. The ids are fixed for good: automation in saved sessions refers
// to them.
TEST (ClapHost, ParametersAsHostsSeeThem)
{
    struct Expected
    {
        const char* name;
        clap_id id;
        double min, max, defaultValue;
        bool stepped;
        double sample;    // a value to show as text
        const char* text; // its text
    };

    const Expected expected[] {
        { "Stereo", 1407644484u, 0.0, 50.0, 0.0, false, 12.5, "12.50" },
        { "Drive", 4018300225u, 0.0, 40.0, 0.0, false, 20.0, "20.00" },
        { "Bite", 4192290372u, 0.0, 50.0, 0.0, false, 33.3, "33.30" },
        { "Mix", 617618559u, 0.0, 100.0, 100.0, false, 0.0, "0.00" },
        { "Sub Clean", 4168113830u, 0.0, 2.0, 1.0, true, 2.0, "2.00" },
        { "Weight", 3657770716u, 0.0, 20.0, 0.0, false, 20.0, "20.00" },
    };

    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    const auto* params = instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);
    ASSERT_EQ (params->count (instance->plugin), std::size (expected));

    for (uint32_t i = 0; i < std::size (expected); ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.name);

        clap_param_info info {};
        ASSERT_TRUE (params->get_info (instance->plugin, i, &info));
        EXPECT_STREQ (info.name, e.name);
        EXPECT_EQ (info.id, e.id);
        EXPECT_EQ (info.min_value, e.min);
        EXPECT_EQ (info.max_value, e.max);
        EXPECT_EQ (info.default_value, e.defaultValue);
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, e.stepped);
        EXPECT_TRUE ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0);
        EXPECT_EQ (info.flags & (CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_READONLY | CLAP_PARAM_IS_BYPASS), 0u);

        double value = -1.0;
        ASSERT_TRUE (params->get_value (instance->plugin, info.id, &value));
        EXPECT_EQ (value, e.defaultValue);

        char text[CLAP_NAME_SIZE] {};
        ASSERT_TRUE (params->value_to_text (instance->plugin, info.id, e.sample, text, sizeof (text)));
        EXPECT_STREQ (text, e.text);

        // Text back to a value: the number at the start of the text, limited to the range; a
        // text that does not start with a number is no value.
        double parsed = -1.0;
        ASSERT_TRUE (params->text_to_value (instance->plugin, info.id, e.text, &parsed));
        EXPECT_NEAR (parsed, e.sample, 1.0e-4);
        EXPECT_FALSE (params->text_to_value (instance->plugin, info.id, "no number", &parsed));
        ASSERT_TRUE (params->text_to_value (instance->plugin, info.id, "1e9", &parsed));
        EXPECT_EQ (parsed, e.max);
    }

    // Sub Clean takes exactly three values. It is stepped, and CLAP converts a stepped value to
    // its step with a cast: between steps the value is the step below.
    const auto subClean = instance->paramIdByName ("Sub Clean");
    for (const auto& [sent, kept] : std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 0.4, 0.0 }, { 0.6, 0.0 }, { 1.0, 1.0 }, { 1.7, 1.0 }, { 2.0, 2.0 } })
    {
        flushSettings (*instance, { { 0, subClean, sent, nullptr } });
        EXPECT_EQ (instance->paramValue (subClean), kept) << sent;
    }
}

// A parameter event takes effect at the sample it is given at: the output is exactly that of the
// processor in this program with the block split there and the value set in between, and up to
// that sample it is the output without the event.
TEST (ClapHost, ParameterEventChangesTheSoundFromItsSample)
{
    constexpr uint32_t frames = 2048;
    const auto input = testInput ((int) frames);

    auto plain = newInstance();
    ASSERT_NE (plain, nullptr);
    ASSERT_TRUE (plain->activate (48000.0, frames));
    const auto reference = renderClap (*plain, input, frames);

    for (const uint32_t at : { 1u, 300u, 1500u, 2047u })
    {
        SCOPED_TRACE ("event at sample " + std::to_string (at));
        auto instance = newInstance();
        ASSERT_NE (instance, nullptr);
        ASSERT_TRUE (instance->activate (48000.0, frames));
        const auto driven = renderClap (*instance, input, frames, { { 0, { { at, instance->paramIdByName ("Drive"), 40.0, nullptr } } } });
        EXPECT_EQ (instance->paramValue (instance->paramIdByName ("Drive")), 40.0);

        VrakProcessor processor ({});
        processor.setRateAndBufferSizeDetails (48000.0, (int) frames);
        processor.prepareToPlay (48000.0, (int) frames);
        juce::AudioBuffer<float> expected (2, (int) frames);
        for (int ch = 0; ch < 2; ++ch)
            expected.copyFrom (ch, 0, input[(size_t) ch].data(), (int) frames);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> before (expected.getArrayOfWritePointers(), 2, 0, (int) at);
        processor.processBlock (before, midi);
        processor.multiBandParameters.distortionInGain->setValueNotifyingHost (1.0f);
        juce::AudioBuffer<float> after (expected.getArrayOfWritePointers(), 2, (int) at, (int) (frames - at));
        processor.processBlock (after, midi);

        size_t firstDifference = frames;
        for (size_t i = 0; i < frames; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (driven[(size_t) ch][i], expected.getSample (ch, (int) i)) << "channel " << ch << ", sample " << i;

            if (firstDifference == frames && (driven[0][i] != reference[0][i] || driven[1][i] != reference[1][i]))
                firstDifference = i;
        }

        // The drive acts inside the oversampled stage, whose filters delay it by a few samples.
        EXPECT_GE (firstDifference, (size_t) at);
        if (at + 32 < frames)
        {
            EXPECT_LT (firstDifference, (size_t) at + 32);
        }
    }
}

//==============================================================================
// Saved in small pieces, loaded into a fresh instance in other small pieces, saved again: the
// same bytes, and the same bytes as the processor's own state and the VST3 component's state.
TEST (ClapHost, StateRoundTripsInSmallReadsAndMatchesTheVst3State)
{
    auto first = newInstance();
    ASSERT_NE (first, nullptr);
    flushSettings (*first, eventsFor (*first, stateSettings));

    const auto saved = first->saveState (7);
    ASSERT_FALSE (saved.empty());
    EXPECT_EQ (saved, first->saveState());

    auto second = newInstance();
    ASSERT_NE (second, nullptr);
    ASSERT_TRUE (second->loadState (saved, 5));
    EXPECT_EQ (second->saveState (3), saved);
    for (const auto& [name, value] : stateSettings)
        EXPECT_EQ (second->paramValue (second->paramIdByName (name)), value) << name;

    // The processor in this program, with the same settings.
    VrakProcessor processor ({});
    applyNormalised (processor, stateSettingsNormalised);
    juce::MemoryBlock own;
    processor.getStateInformation (own);
    EXPECT_EQ (blockOf (saved), own);

    // The VST3 component's state starts with the same block; JUCE's VST3 client appends a
    // trailer of its own (its bypass flag), which the processor's reading ignores.
    auto vst3 = loadVst3 (48000.0, 512);
    ASSERT_NE (vst3, nullptr);
    applyNormalised (*vst3, stateSettingsNormalised);
    const auto componentState = vst3ComponentState (*vst3);
    ASSERT_GE (componentState.getSize(), saved.size());
    EXPECT_EQ (juce::MemoryBlock (componentState.getData(), saved.size()), blockOf (saved));
    std::cout << "clap state " << saved.size() << " bytes; vst3 component state " << componentState.getSize()
              << " bytes, the same " << saved.size() << " bytes first" << std::endl;

    // Interchangeable: the VST3's state loads into the CLAP, and the CLAP's into the VST3.
    auto fromVst3 = newInstance();
    ASSERT_NE (fromVst3, nullptr);
    ASSERT_TRUE (fromVst3->loadState (bytesOf (componentState), 11));
    EXPECT_EQ (fromVst3->saveState(), saved);

    auto vst3FromClap = loadVst3 (48000.0, 512);
    ASSERT_NE (vst3FromClap, nullptr);
    const auto hostState = vst3HostStateFor (blockOf (saved));
    vst3FromClap->setStateInformation (hostState.getData(), (int) hostState.getSize());
    for (auto* parameter : vst3FromClap->getParameters())
    {
        if (auto it = stateSettingsNormalised.find (parameter->getName (100).toStdString()); it != stateSettingsNormalised.end())
        {
            EXPECT_EQ (parameter->getValue(), it->second) << it->first;
        }
    }
    EXPECT_EQ (juce::MemoryBlock (vst3ComponentState (*vst3FromClap).getData(), saved.size()), blockOf (saved));
}

TEST (ClapHost, FactoryPresetsLoadAsStates)
{
    const auto presets = readFactoryPresets();
    ASSERT_FALSE (presets.empty());

    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name.toStdString());
        ASSERT_TRUE (instance->loadState (bytesOf (preset.state), 64));

        // The processor in this program restores the same block and saves the same bytes.
        VrakProcessor processor ({});
        processor.setStateInformation (preset.state.getData(), (int) preset.state.getSize());
        juce::MemoryBlock own;
        processor.getStateInformation (own);
        EXPECT_EQ (blockOf (instance->saveState()), own);
    }
}

namespace
{
    juce::MemoryBlock containerOf (const std::string& xmlText)
    {
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.size());
        out.write (xmlText.data(), xmlText.size());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    std::vector<uint8_t> validBlock()
    {
        VrakProcessor processor ({});
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return bytesOf (block);
    }
}

// A block that is not ours, truncated or garbage is refused, and the plug-in stays as it was.
TEST (ClapHost, StateBlocksThatAreNotOursAreRefusedAndChangeNothing)
{
    const auto valid = validBlock();
    const std::string info = "<InformationGroups><Group name=\"Information\"><Parameter id=\"presetName\" value=\"X\"/></Group></InformationGroups>";
    const std::string state = "<state><PARAM id=\"distortionInGain\" value=\"5\"/></state>";

    std::vector<uint8_t> garbage (300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = (uint8_t) ((i * 2654435761u) >> 13);

    auto wrongMagic = valid;
    wrongMagic[0] ^= 0xff;
    auto zeroLength = valid;
    std::fill (zeroLength.begin() + 4, zeroLength.begin() + 8, 0);
    auto negativeLength = valid;
    negativeLength[7] = 0x80;

    const std::vector<std::pair<const char*, std::vector<uint8_t>>> refused {
        { "empty", {} },
        { "one byte", { 0x56 } },
        { "header only", std::vector<uint8_t> (valid.begin(), valid.begin() + 8) },
        { "wrong magic", wrongMagic },
        { "stored length 0", zeroLength },
        { "negative stored length", negativeLength },
        { "truncated to half", std::vector<uint8_t> (valid.begin(), valid.begin() + (long) valid.size() / 2) },
        { "truncated by one byte of text", std::vector<uint8_t> (valid.begin(), valid.end() - 3) },
        { "garbage", garbage },
        { "text, not a container", bytesOf (juce::MemoryBlock (valid.data() + 8, valid.size() - 9)) },
        { "another root", bytesOf (containerOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OTHER>" + state + info + "</OTHER>")) },
        { "no information part", bytesOf (containerOf ("<VRAK>" + state + "</VRAK>")) },
        { "no parameter state", bytesOf (containerOf ("<VRAK>" + info + "</VRAK>")) },
        { "unclosed element", bytesOf (containerOf ("<VRAK>" + state + info)) },
        { "document type declaration", bytesOf (containerOf ("<!DOCTYPE VRAK [<!ENTITY a \"b\">]><VRAK>" + state + info + "</VRAK>")) },
        { "a VST3 host's project state", bytesOf (vst3HostStateFor (blockOf (valid))) },
    };

    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    flushSettings (*instance, eventsFor (*instance, stateSettings));
    const auto before = instance->saveState();

    for (const auto& [name, block] : refused)
    {
        for (const size_t chunk : { (size_t) 1, (size_t) 4096 })
        {
            SCOPED_TRACE (std::string (name) + ", reads of " + std::to_string (chunk));
            EXPECT_FALSE (instance->loadState (block, chunk));
            EXPECT_EQ (instance->saveState(), before);
        }
    }

    // The same text with everything it needs is taken (the table's blocks fail for their own
    // reason, not for the way they were made).
    EXPECT_TRUE (instance->loadState (bytesOf (containerOf ("<VRAK>" + state + info + "</VRAK>"))));
    EXPECT_EQ (instance->paramValue (instance->paramIdByName ("Drive")), 5.0);
}

// The state fuzzer's seeds: the CLAP takes exactly the blocks the processor takes, and ends in
// the same state.
TEST (ClapHost, StateFuzzerSeedsAreTakenAsTheProcessorTakesThem)
{
    const auto seeds = juce::File (VRAK_STATE_SEED_FOLDER).findChildFiles (juce::File::findFiles, false, "*.bin");
    ASSERT_FALSE (seeds.isEmpty()) << VRAK_STATE_SEED_FOLDER;

    for (const auto& seed : seeds)
    {
        SCOPED_TRACE (seed.getFileName().toStdString());
        juce::MemoryBlock block;
        ASSERT_TRUE (seed.loadFileAsData (block));

        VrakProcessor processor ({});
        applyNormalised (processor, stateSettingsNormalised);
        juce::MemoryBlock processorBefore, processorAfter;
        processor.getStateInformation (processorBefore);
        processor.setStateInformation (block.getData(), (int) block.getSize());
        processor.getStateInformation (processorAfter);
        const bool processorTookIt = processorAfter != processorBefore;

        auto instance = newInstance();
        ASSERT_NE (instance, nullptr);
        flushSettings (*instance, eventsFor (*instance, stateSettings));
        ASSERT_EQ (blockOf (instance->saveState()), processorBefore);

        EXPECT_EQ (instance->loadState (bytesOf (block), 13), processorTookIt);
        EXPECT_EQ (blockOf (instance->saveState()), processorAfter);
    }
}

//==============================================================================
// Events a host should not send: ids the plug-in does not have, values outside the range or
// not numbers at all. None of them harms the sound or the parameters: finite values are
// limited to the range, events for unknown ids and values that are not finite are dropped.
TEST (ClapHost, EventsForUnknownIdsAndValuesOutOfRangeAreHarmless)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    const auto drive = instance->paramIdByName ("Drive");
    const auto subClean = instance->paramIdByName ("Sub Clean");
    ASSERT_NE (drive, CLAP_INVALID_ID);

    struct Case
    {
        const char* name;
        ClapParamEvent event;
        double driveAfter, subCleanAfter;
    };

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] {
        { "unknown id", { 10, 12345u, 30.0, nullptr }, 0.0, 1.0 },
        { "invalid id", { 10, CLAP_INVALID_ID, 30.0, nullptr }, 0.0, 1.0 },
        { "not a number", { 10, drive, nan, nullptr }, 0.0, 1.0 },
        { "above the range", { 10, drive, 1.0e9, nullptr }, 40.0, 1.0 },
        { "below the range", { 10, drive, -1.0e9, nullptr }, 0.0, 1.0 },
        { "infinity", { 10, drive, inf, nullptr }, 0.0, 1.0 },
        { "minus infinity", { 10, subClean, -inf, nullptr }, 0.0, 1.0 },
        { "Sub Clean far above", { 10, subClean, 7.0, nullptr }, 0.0, 2.0 },
    };

    const auto input = testInput (256);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto plugin = newInstance();
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (plugin->activate (48000.0, 256));
        const auto output = renderClap (*plugin, input, 256, { { 0, { c.event } } });

        for (const auto& channel : output)
            for (const auto sample : channel)
                ASSERT_TRUE (std::isfinite (sample));

        EXPECT_EQ (plugin->paramValue (drive), c.driveAfter);
        EXPECT_EQ (plugin->paramValue (subClean), c.subCleanAfter);

        // The same event through the params flush, outside processing.
        plugin->deactivate();
        auto idle = newInstance();
        ASSERT_NE (idle, nullptr);
        flushSettings (*idle, { c.event });
        EXPECT_EQ (idle->paramValue (drive), c.driveAfter);
        EXPECT_EQ (idle->paramValue (subClean), c.subCleanAfter);
    }

    // Questions about ids the plug-in does not have are answered with false.
    const auto* params = instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    double value = 0.0;
    char text[64] {};
    EXPECT_FALSE (params->get_value (instance->plugin, 12345u, &value));
    EXPECT_FALSE (params->value_to_text (instance->plugin, 12345u, 1.0, text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (instance->plugin, 12345u, "1", &value));
}

//==============================================================================
// Activated and deactivated at every common rate, with blocks from 1 to 8192 frames: the output
// stays finite and carries the signal.
TEST (ClapHost, ActivationCyclesAtAllRatesAndBlockSizes)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    flushSettings (*instance, eventsFor (*instance, { { "Drive", 40.0 }, { "Stereo", 50.0 }, { "Bite", 50.0 }, { "Weight", 20.0 } }));

    const auto input = testInput (8192);

    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
        for (const uint32_t maxFrames : { 1u, 64u, 8192u })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, up to " + std::to_string (maxFrames) + " frames");
            ASSERT_TRUE (instance->activate (rate, maxFrames));

            for (const uint32_t frames : { 1u, 7u, 64u, 1000u, 8192u })
            {
                if (frames > maxFrames)
                    continue;

                std::vector<std::vector<float>> output (2, std::vector<float> (frames));
                float energy = 0.0f;

                // Enough calls for the glides to settle: about 0.1 s of audio.
                const auto calls = std::max<uint32_t> (1, std::min<uint32_t> (64, (uint32_t) (rate * 0.1) / frames));
                for (uint32_t call = 0; call < calls; ++call)
                {
                    const float* in[] { input[0].data(), input[1].data() };
                    float* out[] { output[0].data(), output[1].data() };
                    ASSERT_NE (instance->process (in, out, frames), CLAP_PROCESS_ERROR);

                    for (const auto& channel : output)
                        for (const auto sample : channel)
                        {
                            ASSERT_TRUE (std::isfinite (sample)) << frames << "-frame blocks";
                            energy += sample * sample;
                        }
                }

                EXPECT_GT (energy, 0.0f) << frames << "-frame blocks";
            }

            instance->deactivate();
        }
}

//==============================================================================
// The same input and settings through the CLAP and through the VST3 of this build.
TEST (ClapHost, RendersTheSameSamplesAsTheVst3)
{
    constexpr int blockSize = 512;
    constexpr int length = blockSize * 100;
    const auto input = testInput (length);

    // Bite stays 0: its jitter is seeded differently in every instance.
    const Settings settings { { "Stereo", 30.0 }, { "Drive", 30.0 }, { "Bite", 0.0 }, { "Mix", 80.0 }, { "Sub Clean", 0.0 }, { "Weight", 10.0 } };

    auto clap = newInstance();
    ASSERT_NE (clap, nullptr);
    ASSERT_TRUE (clap->activate (48000.0, blockSize));
    const auto clapOutput = renderClap (*clap, input, blockSize, { { 0, eventsFor (*clap, settings) } });

    auto vst3 = loadVst3 (48000.0, blockSize);
    ASSERT_NE (vst3, nullptr);
    vst3->setRateAndBufferSizeDetails (48000.0, blockSize);
    vst3->prepareToPlay (48000.0, blockSize);
    for (auto* parameter : vst3->getParameters())
        if (auto it = settings.find (parameter->getName (100).toStdString()); it != settings.end())
            parameter->setValueNotifyingHost ((float) (it->second / rangeEnd.at (it->first)));

    juce::AudioBuffer<float> buffer (2, length);
    for (int ch = 0; ch < 2; ++ch)
        buffer.copyFrom (ch, 0, input[(size_t) ch].data(), length);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, blockSize);
        vst3->processBlock (view, midi);
    }
    vst3->releaseResources();

    int identical = 0;
    double largestDifference = 0.0, largestChange = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const auto a = clapOutput[(size_t) ch][(size_t) i];
            const auto b = buffer.getSample (ch, i);
            ASSERT_TRUE (std::isfinite (a));
            identical += (a == b) ? 1 : 0;
            largestDifference = std::max (largestDifference, std::abs ((double) a - (double) b));
            largestChange = std::max (largestChange, std::abs ((double) a - (double) input[(size_t) ch][(size_t) i]));
        }

    std::cout << "clap vs vst3: " << 2 * length << " samples, " << identical << " identical, largest difference "
              << largestDifference << std::endl;
    EXPECT_EQ (identical, 2 * length);
    EXPECT_GT (largestChange, 0.05) << "the settings audibly change the signal";

    // For the comparison between platforms (VRAK_HOST_REFERENCE_OUT writes, VRAK_HOST_REFERENCE
    // compares), as the VST3 host test does.
    juce::MemoryOutputStream bytes;
    for (const auto& channel : clapOutput)
        for (const auto sample : channel)
            bytes.writeFloat (sample);

    if (const auto out = juce::SystemStats::getEnvironmentVariable ("VRAK_HOST_REFERENCE_OUT", {}); out.isNotEmpty())
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (out);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (folder.getChildFile ("clap-output.f32").replaceWithData (bytes.getData(), bytes.getDataSize()));
    }

    if (const auto reference = juce::SystemStats::getEnvironmentVariable ("VRAK_HOST_REFERENCE", {}); reference.isNotEmpty())
    {
        juce::MemoryBlock expected;
        ASSERT_TRUE (juce::File::getCurrentWorkingDirectory().getChildFile (reference).getChildFile ("clap-output.f32").loadFileAsData (expected));
        ASSERT_EQ (expected.getSize(), bytes.getDataSize());
        juce::MemoryInputStream want (expected, false);
        int same = 0;
        double largest = 0.0;
        for (const auto& channel : clapOutput)
            for (const auto sample : channel)
            {
                const auto w = want.readFloat();
                same += (w == sample) ? 1 : 0;
                largest = std::max (largest, std::abs ((double) w - (double) sample));
            }
        std::cout << "clap reference comparison: " << 2 * length << " samples, " << same << " identical, largest difference " << largest << std::endl;
        EXPECT_LE (largest, 1.0e-6);
    }
}

// A bounce through the CLAP gives exactly what vrak-render writes for the same file and settings,
// from the first sample on, whether the host sets the values before activating, restores a saved
// state between activating and the first block, or sends them as events with the first block.
TEST (ClapHost, RendersWhatTheRendererWritesFromTheFirstSample)
{
#ifndef VRAK_RENDER_PATH
    GTEST_SKIP() << "built without the tools (VRAK_BUILD_TOOLS off)";
#else
    constexpr int blockSize = 512;
    constexpr int length = blockSize * 20;
    const auto input = testInput (length);
    const Settings settings { { "Stereo", 30.0 }, { "Drive", 30.0 }, { "Bite", 0.0 }, { "Mix", 80.0 }, { "Sub Clean", 0.0 }, { "Weight", 10.0 } };

    const TemporaryFolder temporary;
    const auto& folder = temporary.get();
    ASSERT_TRUE (folder.isDirectory());

    {
        juce::AudioBuffer<float> audio (2, length);
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, 0, input[(size_t) ch].data(), length);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            folder.getChildFile ("in.wav").createOutputStream().release(), 48000.0, 2, 32, {}, 0));
        ASSERT_NE (writer, nullptr);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, length));
    }

    juce::StringArray command { VRAK_RENDER_PATH, "--float", "--block-size", juce::String (blockSize) };
    for (const auto& [name, value] : settings)
        command.addArray ({ "--" + juce::String (name).toLowerCase().replaceCharacter (' ', '-'), juce::String (value) });
    command.addArray ({ folder.getChildFile ("in.wav").getFullPathName(), "-o", folder.getChildFile ("out.wav").getFullPathName() });

    juce::ChildProcess renderer;
    ASSERT_TRUE (renderer.start (command));
    const auto rendererOutput = renderer.readAllProcessOutput();
    renderer.waitForProcessToFinish (-1);
    ASSERT_EQ (renderer.getExitCode(), 0u) << rendererOutput;

    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (
        folder.getChildFile ("out.wav").createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_TRUE (reader->usesFloatingPointData);
    ASSERT_EQ (reader->lengthInSamples, length);
    juce::AudioBuffer<float> rendered (2, length);
    ASSERT_TRUE (reader->read (&rendered, 0, length, 0, true, true));

    std::vector<uint8_t> savedState;
    {
        auto source = newInstance();
        ASSERT_NE (source, nullptr);
        flushSettings (*source, eventsFor (*source, settings));
        savedState = source->saveState();
    }

    struct Case
    {
        const char* name;
        std::function<void (ClapInstance&)> beforeActivating, afterActivating;
        bool eventsWithTheFirstBlock;
    };

    const Case cases[] = {
        { "values flushed before activating", [&] (ClapInstance& i) { flushSettings (i, eventsFor (i, settings)); }, {}, false },
        { "state loaded after activating", {}, [&] (ClapInstance& i) { EXPECT_TRUE (i.loadState (savedState)); }, false },
        { "events with the first block", {}, {}, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto clap = newInstance();
        ASSERT_NE (clap, nullptr);

        if (c.beforeActivating)
            c.beforeActivating (*clap);

        ASSERT_TRUE (clap->activate (48000.0, blockSize));

        if (c.afterActivating)
            c.afterActivating (*clap);

        std::map<size_t, std::vector<ClapParamEvent>> events;
        if (c.eventsWithTheFirstBlock)
            events[0] = eventsFor (*clap, settings);

        const auto output = renderClap (*clap, input, blockSize, events);
        int firstDifference = -1;

        for (int i = 0; i < length && firstDifference < 0; ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (output[(size_t) ch][(size_t) i] != rendered.getSample (ch, i))
                    firstDifference = i;

        EXPECT_EQ (firstDifference, -1) << "the first sample that differs";
    }
#endif
}
