// vrak-render: runs the VRAK processor offline over audio files. See renderHelpText().

#include "OfflineRender.h"
#include "RenderOptions.h"
#include "RenderPlot.h"
#include "TerminalProgress.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
    enum ExitCode { success = 0, badCommandLine = 1, failedFile = 2, interrupted = 130 };

    // Set from the signal handler; the render loop stops at the next block and removes its
    // temporary file, so an interrupted render leaves nothing behind.
    std::atomic<bool> stopRequested { false };
    static_assert (std::atomic<bool>::is_always_lock_free);

    extern "C" void requestStop (int)
    {
        stopRequested = true;
    }

    void printError (const juce::String& message)
    {
        std::fprintf (stderr, "vrak-render: error: %s\n", message.toRawUTF8());
    }

    void printWarning (const juce::String& message)
    {
        std::fprintf (stderr, "vrak-render: warning: %s\n", message.toRawUTF8());
    }

    // Forwards each callback to several observers.
    struct ObserverChain : RenderObserver
    {
        juce::Array<RenderObserver*> observers;

        void renderStarted (double rate, juce::int64 total) override
        {
            for (auto* o : observers) o->renderStarted (rate, total);
        }

        void blockRendered (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int n) override
        {
            for (auto* o : observers) o->blockRendered (in, out, n);
        }

        void progress (juce::int64 done, juce::int64 total) override
        {
            for (auto* o : observers) o->progress (done, total);
        }
    };

    juce::String decibels (float gain)
    {
        if (gain <= 0.0f)
            return "silent";

        const auto db = juce::Decibels::gainToDecibels (gain);
        return (db > 0.0f ? "+" : "") + juce::String (db, 1) + " dBFS";
    }

    int run (const juce::StringArray& arguments)
    {
        const auto parsed = parseRenderOptions (arguments);

        if (parsed.error.isNotEmpty())
        {
            printError (parsed.error);
            return badCommandLine;
        }

        const auto& options = parsed.options;

        if (options.showHelp)
        {
            std::fputs (renderHelpText().toRawUTF8(), stdout);
            return success;
        }

        const bool showProgress = ! options.quiet && isatty (STDERR_FILENO) != 0;
        const bool showSummary = ! options.quiet && isatty (STDOUT_FILENO) != 0;

        // Everything is read and checked before anything is written.
        juce::MemoryBlock preset;

        if (options.preset.has_value())
        {
            if (auto error = OfflineRender::readPresetFile (*options.preset, preset); error.isNotEmpty())
            {
                printError (error);
                return failedFile;
            }

            VrakProcessor probe ({});

            if (auto error = OfflineRender::applySettings (probe, &preset, options); error.isNotEmpty())
            {
                printError (error);
                return failedFile;
            }
        }

        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        // Opened once here to check them all, and again one at a time for rendering, so that a
        // large batch does not hold a file handle per input.
        for (const auto& input : options.inputs)
        {
            juce::String error;

            if (OfflineRender::openInput (formats, input, error) == nullptr)
            {
                printError (error);
                return failedFile;
            }
        }

        if (options.plot.has_value() && ! options.plot->getParentDirectory().isDirectory())
        {
            printError (options.plot->getFullPathName() + ": the folder does not exist");
            return failedFile;
        }

        bool createdFolder = false;

        if (options.outputIsFolder && ! options.output.isDirectory())
        {
            if (! options.output.createDirectory().wasOk())
            {
                printError (options.output.getFullPathName() + ": cannot create the folder");
                return failedFile;
            }

            createdFolder = true;
        }

        auto fail = [&] (const juce::String& message)
        {
            printError (message);

            // Nothing of this run is left behind: a folder it created stays only if it holds earlier results.
            if (createdFolder && options.output.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) == 0)
                options.output.deleteRecursively();

            return stopRequested ? interrupted : failedFile;
        };

        for (const auto& input : options.inputs)
        {
            const auto output = options.outputFileFor (input);
            juce::String openError;
            const auto reader = OfflineRender::openInput (formats, input, openError);

            if (reader == nullptr)
                return fail (openError);

            VrakProcessor processor ({});

            if (auto error = OfflineRender::applySettings (processor, options.preset.has_value() ? &preset : nullptr, options);
                error.isNotEmpty())
                return fail (error);

            ObserverChain observers;
            std::unique_ptr<TerminalProgress> progress;
            std::unique_ptr<RenderPlot> plot;

            if (showProgress)
                observers.observers.add ((progress = std::make_unique<TerminalProgress> (stderr, input.getFileName())).get());

            if (options.plot.has_value())
                observers.observers.add ((plot = std::make_unique<RenderPlot>()).get());

            const auto result = OfflineRender::renderFile (processor, *reader, output, options.blockSize,
                                                           options.sampleFormat, &observers, &stopRequested);
            progress.reset();

            if (result.error.isNotEmpty())
                return fail (result.error);

            if (result.clipped)
                printWarning (output.getFullPathName() + ": peaks at " + decibels (result.outputPeak)
                              + " and is clipped in 24-bit; --float keeps the peaks");

            if (plot != nullptr)
            {
                plot->finish();
                const auto image = plot->draw (input.getFileName() + juce::String::fromUTF8 ("  \xe2\x86\x92  VRAK"),
                                               OfflineRender::describeSettings (processor),
                                               OfflineRender::crossoverHz (processor));

                if (auto error = RenderPlot::writePng (image, *options.plot); error.isNotEmpty())
                    return fail (error);
            }

            if (showSummary)
                std::printf ("%s -> %s (%.1f s, %d Hz, peak %s)\n", input.getFileName().toRawUTF8(),
                             output.getFullPathName().toRawUTF8(), result.seconds,
                             (int) reader->sampleRate, decibels (result.outputPeak).toRawUTF8());
        }

        if (showSummary && options.plot.has_value())
            std::printf ("plot -> %s\n", options.plot->getFullPathName().toRawUTF8());

        return success;
    }
}

int main (int argc, char* argv[])
{
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);
   #ifdef SIGHUP
    std::signal (SIGHUP, requestStop); // a closed terminal (not on Windows)
   #endif

    // The parameter tree runs a timer, which needs the message manager; no window is opened.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return run (arguments);
}
