#include "EditorAudioThread.h"

#include <gtest/gtest.h>

#include <thread>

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
