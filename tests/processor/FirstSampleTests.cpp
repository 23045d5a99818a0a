// The start of a run: from preparation, and from settings restored between preparation and the
// first block, the processor sounds as it does in steady state; changes while audio runs glide.
#include "processor/VrakProcessor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockLength = 256;

    // 70 Hz (below every crossover) and 1 kHz with noise, different on the two channels.
    juce::AudioBuffer<float> testInput (int length)
    {
        juce::AudioBuffer<float> input (2, length);
        juce::Random random (99);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                input.setSample (ch, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 70.0 * i / rate)
                                                 + 0.2 * std::sin (juce::MathConstants<double>::twoPi * (1000.0 + 200.0 * ch) * i / rate))
                                            + 0.05f * (random.nextFloat() - 0.5f));
        return input;
    }

    juce::AudioBuffer<float> process (VrakProcessor& processor, const juce::AudioBuffer<float>& input)
    {
        juce::AudioBuffer<float> audio (input);
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockLength)
        {
            juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockLength, audio.getNumSamples() - start));
            processor.processBlock (view, midi);
        }

        return audio;
    }

    std::unique_ptr<VrakProcessor> newProcessor()
    {
        auto processor = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
        processor->setBiteSeed (2024); // Bite's jitter replays, so two instances can be compared
        processor->setRateAndBufferSizeDetails (rate, blockLength);
        return processor;
    }

    void prepare (VrakProcessor& processor) { processor.prepareToPlay (rate, blockLength); }

    juce::MemoryBlock stateOf (const std::function<void (VrakProcessor&)>& settings)
    {
        auto processor = newProcessor();
        settings (*processor);
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return state;
    }

    void restore (VrakProcessor& processor, const juce::MemoryBlock& state)
    {
        ASSERT_TRUE (processor.restoreState (state.getData(), (int) state.getSize()));
    }

    // Counts the samples that differ; the first one's index is reported on failure.
    ::testing::AssertionResult identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        for (int i = 0; i < a.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (a.getSample (ch, i) != b.getSample (ch, i))
                    return ::testing::AssertionFailure() << "first difference at sample " << i << ", channel " << ch << ": "
                                                         << a.getSample (ch, i) << " vs " << b.getSample (ch, i);
        return ::testing::AssertionSuccess();
    }

    double rms (const juce::AudioBuffer<float>& audio, int start, int length)
    {
        double sum = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < start + length; ++i)
                sum += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
        return std::sqrt (sum / (2.0 * length));
    }

    using Settings = std::function<void (VrakProcessor&)>;

    struct Case
    {
        const char* name;
        Settings settings;
    };

    const Case cases[] = {
        { "defaults", [] (VrakProcessor&) {} },
        { "every control up", [] (VrakProcessor& p)
          {
              auto& m = p.multiBandParameters;
              PreparedProcessor::set (*m.stereoMix, 50.0f);
              PreparedProcessor::set (*m.distortionInGain, 40.0f);
              PreparedProcessor::set (*m.biteMix, 50.0f);
              PreparedProcessor::set (*m.distortionMix, 100.0f);
              PreparedProcessor::set (*m.multiBandFreq, 2.0f);
              PreparedProcessor::set (*p.weightParameters.weightInGain, 20.0f);
          } },
        { "half dry, low split", [] (VrakProcessor& p)
          {
              auto& m = p.multiBandParameters;
              PreparedProcessor::set (*m.stereoMix, 12.5f);
              PreparedProcessor::set (*m.distortionInGain, 24.0f);
              PreparedProcessor::set (*m.biteMix, 30.0f);
              PreparedProcessor::set (*m.distortionMix, 50.0f);
              PreparedProcessor::set (*m.multiBandFreq, 0.0f);
              PreparedProcessor::set (*p.weightParameters.weightInGain, 6.0f);
          } },
    };
}

// A reset after preparation was the way to start at the settings; preparation alone now does it,
// as every host prepares. Without it the whole output rose from silence over the first 50 ms.
TEST (FirstSample, PreparationStartsAtTheSettings)
{
    const auto input = testInput (8192);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto prepared = newProcessor();
        c.settings (*prepared);
        prepare (*prepared);
        const auto output = process (*prepared, input);

        auto preparedAndReset = newProcessor();
        c.settings (*preparedAndReset);
        prepare (*preparedAndReset);
        preparedAndReset->reset();
        EXPECT_TRUE (identical (output, process (*preparedAndReset, input)));

        // The first millisecond is as loud, against its input, as the rest: not faded in.
        EXPECT_GT (rms (output, 0, 48) / rms (input, 0, 48), 0.5 * rms (output, 4096, 4096) / rms (input, 4096, 4096));
    }
}

// A host that activates, then restores a session, then plays: the first block sounds as from an
// instance that had the session restored before it was prepared. The same after a host's reset.
TEST (FirstSample, SettingsRestoredBeforeTheFirstBlockStartAtTheirTargets)
{
    const auto input = testInput (8192);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto state = stateOf (c.settings);

        auto restoredFirst = newProcessor();
        restore (*restoredFirst, state);
        prepare (*restoredFirst);
        const auto expected = process (*restoredFirst, input);

        auto restoredAfterPreparing = newProcessor();
        prepare (*restoredAfterPreparing);
        restore (*restoredAfterPreparing, state);
        EXPECT_TRUE (identical (process (*restoredAfterPreparing, input), expected)) << "restored after prepareToPlay";

        // A first session played, the transport stopped (the host resets), another one restored.
        auto restoredAfterReset = newProcessor();
        prepare (*restoredAfterReset);
        process (*restoredAfterReset, testInput (1000));
        restoredAfterReset->reset();
        restore (*restoredAfterReset, state);
        EXPECT_TRUE (identical (process (*restoredAfterReset, input), expected)) << "restored after reset";
    }
}

// Once a block has been processed, a change glides in over the ramp instead of jumping: the first
// sample after it stays close to what the old setting gives, the end of the ramp is far from it.
TEST (FirstSample, ChangesWhileAudioRunsStillGlide)
{
    const auto input = testInput (2 * 4800);
    juce::AudioBuffer<float> first (2, 4800), second (2, 4800);
    first.copyFrom (0, 0, input, 0, 0, 4800);
    first.copyFrom (1, 0, input, 1, 0, 4800);
    second.copyFrom (0, 0, input, 0, 4800, 4800);
    second.copyFrom (1, 0, input, 1, 4800, 4800);

    auto unchanged = newProcessor();
    prepare (*unchanged);
    process (*unchanged, first);
    const auto steady = process (*unchanged, second);

    auto changed = newProcessor();
    prepare (*changed);
    process (*changed, first);
    PreparedProcessor::set (*changed->multiBandParameters.distortionInGain, 40.0f);
    const auto gliding = process (*changed, second);

    const auto differenceAt = [&] (int start, int length)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = start; i < start + length; ++i)
                largest = juce::jmax (largest, std::abs (gliding.getSample (ch, i) - steady.getSample (ch, i)));
        return largest;
    };

    const auto atStart = differenceAt (0, 4);
    const auto afterRamp = differenceAt (2400, 2400);
    EXPECT_GT (afterRamp, 0.05f);
    EXPECT_LT (atStart, 0.1f * afterRamp);
}
