#include "support/MessageQueueStep.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// State restores and parameter changes on one thread while another processes blocks. The restore
// never touches the engine itself (it raises the flag and the audio thread applies it), so the
// two threads share only atomics and the parameter tree's own locked state. Build with
// -DVRAK_SANITIZE=thread to have ThreadSanitizer check that claim.
TEST (Threading, StateRestoresWhileProcessing)
{
    PreparedProcessor fixture (48000.0, 128);
    auto& processor = *fixture.processor;

    std::vector<juce::MemoryBlock> states;
    for (int band = 0; band < 3; ++band)
    {
        VrakProcessor source ({});
        PreparedProcessor::set (*source.multiBandParameters.multiBandFreq, (float) band);
        PreparedProcessor::set (*source.multiBandParameters.distortionInGain, 10.0f * (float) band);
        source.changeProgramName (0, "State " + juce::String (band));
        juce::MemoryBlock block;
        source.getStateInformation (block);
        states.push_back (block);
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    bool finite = true;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (running.load())
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    finite = finite && std::isfinite (buffer.getSample (ch, i));

            ++blocks;
        }
    });

    for (int i = 0; i < 600; ++i)
    {
        const auto& state = states[(size_t) i % states.size()];
        processor.setStateInformation (state.getData(), (int) state.getSize());
        PreparedProcessor::set (*processor.multiBandParameters.stereoMix, (float) (i % 50));
    }

    // Let the audio thread pick up the last restore.
    const auto target = blocks.load() + 4;
    while (blocks.load() < target)
        std::this_thread::yield();

    running = false;
    audio.join();

    EXPECT_TRUE (finite);
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (processor.presetName.toString(), "State " + juce::String ((600 - 1) % 3));
    EXPECT_EQ (processor.engine.getSubCleanStep(), (600 - 1) % 3);
}

// Hosts restore and save states from worker threads (undo, autosave) while audio runs and the
// message thread shows the preset name. The name reaches the Value only on the message thread;
// getProgramName and saves on the worker see the latest name at once. Run under ThreadSanitizer.
TEST (Threading, StatesRestoredAndSavedOffTheMessageThread)
{
    PreparedProcessor fixture (48000.0, 128);
    auto& processor = *fixture.processor;

    std::vector<juce::MemoryBlock> states;
    for (int n = 0; n < 3; ++n)
    {
        VrakProcessor source ({});
        PreparedProcessor::set (*source.multiBandParameters.distortionInGain, 10.0f * (float) n);
        source.changeProgramName (0, "Worker " + juce::String (n));
        juce::MemoryBlock block;
        source.getStateInformation (block);
        states.push_back (block);
    }

    std::atomic<bool> running { true }, workerDone { false };
    std::atomic<int> blocks { 0 }, namesSeenOnWorker { 0 }, wrongSaves { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;

        while (running.load())
        {
            buffer.clear();
            buffer.setSample (0, 0, 0.5f);
            processor.processBlock (buffer, midi);
            ++blocks;
        }
    });

    constexpr int restores = 300;

    std::thread worker ([&] {
        for (int i = 0; i < restores; ++i)
        {
            const auto& state = states[(size_t) i % states.size()];
            const bool restored = processor.restoreState (state.getData(), (int) state.getSize());
            const auto expectedName = "Worker " + juce::String (i % 3);

            if (restored && processor.getProgramName (0) == expectedName)
                ++namesSeenOnWorker;

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);

            if (saved != state)
                ++wrongSaves;
        }

        workerDone = true;
    });

    // Delivers the messages waiting on the message thread (this one).
    const auto deliverMessages = [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} };

    // The message thread meanwhile shows the name, as the editor does.
    juce::StringArray shown;
    while (! workerDone.load())
    {
        deliverMessages();
        shown.addIfNotAlreadyThere (processor.presetName.toString());
        std::this_thread::yield();
    }

    worker.join();
    deliverMessages();

    running = false;
    audio.join();

    EXPECT_EQ (namesSeenOnWorker.load(), restores);
    EXPECT_EQ (wrongSaves.load(), 0) << "a save right after a restore writes what was restored";
    EXPECT_EQ (processor.presetName.toString(), "Worker " + juce::String ((restores - 1) % 3));
    EXPECT_EQ (processor.getProgramName (0), processor.presetName.toString());

    for (const auto& name : shown)
        EXPECT_TRUE (name.startsWith ("Worker ") || name == "Default Preset") << name;
}
