#pragma once

#include "OfflineRender.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Renders several files at the same time: a pool of worker threads, each taking the next file
// that nobody has taken yet and rendering it from start to end with a processor of its own. Each
// file is rendered exactly as alone (its own processor, the same settings, the same blocks), so
// the results do not depend on how many workers there are.
namespace RenderBatch
{
    struct Job
    {
        juce::File input, output;
        juce::int64 numSamples = 0; // the input's length, for the progress
    };

    struct Outcome
    {
        RenderResult result;
        double sampleRate = 0.0;
    };

    struct Settings
    {
        const RenderOptions& options;
        const juce::MemoryBlock* preset = nullptr; // applied before the options' controls
        int numWorkers = 1;
        std::atomic<bool>* stop = nullptr;                                  // set from outside to stop every render
        std::function<void (juce::int64 done, juce::int64 total)> progress; // on the calling thread
        std::function<RenderObserver*(size_t job)> observerFor;             // called on the job's worker
    };

    // The number of workers for `numJobs` files: the option's value, or one per processor core,
    // and never more than there are files.
    int workersFor (const RenderOptions& options, int numJobs);

    struct Result
    {
        std::vector<Outcome> outcomes; // one per job, in the jobs' order
        int failedJob = -1;            // the job whose error to report, or -1 when all succeeded
    };

    // Renders every job and waits for all of them, reporting progress every tenth of a second
    // meanwhile. The first render that fails stops the others (each leaves no file behind) and
    // is the one reported; when the renders were stopped from outside, the first stopped one is.
    Result render (const std::vector<Job>& jobs, const Settings& settings);
}
