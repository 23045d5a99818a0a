#include "EditorAudioThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Hosts open and close the editor on the message thread while the audio thread keeps
// processing. Run under ThreadSanitizer (scripts/sanitizers.sh) for the data-race half of the
// claim; the memory half is the soak in tests/soak (a thousand cycles, scripts/soak.sh).
TEST (Threading, EditorOpensAndClosesWhileAudioRuns)
{
    VrakAudioProcessor processor;
    editortest::AudioThread audio (processor);

    for (int cycle = 0; cycle < 40; ++cycle)
        editortest::openMoveAndClose (processor, cycle);

    const auto target = audio.blocks.load() + 2;
    while (audio.blocks.load() < target)
        std::this_thread::yield();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_TRUE (audio.finite.load());
}

// Hosts restore and save states from worker threads (undo, autosave) while the editor is open and
// the audio thread runs: the preset name the editor shows arrives on the message thread. Run
// under ThreadSanitizer.
TEST (Threading, StatesRestoredOffTheMessageThreadWhileTheEditorIsOpen)
{
    VrakAudioProcessor processor;
    editortest::AudioThread audio (processor);
    VrakEditor::setScaleState ({});
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    std::vector<juce::MemoryBlock> states;
    for (int n = 0; n < 3; ++n)
    {
        VrakAudioProcessor source;
        source.multiBandParameters.distortionInGain->setValueNotifyingHost (0.25f * (float) n);
        source.changeProgramName (0, "Undo " + juce::String (n));
        juce::MemoryBlock block;
        source.getStateInformation (block);
        states.push_back (block);
    }

    std::atomic<bool> done { false };
    std::atomic<int> refused { 0 };

    std::thread worker ([&] {
        for (int i = 0; i < 200; ++i)
        {
            const auto& state = states[(size_t) i % states.size()];

            if (! processor.restoreState (state.getData(), (int) state.getSize()))
                ++refused;

            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
        }

        done = true;
    });

    editortest::pumpMessagesUntil ([&] { return done.load(); }, 100000);
    worker.join();

    const auto lastName = "Undo " + juce::String (199 % 3);
    EXPECT_TRUE (editortest::pumpMessagesUntil ([&] { return processor.presetName.toString() == lastName; }));
    EXPECT_EQ (refused.load(), 0);
    EXPECT_FLOAT_EQ (processor.multiBandParameters.distortionInGain->get(), 10.0f * (float) (199 % 3));
    EXPECT_TRUE (audio.finite.load());
}
