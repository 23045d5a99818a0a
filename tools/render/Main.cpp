// vrak-render: runs the VRAK processor offline over audio files. See renderHelpText().

#include "OfflineRender.h"
#include "RenderBatch.h"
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
    enum ExitCode
    {
        success = 0,
        badCommandLine = 1,
        failedFile = 2,
        interrupted = 130
    };

    // Set from the signal handler; each render stops at its next block and removes its
    // temporary file, so an interrupted render leaves nothing behind. Files already finished stay.
    std::atomic<bool> stopRequested { false };
    static_assert (std::atomic<bool>::is_always_lock_free);

    extern "C"
    {
        static void requestStop (int)
        {
            stopRequested = true;
        }
    }

    void printError (const juce::String& message)
    {
        std::fprintf (stderr, "vrak-render: error: %s\n", message.toRawUTF8());
    }

    void printWarning (const juce::String& message)
    {
        std::fprintf (stderr, "vrak-render: warning: %s\n", message.toRawUTF8());
    }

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
        std::vector<RenderBatch::Job> jobs;

        for (const auto& input : options.inputs)
        {
            juce::String error;
            const auto reader = OfflineRender::openInput (formats, input, error);

            if (reader == nullptr)
            {
                printError (error);
                return failedFile;
            }

            jobs.push_back ({ input, options.outputFileFor (input), reader->lengthInSamples });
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

        // A folder this run created stays only if it holds something.
        const auto removeFolderIfUnused = [&] {
            if (createdFolder && options.output.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) == 0)
                options.output.deleteRecursively();
        };

        // Every input on a worker of its own, as many at a time as there are cores (or --jobs),
        // with one progress line for them all.
        const auto numWorkers = RenderBatch::workersFor (options, (int) jobs.size());
        std::unique_ptr<TerminalProgress> progress;
        std::unique_ptr<RenderPlot> plot;

        if (showProgress)
            progress = std::make_unique<TerminalProgress> (stderr, jobs.size() == 1 ? options.inputs[0].getFileName()
                                                                                    : juce::String ((int) jobs.size()) + " files");

        if (options.plot.has_value())
        {
            // One input only. The plot is written as soon as the render's samples are complete,
            // before its WAV replaces anything: if the plot cannot be written, neither file is.
            // The caption describes the settings as a processor set up like the render's shows them.
            VrakProcessor described ({});
            OfflineRender::applySettings (described, options.preset.has_value() ? &preset : nullptr, options);
            plot = std::make_unique<RenderPlot>();
            plot->writeWhenFinished (*options.plot,
                                     options.inputs[0].getFileName() + juce::String::fromUTF8 ("  \xe2\x86\x92  VRAK"),
                                     OfflineRender::describeSettings (described), OfflineRender::crossoverHz (described));
        }

        RenderBatch::Settings settings { options, options.preset.has_value() ? &preset : nullptr, numWorkers, &stopRequested,
                                         [&] (juce::int64 done, juce::int64 total) {
                                             if (progress != nullptr)
                                                 progress->progress (done, total);
                                         },
                                         [&] (size_t) -> RenderObserver* { return plot.get(); } };
        const auto batch = RenderBatch::render (jobs, settings);
        progress.reset();

        // A plot whose WAV could not be put in place after all belongs to no render.
        if (plot != nullptr && plot->hasWrittenFile() && ! batch.outcomes[0].written)
            options.plot->deleteFile();

        // Each file is independent: a failed one is reported and the others are kept. Every
        // failure is one line; a batch then also lists what was written.
        for (size_t index = 0; index < jobs.size(); ++index)
        {
            const auto& outcome = batch.outcomes[index];

            if (! outcome.written && outcome.result.error.isNotEmpty())
                printError (outcome.result.error);
        }

        for (size_t index = 0; index < jobs.size(); ++index)
        {
            const auto& job = jobs[index];
            const auto& outcome = batch.outcomes[index];

            if (! outcome.written)
                continue;

            if (outcome.result.clipped)
                printWarning (job.output.getFullPathName() + ": peaks at " + decibels (outcome.result.outputPeak)
                              + " and is clipped in 24-bit; --float keeps the peaks");

            if (showSummary)
                std::printf ("%s -> %s (%.1f s, %d Hz, peak %s)\n", job.input.getFileName().toRawUTF8(),
                             job.output.getFullPathName().toRawUTF8(), outcome.result.seconds,
                             (int) outcome.sampleRate, decibels (outcome.result.outputPeak).toRawUTF8());
        }

        const auto numWritten = batch.numWritten();

        if (numWritten == (int) jobs.size())
        {
            if (showSummary && options.plot.has_value())
                std::printf ("plot -> %s\n", options.plot->getFullPathName().toRawUTF8());

            return success;
        }

        if (jobs.size() > 1)
        {
            for (size_t index = 0; index < jobs.size(); ++index)
                if (batch.outcomes[index].written)
                    std::fprintf (stderr, "vrak-render: written: %s\n", jobs[index].output.getFullPathName().toRawUTF8());

            std::fprintf (stderr, "vrak-render: %d of %d files written\n", numWritten, (int) jobs.size());
        }

        removeFolderIfUnused();
        return stopRequested ? interrupted : failedFile;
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
