// Soaks (CTest label soak, run by scripts/soak.sh, not by the everyday test command): a thousand
// editor openings with an audio thread running.
// Release builds only: the heap figures of an instrumented build's allocator say nothing.
#include "editor/EditorAudioThread.h"

#include <gtest/gtest.h>

#include <malloc.h>

namespace
{
    size_t heapInUse()
    {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
}

// A thousand open/close cycles while audio runs: the heap in use after the last cycle may not
// exceed what it was after a warm-up by more than a small allowance for allocator slack.
TEST (Reopening, AThousandEditorCyclesWhileAudioRunsDoNotGrowTheHeap)
{
    VrakAudioProcessor processor;
    editortest::AudioThread audio (processor);

    for (int cycle = 0; cycle < 50; ++cycle)
        editortest::openMoveAndClose (processor, cycle);

    const auto afterWarmUp = heapInUse();

    for (int cycle = 50; cycle < 1000; ++cycle)
        editortest::openMoveAndClose (processor, cycle);

    const auto afterAll = heapInUse();
    constexpr size_t allowance = 256 * 1024; // far below one leaked background image (1.8 MB)
    EXPECT_LT (afterAll, afterWarmUp + allowance) << "after warm-up " << afterWarmUp << ", after 1000 cycles " << afterAll;
    EXPECT_TRUE (audio.finite.load());
}
