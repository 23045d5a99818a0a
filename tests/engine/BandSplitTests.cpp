#include "engine/VrakEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;

    // Steady-state gain of the engine's band split at one frequency, with a transparent high band:
    // the input is split and summed through the engine's own crossover pair as processEngine does.
    // A sine runs long enough for the crossover to settle, then RMS is compared over whole periods.
    double gainAt (VrakEngine& engine, double frequency)
    {
        engine.resetEngine();
        const int blockSize = 512;
        const int settle = (int) sampleRate;       // one second
        const int measure = (int) sampleRate / 2;  // half a second
        juce::AudioBuffer<float> buffer (2, blockSize), high (2, blockSize);

        double inEnergy = 0.0, outEnergy = 0.0;
        for (int start = 0; start < settle + measure; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (start + i) / sampleRate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
                if (start >= settle)
                    inEnergy += (double) x * x;
            }

            high.makeCopyOf (buffer, true);
            juce::dsp::AudioBlock<float> lowBlock (buffer), highBlock (high);
            engine.crossoverLowpass.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
            engine.crossoverHighpass.process (juce::dsp::ProcessContextReplacing<float> (highBlock));
            lowBlock.add (highBlock);

            if (start >= settle)
                for (int i = 0; i < blockSize; ++i)
                    outEnergy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
        return std::sqrt (outEnergy / inEnergy);
    }
}

// The Linkwitz-Riley pair sums to an all-pass: with the high band unprocessed, the magnitude
// is flat across the audio range whatever the crossover frequency.
TEST (BandSplit, SumIsFlatFrom20HzTo20kHz)
{
    for (const int index : { 0, 1, 2 })
    {
        VrakEngine engine;
        engine.prepareEngine ({ sampleRate, 512, 2 });
        engine.setCrossoverFrequency (VrakEngine::crossoverFrequencyForIndex (index));

        for (const double frequency : { 20.0, 50.0, 80.0, 120.0, 160.0, 300.0, 1000.0, 5000.0, 20000.0 })
        {
            SCOPED_TRACE (juce::String (frequency) + " Hz, index " + juce::String (index));
            const auto dB = 20.0 * std::log10 (gainAt (engine, frequency));
            EXPECT_NEAR (dB, 0.0, 0.1);
        }
    }
}

TEST (BandSplit, CrossoverFollowsTheSubCleanIndex)
{
    struct Case { int index; float hz; };
    for (const auto c : { Case { 0, 80.0f }, Case { 1, 120.0f }, Case { 2, 160.0f } })
        EXPECT_FLOAT_EQ (VrakEngine::crossoverFrequencyForIndex (c.index), c.hz);

    VrakEngine engine;
    EXPECT_FLOAT_EQ (engine.getCrossoverFrequency(), 120.0f) << "constructed at 120 Hz";
    EXPECT_EQ (engine.bandIndex, 1);
    engine.setCrossoverFrequency (160.0f);
    EXPECT_FLOAT_EQ (engine.crossoverLowpass.getCutoffFrequency(), 160.0f);
    EXPECT_FLOAT_EQ (engine.crossoverHighpass.getCutoffFrequency(), 160.0f);
}

TEST (BandSplit, ScratchBufferHasFourChannelsOfTheMaximumBlock)
{
    VrakEngine engine;
    engine.prepareEngine ({ 44100.0, 300, 2 });
    EXPECT_EQ (engine.bandScratch.getNumChannels(), 4);
    EXPECT_EQ (engine.bandScratch.getNumSamples(), 300);
}
