#include "BenchCounters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

// The built VRAK VST3 bundle and two distortion plug-ins found on Linux systems, each loaded
// through JUCE's own plug-in hosting and run on the same stereo noise at 48 kHz. A peer that is
// not installed is skipped with a message naming its Debian package.
//
// VRAK runs with its default settings, with every published control at its maximum, and idle
// (digital silence after its tails have died away); the peers with their default settings. After
// the run the figures are printed as ratios to Calf Saturator's (to stderr, so that a JSON report
// on stdout stays readable by tools).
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

    enum Plugin
    {
        vrak,
        calf,
        guitarix
    };
    enum Settings
    {
        defaults,
        maximum,
        idle
    };

    const Candidate candidates[] = {
        { "VRAK (VST3)", VRAK_VST3_PATH, false, "" },
        { "Calf Saturator (LV2)", "http://calf.sourceforge.net/plugins/Saturator", true, "calf-plugins" },
        { "Guitarix multiband distortion (LV2)", "http://guitarix.sourceforge.net/plugins/gx_mbdistortion_#_mbdistortion_", true, "guitarix-lv2" },
    };

    // VRAK_BENCH_VST3 names another VRAK bundle to measure (an earlier build, say) in its place.
    juce::String identifierFor (const Candidate& candidate)
    {
        if (&candidate == &candidates[vrak])
            if (const auto* other = std::getenv ("VRAK_BENCH_VST3"); other != nullptr && *other != 0)
                return other;

        return candidate.identifier;
    }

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
        vst3.findAllTypesForFile (found, identifierFor (candidate));

        if (found.isEmpty())
            return nullptr;

        return vst3.createInstanceFromDescription (*found[0], rate, blockSize, error);
    }

    void fillNoise (juce::AudioBuffer<float>& buffer)
    {
        juce::Random random (1);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    }

    // Arguments: plugin, block size, settings.
    void hostedPlugin (benchmark::State& state)
    {
        const auto& candidate = candidates[state.range (0)];
        const auto blockSize = (int) state.range (1);
        const auto settings = (Settings) state.range (2);
        juce::String error;
        auto plugin = load (candidate, blockSize, error);

        if (plugin == nullptr)
        {
            state.SkipWithError ((juce::String (candidate.name) + " is not installed (Debian package "
                                  + candidate.package + ")" + (error.isEmpty() ? "" : ": " + error))
                                     .toRawUTF8());
            return;
        }

        plugin->enableAllBuses();
        plugin->setPlayConfigDetails (2, 2, rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);

        if (settings == maximum)
            for (auto* parameter : plugin->getParameters())
                if (parameter != plugin->getBypassParameter())
                    parameter->setValueNotifyingHost (1.0f);

        juce::AudioBuffer<float> input (juce::jmax (2, plugin->getTotalNumInputChannels()), blockSize);
        juce::AudioBuffer<float> buffer (juce::jmax (input.getNumChannels(), plugin->getTotalNumOutputChannels()), blockSize);
        fillNoise (input);

        juce::MidiBuffer midi;
        const auto process = [&] {
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, input, ch, 0, blockSize);
            plugin->processBlock (buffer, midi);
        };

        for (int warm = 0; warm < 200; ++warm) // let the 0.05 s ramps settle
            process();

        if (settings == idle)
        {
            // Two seconds of silence: every tail has died away long before.
            input.clear();

            for (int done = 0; done < 2 * (int) rate; done += blockSize)
                process();
        }

        for (auto _ : state)
        {
            process();
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        plugin->releaseResources();
        addAudioCounters (state, blockSize, rate);
        state.SetLabel (juce::String (candidate.name).toStdString() + (settings == maximum ? ", every control at maximum" : settings == idle ? ", idle"
                                                                                                                                             : ""));
    }

    //==============================================================================
    // Shows every report through the reporter the command line asks for, and keeps each
    // benchmark's ns/sample (the median of the repetitions, or of the runs) for the ratios.
    class RatioReporter : public benchmark::BenchmarkReporter
    {
    public:
        RatioReporter() : display (benchmark::CreateDefaultDisplayReporter()) {}

        bool ReportContext (const Context& context) override { return display->ReportContext (context); }
        void Finalize() override { display->Finalize(); }

        void ReportRuns (const std::vector<Run>& runs) override
        {
            display->ReportRuns (runs);

            for (const auto& run : runs)
            {
                const auto counter = run.counters.find ("ns/sample");

                if (run.error_occurred || counter == run.counters.end())
                    continue;

                auto& figures = results[run.run_name.str()];

                if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                    figures.median = counter->second.value;
                else if (run.run_type == Run::RT_Iteration)
                    figures.runs.push_back (counter->second.value);
            }
        }

        void printRatios (std::FILE* out) const
        {
            std::fprintf (out, "\nns per stereo sample (medians), as ratios to Calf Saturator at its defaults from the same run:\n");
            std::fprintf (out, "%-6s %-16s %-20s %-28s %-8s %-16s\n", "block", "VRAK defaults", "VRAK all at maximum",
                          "VRAK idle", "Calf", "Guitarix");

            for (const int block : { 64, 512 })
            {
                const auto calfFigure = figure (calf, block, defaults);
                const auto vrakDefaults = figure (vrak, block, defaults);
                const auto vrakIdle = figure (vrak, block, idle);
                char idleCell[64] = "-";

                if (vrakIdle > 0.0 && vrakDefaults > 0.0)
                    std::snprintf (idleCell, sizeof (idleCell), "%.2f (%.1f%% of defaults)", vrakIdle, 100.0 * vrakIdle / vrakDefaults);

                std::fprintf (out, "%-6d %-16s %-20s %-28s %-8s %-16s\n", block, cell (vrakDefaults, calfFigure).c_str(),
                              cell (figure (vrak, block, maximum), calfFigure).c_str(), idleCell, cell (calfFigure, 0.0).c_str(),
                              cell (figure (guitarix, block, defaults), calfFigure).c_str());
            }
        }

    private:
        struct Figures
        {
            double median = 0.0;
            std::vector<double> runs;
        };

        // The figure for plugin p, block b, settings s, or 0 when it was not measured.
        double figure (int plugin, int block, int settings) const
        {
            const auto name = "hostedPlugin/plugin:" + std::to_string (plugin) + "/block:" + std::to_string (block)
                              + "/settings:" + std::to_string (settings);
            const auto found = results.find (name);

            if (found == results.end())
                return 0.0;

            if (found->second.median > 0.0)
                return found->second.median;

            auto runs = found->second.runs;

            if (runs.empty())
                return 0.0;

            std::sort (runs.begin(), runs.end());
            return runs[runs.size() / 2];
        }

        // "x (r x)" with the ratio to the reference, "x" without one, "-" when not measured.
        static std::string cell (double x, double reference)
        {
            char text[64] = "-";

            if (x > 0.0 && reference > 0.0)
                std::snprintf (text, sizeof (text), "%.1f (%.2fx)", x, x / reference);
            else if (x > 0.0)
                std::snprintf (text, sizeof (text), "%.1f", x);

            return text;
        }

        std::unique_ptr<benchmark::BenchmarkReporter> display;
        std::map<std::string, Figures> results;
    };
}

BENCHMARK (hostedPlugin)
    ->ArgNames ({ "plugin", "block", "settings" })
    ->Apply ([] (benchmark::internal::Benchmark* b) {
        for (const int block : { 64, 512 })
        {
            for (const int settings : { defaults, maximum, idle })
                b->Args ({ vrak, block, settings });

            b->Args ({ calf, block, defaults });
            b->Args ({ guitarix, block, defaults });
        }
    });

// The plug-in hosting needs JUCE's message machinery to exist.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    reporter.printRatios (stderr);
    benchmark::Shutdown();
    return 0;
}
