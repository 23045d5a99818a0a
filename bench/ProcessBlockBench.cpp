#include "BenchCounters.h"

#include "processor/VrakProcessor.h"

#include <memory>

namespace
{
    constexpr double rates[] = { 44100.0, 48000.0, 96000.0 };

    enum Settings
    {
        defaults,
        maximum,
        idle
    };

    // processBlock on a stereo buffer, the way a host calls it. Arguments: rate index, block size,
    // settings (0: defaults, 1: every published control at its maximum, 2: idle, the default
    // settings on digital silence after every tail has died away).
    void processBlock (benchmark::State& state)
    {
        const auto rate = rates[state.range (0)];
        const auto blockSize = (int) state.range (1);
        const auto settings = (Settings) state.range (2);

        auto processor = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);

        if (settings == maximum)
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost (1.0f);

        juce::Random random (1);
        juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        juce::MidiBuffer midi;

        // Let the settings update run and the 0.05 s ramps settle before timing.
        for (int done = 0; done < (int) rate / 5; done += blockSize)
        {
            buffer.makeCopyOf (input, true);
            processor->processBlock (buffer, midi);
        }

        if (settings == idle)
        {
            // Two seconds of silence: every tail has died away long before.
            input.clear();

            for (int done = 0; done < 2 * (int) rate; done += blockSize)
            {
                buffer.makeCopyOf (input, true);
                processor->processBlock (buffer, midi);
            }

            if (! processor->engine.isAsleep())
            {
                state.SkipWithError ("the engine did not fall asleep on silence");
                return;
            }
        }

        for (auto _ : state)
        {
            // A fresh input block each time, as from a host (the copy is a small part of the cost).
            buffer.makeCopyOf (input, true);
            processor->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, blockSize, rate);
        state.SetLabel (juce::String (rate / 1000.0, 1).toStdString() + " kHz, "
                        + (settings == maximum ? "maximum" : settings == idle ? "idle"
                                                                              : "defaults"));
    }
}

BENCHMARK (processBlock)
    ->ArgNames ({ "rate", "block", "settings" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 32, 64, 512, 2048 }, { defaults, maximum, idle } });
