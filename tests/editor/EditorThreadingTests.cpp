#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <malloc.h>
#include <thread>

// Hosts open and close the editor on the message thread while the audio thread keeps
// processing. Run under ThreadSanitizer (scripts/sanitizers.sh) for the data-race half of the
// claim; the memory half is measured here.
namespace
{
    struct AudioThread
    {
        explicit AudioThread (VrakAudioProcessor& p) : processor (p)
        {
            processor.setRateAndBufferSizeDetails (48000.0, 256);
            processor.prepareToPlay (48000.0, 256);
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            running = false;
            thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (11);

            while (running.load())
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (ch, i, random.nextFloat() - 0.5f);

                processor.processBlock (buffer, midi);

                for (int ch = 0; ch < 2; ++ch)
                    if (! std::isfinite (buffer.getSample (ch, buffer.getNumSamples() - 1)))
                        finite = false;

                ++blocks;
            }
        }

        VrakAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::atomic<bool> finite { true };
        std::thread thread;
    };

    // Opens the editor, moves a control through it as a user would, lets its messages run,
    // and closes it again.
    void openMoveAndClose (VrakAudioProcessor& processor, int cycle)
    {
        VrakEditor::setScaleState ({});
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        processor.multiBandParameters.distortionInGain->setValueNotifyingHost ((float) (cycle % 10) / 10.0f);
        editortest::pumpMessagesUntil ([] { return false; }, 2);
    }

   #if ! JUCE_WINDOWS
    // Used only by the heap check, which instrumented builds leave out.
    [[maybe_unused]] size_t heapInUse()
    {
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
   #endif
}

TEST (Threading, EditorOpensAndClosesWhileAudioRuns)
{
    VrakAudioProcessor processor;
    AudioThread audio (processor);

    for (int cycle = 0; cycle < 40; ++cycle)
        openMoveAndClose (processor, cycle);

    const auto target = audio.blocks.load() + 2;
    while (audio.blocks.load() < target)
        std::this_thread::yield();

    EXPECT_EQ (processor.getActiveEditor(), nullptr);
    EXPECT_TRUE (audio.finite.load());
}

// Not on Windows: the heap figure is glibc's (mallinfo2), and under Wine a thousand editor
// windows take about ten minutes.
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) && ! JUCE_WINDOWS
// A thousand open/close cycles while audio runs: the heap in use after the last cycle may not
// exceed what it was after a warm-up by more than a small allowance for allocator slack.
TEST (Reopening, AThousandEditorCyclesWhileAudioRunsDoNotGrowTheHeap)
{
    VrakAudioProcessor processor;
    AudioThread audio (processor);

    for (int cycle = 0; cycle < 50; ++cycle)
        openMoveAndClose (processor, cycle);

    const auto afterWarmUp = heapInUse();

    for (int cycle = 50; cycle < 1000; ++cycle)
        openMoveAndClose (processor, cycle);

    const auto afterAll = heapInUse();
    constexpr size_t allowance = 256 * 1024; // far below one leaked background image (17 MB)
    EXPECT_LT (afterAll, afterWarmUp + allowance) << "after warm-up " << afterWarmUp << ", after 1000 cycles " << afterAll;
    EXPECT_TRUE (audio.finite.load());
}
#endif
