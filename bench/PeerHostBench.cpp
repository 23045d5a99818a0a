#include "BenchCounters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>

// The built VRAK VST3 bundle and two distortion plug-ins found on Linux systems, each loaded
// through JUCE's own plug-in hosting and run on the same stereo noise at 48 kHz. A peer that is
// not installed is skipped with a message naming its Debian package.
namespace
{
    constexpr double rate = 48000.0;

    struct Candidate
    {
        const char* name;
        const char* identifier; // VST3 bundle path or LV2 URI
        bool isLv2;
        const char* package;
    };

    const Candidate candidates[] = {
        { "VRAK (VST3)", VRAK_VST3_PATH, false, "" },
        { "Calf Saturator (LV2)", "http://calf.sourceforge.net/plugins/Saturator", true, "calf-plugins" },
        { "Guitarix multiband distortion (LV2)", "http://guitarix.sourceforge.net/plugins/gx_mbdistortion_#_mbdistortion_", true, "guitarix-lv2" },
    };

    std::unique_ptr<juce::AudioPluginInstance> load (const Candidate& candidate, int blockSize, juce::String& error)
    {
        juce::OwnedArray<juce::PluginDescription> found;

        if (candidate.isLv2)
        {
            static juce::LV2PluginFormat lv2;
            static const bool scanned = [] {
                lv2.searchPathsForPlugins (lv2.getDefaultLocationsToSearch(), true, false);
                return true;
            }();
            juce::ignoreUnused (scanned);
            lv2.findAllTypesForFile (found, candidate.identifier);

            if (found.isEmpty())
                return nullptr;

            return lv2.createInstanceFromDescription (*found[0], rate, blockSize, error);
        }

        juce::VST3PluginFormat vst3;
        vst3.findAllTypesForFile (found, candidate.identifier);

        if (found.isEmpty())
            return nullptr;

        return vst3.createInstanceFromDescription (*found[0], rate, blockSize, error);
    }

    // Arguments: candidate index, block size.
    void hostedPlugin (benchmark::State& state)
    {
        const auto& candidate = candidates[state.range (0)];
        const auto blockSize = (int) state.range (1);
        juce::String error;
        auto plugin = load (candidate, blockSize, error);

        if (plugin == nullptr)
        {
            state.SkipWithError ((juce::String (candidate.name) + " is not installed (Debian package "
                                  + candidate.package + ")" + (error.isEmpty() ? "" : ": " + error)).toRawUTF8());
            return;
        }

        plugin->enableAllBuses();
        plugin->setPlayConfigDetails (2, 2, rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> input (juce::jmax (2, plugin->getTotalNumInputChannels()), blockSize);
        juce::AudioBuffer<float> buffer (juce::jmax (input.getNumChannels(), plugin->getTotalNumOutputChannels()), blockSize);
        juce::Random random (1);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        juce::MidiBuffer midi;
        for (int warm = 0; warm < 200; ++warm) // let the 0.05 s ramps settle
        {
            buffer.makeCopyOf (input, true);
            plugin->processBlock (buffer, midi);
        }

        for (auto _ : state)
        {
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
            plugin->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        plugin->releaseResources();
        addAudioCounters (state, blockSize, rate);
        state.SetLabel (candidate.name);
    }
}

BENCHMARK (hostedPlugin)->ArgNames ({ "plugin", "block" })->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 } });
