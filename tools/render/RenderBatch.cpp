/*
 * Runs a batch of render jobs on a pool of threads. Each worker claims the next job index from a
 * shared atomic counter, renders that job with its own format manager and processor, and stores
 * the outcome in the slot for that index, so the results stay in job order. A ProgressCounter
 * wraps each job's observer and publishes its samples done into a per-job atomic. Meanwhile the
 * calling thread waits on a condition variable for the count of running workers to reach zero,
 * summing and reporting progress every 100 ms. The workers are then joined and the results
 * returned.
 */
#include "RenderBatch.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
    // Keeps the samples done of one job where the calling thread can read them, and passes every
    // callback on to the job's own observer, if any.
    struct ProgressCounter : RenderObserver
    {
        // Points at this job's slot in render's done vector; progress writes through it, so render
        // sets it before each render starts.
        std::atomic<juce::int64>* done = nullptr;
        RenderObserver* next = nullptr;

        void renderStarted (double rate, juce::int64 total) override
        {
            if (next != nullptr)
                next->renderStarted (rate, total);
        }

        void blockRendered (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out, int n) override
        {
            if (next != nullptr)
                next->blockRendered (in, out, n);
        }

        void progress (juce::int64 samplesDone, juce::int64 totalSamples) override
        {
            // Relaxed ordering is enough: the reader only sums approximate progress and needs no
            // ordering with any other data.
            done->store (samplesDone, std::memory_order_relaxed);

            if (next != nullptr)
                next->progress (samplesDone, totalSamples);
        }

        juce::String renderFinished() override
        {
            return next != nullptr ? next->renderFinished() : juce::String();
        }
    };
}

// For example, jobs 0 on an 8-core machine with 3 files gives 3 workers, and jobs 4 with 0 files
// gives 1.
int RenderBatch::workersFor (const RenderOptions& options, int numJobs)
{
    const auto wanted = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
    return juce::jlimit (1, juce::jmax (1, numJobs), wanted);
}

int RenderBatch::Result::numWritten() const
{
    return (int) std::count_if (outcomes.begin(), outcomes.end(), [] (const Outcome& o) { return o.written; });
}

RenderBatch::Result RenderBatch::render (const std::vector<Job>& jobs, const Settings& settings)
{
    Result result;
    // Sized up front, so each worker writes only its own element and outcomes needs no lock.
    result.outcomes.resize (jobs.size());

    std::atomic<size_t> nextJob { 0 };
    int running = 0; // workers not yet finished, under `finishedLock`
    std::mutex finishedLock;
    std::condition_variable finished;
    // One counter per job, starting at zero, so jobs not yet started add nothing to the sum.
    std::vector<std::atomic<juce::int64>> done (jobs.size());

    const auto stopped = [&] { return settings.stop != nullptr && settings.stop->load(); };

    const auto work = [&] {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();

        // nextJob++ hands out each index once across all threads; an index past the end, or a stop
        // checked before each new job, ends this worker.
        for (auto index = nextJob++; index < jobs.size() && ! stopped(); index = nextJob++)
        {
            const auto& job = jobs[index];
            auto& outcome = result.outcomes[index];

            // openInput writes any error straight into the outcome, and a null reader skips the
            // render.
            auto reader = OfflineRender::openInput (formats, job.input, outcome.result.error);

            if (reader != nullptr)
            {
                outcome.sampleRate = reader->sampleRate;
                // A fresh processor for each job keeps jobs from sharing state, so each renders as
                // if alone.
                VrakProcessor processor ({});
                outcome.result.error = OfflineRender::applySettings (processor, settings.preset, settings.options);

                if (outcome.result.error.isEmpty())
                {
                    ProgressCounter counter;
                    counter.done = &done[index];
                    // observerFor is called here on the worker thread; when it is empty, the
                    // counter has no downstream observer.
                    counter.next = settings.observerFor ? settings.observerFor (index) : nullptr;
                    // renderFile's result replaces the whole RenderResult; the earlier error
                    // fields were empty to get here.
                    outcome.result = OfflineRender::renderFile (processor, *reader, job.output, settings.options.blockSize,
                                                                settings.options.sampleFormat, &counter, settings.stop);
                }
            }

            // written depends only on the final error, which covers open, settings and render
            // failures alike.
            outcome.written = outcome.result.error.isEmpty();
        }

        {
            const std::lock_guard<std::mutex> lock (finishedLock);
            --running;
        }

        // The waiting thread checks running under the lock, so notifying after releasing the lock
        // is enough.
        finished.notify_all();
    };

    // The same clamp as workersFor, applied to settings.numWorkers: at least one worker and at
    // most one per job.
    const auto numWorkers = juce::jlimit (1, juce::jmax (1, (int) jobs.size()), settings.numWorkers);
    std::vector<std::thread> workers;

    // Set before any thread starts, so no worker's decrement can come before the count is in
    // place.
    running = numWorkers;

    for (int w = 0; w < numWorkers; ++w)
        workers.emplace_back (work);

    juce::int64 total = 0;

    // The total comes from each Job's numSamples rather than from the readers, so it is known
    // before any file opens.
    for (const auto& job : jobs)
        total += job.numSamples;

    // Every tenth of a second until the last file is done, the progress is reported.
    for (;;)
    {
        bool allFinished = false;

        {
            std::unique_lock<std::mutex> lock (finishedLock);
            // wait_for returns as soon as running reaches zero, and otherwise after 100 ms with
            // the predicate's value.
            allFinished = finished.wait_for (lock, std::chrono::milliseconds (100), [&] { return running == 0; });
        }

        // Progress is reported once more after the last worker finishes, because the break comes
        // after this report.
        if (settings.progress)
        {
            juce::int64 sum = 0;

            for (const auto& d : done)
                sum += d.load (std::memory_order_relaxed);

            settings.progress (sum, total);
        }

        if (allFinished)
            break;
    }

    // Every worker has already decremented running, so these joins only wait for the threads to
    // exit.
    for (auto& worker : workers)
        worker.join();

    return result;
}
