#pragma once

#include "OfflineRender.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Renders several files at the same time: a pool of worker threads, each taking the next file
// that nobody has taken yet and rendering it from start to end with a processor of its own. Each
// file is rendered exactly as alone (its own processor, the same settings, the same blocks), so
// the results do not depend on how many workers there are, and one file that fails does not
// keep the others from being rendered.
namespace RenderBatch
{
    struct Job
    {
        juce::File input, output;
        juce::int64 numSamples = 0; // the input's length, for the progress
    };

    struct Outcome
    {
        RenderResult result; // an error for a file that failed or was stopped
        double sampleRate = 0.0;
        bool written = false; // the output file is complete; a file not written leaves nothing
    };

    struct Settings
    {
        const RenderOptions& options;
        const juce::MemoryBlock* preset = nullptr; // applied before the options' controls
        int numWorkers = 1;
        const std::atomic<bool>* stop = nullptr;                            // set from outside to stop every render
        std::function<void (juce::int64 done, juce::int64 total)> progress; // on the calling thread
        std::function<RenderObserver*(size_t job)> observerFor;             // called on the job's worker
    };

    // The number of workers for `numJobs` files: the option's value, or one per processor core,
    // and never more than there are files.
    int workersFor (const RenderOptions& options, int numJobs);

    struct Result
    {
        std::vector<Outcome> outcomes; // one per job, in the jobs' order

        int numWritten() const;
    };

    // Renders every job and waits for all of them, reporting progress every tenth of a second
    // meanwhile. A render that fails leaves no file behind and the others go on. A stop from
    // outside ends the running renders at their next block (as failures that leave nothing) and
    // starts no more; files finished before it stay.
    Result render (const std::vector<Job>& jobs, const Settings& settings);
}
