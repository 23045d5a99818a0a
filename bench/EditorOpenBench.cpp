// The cost of a window: opening and closing the plug-in's editor for a prepared processor, as a
// host does each time the user opens it, and decoding the background picture alone, which is
// most of it. Needs only JUCE's message machinery (BenchMain); the editor is never put on the
// desktop, so no display is needed.
#include "processor/VrakAudioProcessor.h"

#include "BinaryData.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <memory>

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

    void editorOpenAndClose (benchmark::State& state)
    {
        TemporaryHome home;
        VrakAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);

        for (auto _ : state)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            benchmark::DoNotOptimize (editor.get());
        }
    }

    void editorBackgroundDecode (benchmark::State& state)
    {
        juce::PNGImageFormat format;

        for (auto _ : state)
        {
            juce::MemoryInputStream stream (BinaryData::bg_png, (size_t) BinaryData::bg_pngSize, false);
            auto image = format.decodeImage (stream);
            benchmark::DoNotOptimize (image.getPixelData());
        }
    }
}

// CPU milliseconds per opening, counted over the whole process: the editor's work runs on this
// (the message) thread, but the figure would also include any helper thread the framework starts.
BENCHMARK (editorOpenAndClose)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK (editorBackgroundDecode)->Unit (benchmark::kMillisecond)->MeasureProcessCPUTime();
