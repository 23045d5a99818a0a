// The cost of a window: opening the plug-in's editor for a prepared processor and painting it
// once, as a host does each time the user opens it; repainting it after a knob moved; and the
// resident memory an open editor adds. At scale 1 (600 x 800) and scale 2 (1200 x 1600). Needs
// only JUCE's message machinery (BenchMain); the editor is painted into an image and never put
// on the desktop, so no display is needed.
#include "editor/EditorArtwork.h"
#include "editor/VrakEditor.h"
#include "processor/VrakAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

#if JUCE_LINUX
#include <malloc.h>
#include <unistd.h>
#endif

namespace
{
    // Every editor scans the preset folders and creates the per-user one; while the benchmark
    // runs, HOME (where the framework finds the user's folders) is a temporary folder.
    class TemporaryHome
    {
    public:
        TemporaryHome()
        {
            if (const char* home = std::getenv ("HOME"))
                previous = home;

            (void) folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~TemporaryHome()
        {
            if (previous.isNotEmpty())
                ::setenv ("HOME", previous.toRawUTF8(), 1);
            else
                ::unsetenv ("HOME");

            (void) folder.deleteRecursively();
        }

    private:
        juce::String previous;
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("vrak-bench-home-", "", false) };
    };

    // A processor prepared as a host prepares it, in a temporary HOME.
    struct PreparedProcessor
    {
        PreparedProcessor()
        {
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
        }

        TemporaryHome home;
        VrakAudioProcessor processor;
    };

    // Opens the editor at the given scale (1 or 2) and paints it whole into `target`, as the
    // host's first paint of a new window does.
    std::unique_ptr<juce::AudioProcessorEditor> openAndPaint (VrakAudioProcessor& processor, int scale,
                                                              juce::Image& target)
    {
        VrakEditor::setScaleState ({});
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        editor->setSize (600 * scale, 800 * scale);

        juce::Graphics g (target);
        editor->paintEntireComponent (g, true);
        return editor;
    }

    juce::Image targetFor (int scale)
    {
        return juce::Image (juce::Image::ARGB, 600 * scale, 800 * scale, true);
    }

    // The first opening in a process: the artwork the editors share is dropped before each one.
    void editorFirstOpen (benchmark::State& state)
    {
        PreparedProcessor prepared;
        const auto scale = (int) state.range (0);
        auto target = targetFor (scale);

        for (auto _ : state)
        {
            EditorArtwork::deleteInstance();
            auto editor = openAndPaint (prepared.processor, scale, target);
            benchmark::DoNotOptimize (editor.get());
            editor.reset();
        }
    }

    // Every later opening: the same instance's editor closed and opened again.
    void editorLaterOpen (benchmark::State& state)
    {
        PreparedProcessor prepared;
        const auto scale = (int) state.range (0);
        auto target = targetFor (scale);
        openAndPaint (prepared.processor, scale, target).reset();

        for (auto _ : state)
        {
            auto editor = openAndPaint (prepared.processor, scale, target);
            benchmark::DoNotOptimize (editor.get());
            editor.reset();
        }
    }

    // A whole repaint after the Mix knob moved.
    void editorRepaintAfterKnobMove (benchmark::State& state)
    {
        PreparedProcessor prepared;
        const auto scale = (int) state.range (0);
        auto target = targetFor (scale);
        auto editor = openAndPaint (prepared.processor, scale, target);
        auto& mix = dynamic_cast<VrakEditor&> (*editor).content.multiBandControls.mixKnob.slider;
        double value = 0.0;

        for (auto _ : state)
        {
            value = value > 50.0 ? 10.0 : value + 7.0;
            mix.setValue (value, juce::sendNotificationSync);

            juce::Graphics g (target);
            editor->paintEntireComponent (g, true);
            benchmark::DoNotOptimize (target.getPixelData());
        }

        editor.reset();
    }

#if JUCE_LINUX
    double residentMiB()
    {
        long pages = 0, resident = 0;

        if (auto* file = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (file, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (file);
        }

        return (double) resident * (double) ::sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
    }

    // The resident memory one open editor adds, the first in the process (shared artwork
    // included). glibc's allocator is told to give large blocks straight back to the system, so
    // that what earlier benchmarks freed does not hide the figure.
    void editorResidentMemory (benchmark::State& state)
    {
        ::mallopt (M_MMAP_THRESHOLD, 64 * 1024);
        ::mallopt (M_TRIM_THRESHOLD, 64 * 1024);

        PreparedProcessor prepared;
        const auto scale = (int) state.range (0);
        double added = 0.0;

        for (auto _ : state)
        {
            state.PauseTiming();
            EditorArtwork::deleteInstance();
            ::malloc_trim (0);
            // The painted target is the host's window buffer, not the editor's.
            auto target = targetFor (scale);
            const auto before = residentMiB();
            state.ResumeTiming();

            auto editor = openAndPaint (prepared.processor, scale, target);
            added = residentMiB() - before;
            editor.reset();
        }

        state.counters["MiB"] = added;
    }
#endif
}

// CPU milliseconds per opening, counted over the whole process: the editor's work runs on this
// (the message) thread, but the figure would also include any helper thread the framework starts.
BENCHMARK (editorFirstOpen)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (editorLaterOpen)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (editorRepaintAfterKnobMove)->ArgName ("scale")->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
#if JUCE_LINUX
BENCHMARK (editorResidentMemory)->ArgName ("scale")->Arg (1)->Arg (2)->Iterations (1)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
#endif
