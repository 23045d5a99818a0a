// Counts heap allocations made on the audio path. The counter replaces the global allocation
// functions (AllocationCounter.cpp), so this program is built on its own.
#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <vector>

using AllocationCounter::countAllocations;

namespace
{
    // Moves every setting except the two oversampling choices to a random value in its range.
    void moveParameters (VrakProcessor& p, juce::Random& random)
    {
        auto& mb = p.multiBandParameters;
        auto& wp = p.weightParameters;
        juce::RangedAudioParameter* moving[] = {
            mb.stereoMix, mb.distortionInGain, mb.distortionLowpass, mb.distortionHighpass, mb.biteMix,
            mb.distortionCompGain, mb.distortionMix, mb.distortionType, mb.multiBandFreq,
            wp.weightType, wp.weightInGain, wp.weightLowpass, wp.weightHighpass, wp.weightCompGain, wp.weightMix
        };

        for (auto* parameter : moving)
            parameter->setValueNotifyingHost (random.nextFloat());
    }
}

TEST (RealtimeAllocation, ProcessBlockAllocatesNothingWhileParametersMove)
{
    struct Case
    {
        double rate;
        int preparedBlock;
        int hostBlock;
        int distortionChoice;
        int weightChoice;
    };
    const Case cases[] = {
        { 48000.0, 256, 256, 1, 1 },
        { 44100.0, 64, 64, 2, 5 },
        { 96000.0, 128, 1000, 5, 0 }, // over-long host blocks are processed in slices
        { 22050.0, 512, 1, 3, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, host block " + juce::String (c.hostBlock));
        PreparedProcessor fixture (c.rate, c.preparedBlock);
        auto& p = *fixture.processor;
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) c.distortionChoice);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) c.weightChoice);
        p.updateEngineSettings();

        juce::Random random (17);
        juce::AudioBuffer<float> buffer (2, c.hostBlock);
        juce::MidiBuffer midi;
        long allocations = 0;

        for (int block = 0; block < 400; ++block)
        {
            moveParameters (p, random);
            ASSERT_TRUE (p.isUpdatePending());

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.hostBlock; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            allocations += countAllocations ([&] { p.processBlock (buffer, midi); });
            ASSERT_FALSE (p.isUpdatePending());
        }

        EXPECT_EQ (allocations, 0);
    }
}

// The internal oversampling choices switching on the audio thread, block after block, with a
// published parameter moving so that each block applies the settings: the engine switches to
// configurations prepared up front and neither allocates nor prepares.
TEST (RealtimeAllocation, OversamplingChangesOnTheAudioThreadAllocateNothing)
{
    PreparedProcessor fixture (48000.0, 128);
    auto& p = *fixture.processor;
    const auto prepares = p.engine.getPrepareCount();

    juce::Random random (23);
    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    long allocations = 0;

    for (int block = 0; block < 200; ++block)
    {
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) random.nextInt (6));
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) random.nextInt (6));
        PreparedProcessor::set (*p.weightParameters.weightInGain, random.nextFloat() * 20.0f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        allocations += countAllocations ([&] { p.processBlock (buffer, midi); });
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (p.engine.getPrepareCount(), prepares);
}

// The counter sees allocations made through both routes: JUCE's buffers (malloc) and the
// standard library (operator new), here by preparing the engine for a larger block size.
TEST (RealtimeAllocation, CounterSeesPreparationAllocations)
{
    EXPECT_GT (countAllocations ([] { juce::AudioBuffer<float> buffer (2, 100); }), 0);
    EXPECT_GT (countAllocations ([] { std::vector<int> values (100); }), 0);

    PreparedProcessor fixture (48000.0, 256);
    auto& p = *fixture.processor;
    p.setRateAndBufferSizeDetails (96000.0, 1024);
    EXPECT_GT (countAllocations ([&] { p.prepareToPlay (96000.0, 1024); }), 0);
}
