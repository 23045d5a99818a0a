#include "engine/blocks/StereoLinkwitzRileyFilter.h"
#include "engine/VrakEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    constexpr double sampleRate = 48000.0;

    // Steady-state gain at one frequency of a crossover pair like the engine's, with a transparent
    // high band: the input is split and summed as processEngine does. A sine runs long enough for
    // the crossover to settle, then RMS is compared over whole periods.
    double gainAt (float crossoverHz, double frequency)
    {
        StereoLinkwitzRileyFilter lowpass (juce::dsp::LinkwitzRileyFilterType::lowpass), highpass (juce::dsp::LinkwitzRileyFilterType::highpass);

        for (auto* filter : { &lowpass, &highpass })
        {
            filter->prepare ({ sampleRate, 512, 2 });
            filter->setCutoffFrequency (crossoverHz);
        }

        const int blockSize = 512;
        const int settle = (int) sampleRate;      // one second
        const int measure = (int) sampleRate / 2; // half a second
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
            lowpass.process (juce::dsp::ProcessContextReplacing<float> (lowBlock));
            highpass.process (juce::dsp::ProcessContextReplacing<float> (highBlock));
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
    for (const int step : { 0, 1, 2 })
    {
        for (const double frequency : { 20.0, 50.0, 80.0, 120.0, 160.0, 300.0, 1000.0, 5000.0, 20000.0 })
        {
            SCOPED_TRACE (juce::String (frequency) + " Hz, step " + juce::String (step));
            const auto dB = 20.0 * std::log10 (gainAt (SubClean::frequencyForStep (step), frequency));
            EXPECT_NEAR (dB, 0.0, 0.1);
        }
    }
}

// The engine's crossover (both filters: the bit-for-bit comparison with the reference chain at
// every step shows that the high-pass follows too) moves with the Sub Clean step it is given, and
// stays where it is for a step outside the table.
TEST (BandSplit, CrossoverFollowsTheSubCleanStep)
{
    struct Case
    {
        int step;
        float hz;
    };
    for (const auto c : { Case { 0, 80.0f }, Case { 1, 120.0f }, Case { 2, 160.0f } })
        EXPECT_FLOAT_EQ (SubClean::frequencyForStep (c.step), c.hz);

    VrakEngine engine;
    EXPECT_FLOAT_EQ (engine.getCrossoverFrequency(), 120.0f) << "constructed at 120 Hz";
    EXPECT_EQ (engine.getSubCleanStep(), 1);

    EngineSettings settings;
    settings.subCleanStep = 2;
    engine.applySettings (settings);
    EXPECT_FLOAT_EQ (engine.getCrossoverFrequency(), 160.0f);

    settings.subCleanStep = 3;
    engine.applySettings (settings);
    EXPECT_FLOAT_EQ (engine.getCrossoverFrequency(), 160.0f);
}

// The stereo crossover filters must give the framework's results to the bit, for both types, at
// any rate, for one or two channels, across block edges, through the snap-to-zero of tiny states,
// a cut-off change while running and a reset.
TEST (BandSplit, StereoCrossoverFiltersMatchTheFrameworkBitForBit)
{
    using Type = juce::dsp::LinkwitzRileyFilterType;
    const int blockSizes[] = { 1, 64, 17, 512, 3 };
    juce::ScopedNoDenormals noDenormals;

    for (const auto type : { Type::lowpass, Type::highpass })
        for (const double rate : { 8000.0, 44100.0, 48000.0, 384000.0 })
            for (const int channels : { 1, 2 })
            {
                SCOPED_TRACE (juce::String (type == Type::lowpass ? "low-pass " : "high-pass ") + juce::String (rate) + " Hz, "
                              + juce::String (channels) + " channel(s)");
                juce::dsp::LinkwitzRileyFilter<float> framework;
                framework.setType (type);
                StereoLinkwitzRileyFilter stereo (type);

                const juce::dsp::ProcessSpec spec { rate, 512, (juce::uint32) channels };
                framework.prepare (spec);
                stereo.prepare (spec);
                framework.setCutoffFrequency (120.0f);
                stereo.setCutoffFrequency (120.0f);

                juce::Random random (7);
                juce::AudioBuffer<float> a (channels, 512), b (channels, 512);
                size_t mismatches = 0;

                for (int round = 0; round < 30; ++round)
                {
                    const auto n = blockSizes[round % (int) std::size (blockSizes)];
                    const auto level = round % 4 == 3 ? 1.0e-9f : 2.0f;

                    for (int ch = 0; ch < channels; ++ch)
                        for (int i = 0; i < n; ++i)
                            a.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

                    b.makeCopyOf (a, true);
                    auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n);
                    auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n);
                    framework.process (juce::dsp::ProcessContextReplacing<float> (blockA));
                    stereo.process (juce::dsp::ProcessContextReplacing<float> (blockB));

                    for (int ch = 0; ch < channels; ++ch)
                        mismatches += (size_t) (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) n) != 0);

                    if (round == 10)
                    {
                        framework.setCutoffFrequency (160.0f);
                        stereo.setCutoffFrequency (160.0f);
                    }

                    if (round == 20)
                    {
                        framework.reset();
                        stereo.reset();
                    }
                }

                EXPECT_EQ (mismatches, 0u) << "blocks differ";
            }
}

// The engine runs the low band's low-pass and the high band's high-pass in one loop; each block
// must still come out exactly as from the framework's two filters.
TEST (BandSplit, PairedCrossoverLoopMatchesTheFrameworkBitForBit)
{
    using Type = juce::dsp::LinkwitzRileyFilterType;
    juce::ScopedNoDenormals noDenormals;

    for (const double rate : { 8000.0, 48000.0, 192000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        juce::dsp::LinkwitzRileyFilter<float> frameworkLow, frameworkHigh;
        frameworkLow.setType (Type::lowpass);
        frameworkHigh.setType (Type::highpass);
        StereoLinkwitzRileyFilter low (Type::lowpass), high (Type::highpass);

        const juce::dsp::ProcessSpec spec { rate, 512, 2 };
        for (auto* f : { &frameworkLow, &frameworkHigh })
        {
            f->prepare (spec);
            f->setCutoffFrequency (80.0f);
        }
        for (auto* f : { &low, &high })
        {
            f->prepare (spec);
            f->setCutoffFrequency (80.0f);
        }

        juce::Random random (9);
        size_t mismatches = 0;

        for (const int n : { 512, 1, 33, 256, 7, 512 })
        {
            juce::AudioBuffer<float> lowA (2, n), highA (2, n), lowB, highB;
            for (auto* buffer : { &lowA, &highA })
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer->setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);

            lowB.makeCopyOf (lowA);
            highB.makeCopyOf (highA);
            juce::dsp::AudioBlock<float> lowBlockA (lowA), highBlockA (highA), lowBlockB (lowB), highBlockB (highB);
            frameworkLow.process (juce::dsp::ProcessContextReplacing<float> (lowBlockA));
            frameworkHigh.process (juce::dsp::ProcessContextReplacing<float> (highBlockA));
            StereoLinkwitzRileyFilter::processPair (low, lowBlockB, high, highBlockB);

            for (int ch = 0; ch < 2; ++ch)
            {
                mismatches += (size_t) (std::memcmp (lowA.getReadPointer (ch), lowB.getReadPointer (ch), sizeof (float) * (size_t) n) != 0);
                mismatches += (size_t) (std::memcmp (highA.getReadPointer (ch), highB.getReadPointer (ch), sizeof (float) * (size_t) n) != 0);
            }
        }

        EXPECT_EQ (mismatches, 0u);
    }
}
