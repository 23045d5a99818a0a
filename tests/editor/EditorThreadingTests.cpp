#include "EditorAudioThread.h"

#include <gtest/gtest.h>

#include <thread>

// Hosts open and close the editor on the message thread while the audio thread keeps
// processing. Run under ThreadSanitizer (scripts/sanitizers.sh) for the data-race half of the
// claim; the memory half is the soak in tests/soak (a thousand cycles, scripts/soak.sh).
// Ten cycles set each of the ten Drive values once; every cycle runs the same code, so more of
// them add only time (the soak repeats it a thousand times).
TEST (Threading, EditorOpensAndClosesWhileAudioRuns)
{
    VrakAudioProcessor processor;
    editortest::AudioThread audio (processor);

    for (int cycle = 0; cycle < 10; ++cycle)
        editortest::openMoveAndClose (processor, cycle);

    const auto target = audio.blocks.load() + 2;
    while (audio.blocks.load() < target)
        std::this_thread::yield();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_TRUE (audio.finite.load());
}
