#include "engine/blocks/LatencyCompensatedMix.h"
#include "engine/blocks/StereoOversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double mixRate = 48000.0;
    constexpr int mixMaximumBlock = 64;

    const juce::dsp::ProcessSpec mixSpec { mixRate, (juce::uint32) mixMaximumBlock, 2 };

    // Whole-number, fractional and largest latencies, and those of every oversampling choice.
    std::vector<float> latencies()
    {
        std::vector<float> result { 0.0f, 3.7f, 10.0f };

        for (int index = 0; index < StereoOversampler::numConfigurations; ++index)
            result.push_back (StereoOversampler (index).getLatencyInSamples());

        return result;
    }

    void fillWithNoise (const juce::dsp::AudioBlock<float>& block, juce::Random& random)
    {
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                block.setSample ((int) ch, (int) i, random.nextFloat() - 0.5f);
    }

    bool isSilentBlock (const juce::dsp::AudioBlock<const float>& block)
    {
        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                if (block.getSample ((int) ch, (int) i) != 0.0f)
                    return false;

        return true;
    }

    // The mix as a stage drives it, with a stand-in wet path that turns the dry input into
    // `wet` (left out while the mix allows it).
    void processMix (LatencyCompensatedMix& mix, const juce::dsp::AudioBlock<float>& block, const juce::dsp::AudioBlock<const float>& wet, float latency)
    {
        if (mix.canLeaveOutWetPath())
        {
            mix.mixDryOnly (block, latency);
            return;
        }

        mix.pushDrySamples (block, latency);
        block.copyFrom (wet);
        mix.mixWetSamples (block);
    }
}

// The mix beside a framework mixer that computes every path, through a wet share that leaves both
// ends and comes back to them (so that the wet path and the dry term are left out and come back),
// in blocks of several lengths, some shorter than the mixer's dry delay. Every output sample must
// be the same float, and both parts must have been left out.
TEST (LatencyCompensatedMix, MatchesAFrameworkMixerBitForBit)
{
    struct Step
    {
        int block;
        float share;
    };

    // The blocks average 27 samples: 150 of them outlast the 0.05 s ramp.
    const Step steps[] = { { 10, 0.4f }, { 160, 1.0f }, { 310, 0.0f }, { 460, 0.7f }, { 610, 0.0f }, { 760, 1.0f }, { 910, 0.0f } };
    const int blockSizes[] = { 64, 5, 33, 1, 17, 64, 2 };

    {
        for (const auto latency : latencies())
        {
            SCOPED_TRACE ("latency " + juce::String (latency));

            LatencyCompensatedMix mix;
            juce::dsp::DryWetMixer<float> reference { LatencyCompensatedMix::maximumLatency };
            mix.prepare (mixSpec);
            reference.setMixingRule (juce::dsp::DryWetMixingRule::linear);
            reference.prepare (mixSpec);

            juce::Random random (17);
            juce::AudioBuffer<float> a (2, mixMaximumBlock), b (2, mixMaximumBlock), wetBuffer (2, mixMaximumBlock);
            int mismatches = 0, compared = 0, wetLeftOut = 0, partLeftOut = 0;

            for (int block = 0; block < 1060; ++block)
            {
                for (const auto& step : steps)
                {
                    if (step.block == block)
                    {
                        mix.setWetMixProportion (step.share);
                        reference.setWetMixProportion (step.share);
                    }
                }

                const auto n = (size_t) blockSizes[block % (int) std::size (blockSizes)];
                auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, n);
                auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, n);
                auto wet = juce::dsp::AudioBlock<float> (wetBuffer).getSubBlock (0, n);
                fillWithNoise (blockA, random);
                fillWithNoise (wet, random);
                blockB.copyFrom (blockA);

                wetLeftOut += mix.canLeaveOutWetPath() ? 1 : 0;
                processMix (mix, blockA, wet, latency);
                partLeftOut += mix.wasDryTermLeftOut() ? 1 : 0;

                reference.setWetLatency (latency);
                reference.pushDrySamples (blockB);
                blockB.copyFrom (wet);
                reference.mixWetSamples (blockB);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < (int) n; ++i, ++compared)
                        mismatches += a.getSample (ch, i) != b.getSample (ch, i) ? 1 : 0;
            }

            EXPECT_EQ (mismatches, 0) << "of " << compared << " samples";
            EXPECT_GT (wetLeftOut, 0);
            EXPECT_GT (partLeftOut, 0);
            EXPECT_TRUE (mix.canLeaveOutWetPath()) << "the last share, 0, has been reached";
        }
    }
}

// A mix that says it is at rest must give nothing but zeros on silence from then on, and it must
// come to rest: after noise and then silence, at each end of the share (where a part is left out)
// and in between, while its dry line rings on in its all-pass. Sound, or a share on its
// way to a new value, is never at rest.
TEST (LatencyCompensatedMix, AtRestOnlyWhileItGivesZeros)
{
    const auto latency = StereoOversampler (1).getLatencyInSamples();
    ASSERT_NE (latency, std::floor (latency)) << "a fractional latency makes the all-pass ring";

    {
        for (const float share : { 1.0f, 0.4f, 0.0f })
        {
            SCOPED_TRACE ("share " + juce::String (share));
            juce::ScopedNoDenormals noDenormals;

            LatencyCompensatedMix mix;
            mix.prepare (mixSpec);
            mix.setWetMixProportion (share);
            EXPECT_EQ (mix.hasSteadySettings(), share == 1.0f) << "the share starts at 1";
            EXPECT_EQ (mix.isAtRest(), share == 1.0f);
            mix.reset();
            ASSERT_TRUE (mix.isAtRest()) << "a reset mix holds zeros";

            juce::Random random (5);
            juce::AudioBuffer<float> buffer (2, mixMaximumBlock), silence (2, mixMaximumBlock);
            silence.clear();
            const auto whole = juce::dsp::AudioBlock<float> (buffer);

            for (int block = 0; block < 8; ++block)
            {
                fillWithNoise (whole, random);
                processMix (mix, whole, juce::dsp::AudioBlock<float> (silence), latency);
                EXPECT_FALSE (mix.isAtRest());
            }

            const int blockSizes[] = { 1, 7, 64, 3, 40 };
            bool cameToRest = false;
            int soundWhileAtRest = 0;

            for (int block = 0, done = 0; done < (int) mixRate; ++block)
            {
                const auto n = (size_t) blockSizes[block % (int) std::size (blockSizes)];
                const bool atRest = mix.isAtRest();
                whole.clear(); // not the buffer's clear, which skips a buffer it thinks is still clear
                processMix (mix, whole.getSubBlock (0, n), juce::dsp::AudioBlock<float> (silence).getSubBlock (0, n), latency);
                done += (int) n;

                if (atRest)
                {
                    cameToRest = true;
                    soundWhileAtRest += isSilentBlock (whole.getSubBlock (0, n)) ? 0 : 1;
                }
                else
                {
                    EXPECT_FALSE (cameToRest) << "left its rest on silence";
                }
            }

            EXPECT_TRUE (cameToRest);
            EXPECT_EQ (soundWhileAtRest, 0);

            mix.setWetMixProportion (share == 0.4f ? 0.6f : 0.4f);
            EXPECT_FALSE (mix.hasSteadySettings());
            EXPECT_FALSE (mix.isAtRest());
        }
    }
}
