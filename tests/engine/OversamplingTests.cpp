#include "engine/OversamplerBank.h"
#include "engine/StereoOversampler.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
    bool isWholeNumber (float x) { return std::abs (x - std::round (x)) < 1e-4f; }
}

TEST (Oversampling, SixConfigurationsAndTheirLatencies)
{
    OversamplerBank bank;
    bank.prepare (512);

    for (int index = 0; index < OversamplerBank::numConfigurations; ++index)
    {
        SCOPED_TRACE ("index " + juce::String (index));
        const auto& oversampler = bank.get (index);
        EXPECT_EQ (oversampler.getOversamplingFactor(), (size_t) 1 << OversamplerBank::factorExponentForIndex (index));

        const auto latency = oversampler.getLatencyInSamples();
        std::cout << "[ latency  ] index " << index << ": " << latency << " samples\n";
        EXPECT_GT (latency, 0.0f);
        // The stage mixers compensate at most 10 samples of wet latency.
        EXPECT_LE (latency, 10.0f);

        if (OversamplerBank::usesIntegerLatencyForIndex (index))
        {
            EXPECT_TRUE (isWholeNumber (latency)) << latency;
            // The integer option only adds delay to the plain configuration's latency.
            EXPECT_GT (latency, bank.get (index - 3).getLatencyInSamples());
        }
        else
        {
            EXPECT_FALSE (isWholeNumber (latency)) << latency;
        }
    }

    EXPECT_EQ (&bank.get (-1), &bank.get (0));
    EXPECT_EQ (&bank.get (9), &bank.get (5));
}

TEST (Oversampling, HostLatencyStaysZeroForEveryChoice)
{
    for (int choice = 0; choice < 6; ++choice)
    {
        PreparedProcessor fixture (48000.0, 256);
        auto& p = *fixture.processor;
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) choice);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) (5 - choice));
        // Internal settings are not published, so setting one raises no flag: apply directly.
        p.updateEngineSettings();

        SCOPED_TRACE (choice);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.engine.chain.oversamplerIndex, choice);
        EXPECT_EQ (p.engine.chain.getWeightStage().oversamplerIndex, 5 - choice);
        EXPECT_FLOAT_EQ (p.engine.chain.getLatencyInSamples(), p.engine.chain.getOversamplers().get (choice).getLatencyInSamples());
    }
}

// The stereo loops must give the framework's results to the bit: same filters, same operations in
// the same order, for every configuration, at block edges of any size, through the snap-to-zero of
// tiny states, through silence and after a reset. A curve between the two directions makes the
// way down see a signal unlike the way up.
TEST (Oversampling, StereoLoopsMatchTheFrameworkBitForBit)
{
    constexpr size_t maximumBlock = 512;
    const int blockSizes[] = { 1, 7, 64, 512, 300, 2, 511 };
    juce::ScopedNoDenormals noDenormals;

    for (int index = 0; index < OversamplerBank::numConfigurations; ++index)
    {
        SCOPED_TRACE ("index " + juce::String (index));
        const auto exponent = OversamplerBank::factorExponentForIndex (index);
        const auto integer = OversamplerBank::usesIntegerLatencyForIndex (index);

        juce::dsp::Oversampling<float> framework (2, exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, integer);
        const juce::dsp::Oversampling<float> plain (2, exponent, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false);
        StereoOversampler stereo (exponent, integer, plain.getLatencyInSamples());
        EXPECT_EQ (stereo.getOversamplingFactor(), framework.getOversamplingFactor());

        framework.initProcessing (maximumBlock);
        stereo.prepare (maximumBlock);

        juce::Random random (100 + index);
        juce::AudioBuffer<float> a (2, (int) maximumBlock), b (2, (int) maximumBlock);
        size_t mismatches = 0, compared = 0;

        for (int round = 0; round < 40; ++round)
        {
            const auto n = blockSizes[round % (int) std::size (blockSizes)];
            // Loud noise, tiny noise (states fall below the snap threshold) and silence in turn.
            const auto level = round % 5 == 3 ? 1.0e-9f : (round % 5 == 4 ? 0.0f : 4.0f);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

            b.makeCopyOf (a, true);
            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n);

            auto upA = framework.processSamplesUp (blockA);
            auto upB = stereo.processSamplesUp (blockB);
            ASSERT_EQ (upA.getNumSamples(), upB.getNumSamples());

            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < upA.getNumSamples(); ++i)
                {
                    ++compared;
                    mismatches += std::memcmp (upA.getChannelPointer (ch) + i, upB.getChannelPointer (ch) + i, sizeof (float)) != 0;
                    upA.getChannelPointer (ch)[i] = std::tanh (upA.getChannelPointer (ch)[i]);
                    upB.getChannelPointer (ch)[i] = std::tanh (upB.getChannelPointer (ch)[i]);
                }

            framework.processSamplesDown (blockA);
            stereo.processSamplesDown (blockB);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    ++compared;
                    mismatches += std::memcmp (a.getReadPointer (ch, i), b.getReadPointer (ch, i), sizeof (float)) != 0;
                }

            if (round == 25)
            {
                framework.reset();
                stereo.reset();
            }
        }

        EXPECT_EQ (mismatches, 0u) << "of " << compared << " samples";
    }
}
