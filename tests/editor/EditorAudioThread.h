#pragma once

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// Hosts open and close the editor on the message thread while the audio thread keeps processing:
// an audio thread that processes noise until it is destroyed, and one open/close cycle.
namespace editortest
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
    inline void openMoveAndClose (VrakAudioProcessor& processor, int cycle)
    {
        VrakEditor::setScaleState ({});
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        processor.multiBandParameters.distortionInGain->setValueNotifyingHost ((float) (cycle % 10) / 10.0f);
        editortest::pumpMessagesUntil ([] { return false; }, 2);
    }
}
