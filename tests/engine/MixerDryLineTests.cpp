#include "engine/blocks/MixerDryLine.h"
#include "engine/OversamplerBank.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr int maximumBlock = 64;

    juce::dsp::ProcessSpec makeSpec() { return { 48000.0, (juce::uint32) maximumBlock, 2 }; }

    // A mixer standing at a wet share of 0: its output is its dry line's output.
    struct DryOnlyMixer
    {
        DryOnlyMixer()
        {
            mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
            mixer.setWetMixProportion (0.0f);
            mixer.prepare (makeSpec());
        }

        void process (juce::dsp::AudioBlock<float> block, float latency)
        {
            mixer.setWetLatency (latency);
            mixer.pushDrySamples (block);
            block.clear();
            mixer.mixWetSamples (block);
        }

        juce::dsp::DryWetMixer<float> mixer { MixerDryLine::maximumLatency };
    };
}

// The line stands in for a mixer at wet share 0 and hands back to it, in turn, beside a mixer
// that runs all along: mixer, line (settled on the kept inputs), mixer again (refilled from
// them), line again. The outputs must be the same floats at every sample, for the latencies of
// all six oversampling choices and for whole-number, small and largest latencies (a whole number
// takes the line's plain copy instead of the all-pass), in blocks of several lengths.
TEST (MixerDryLine, StandsInForTheMixersDryLineBitForBit)
{
    OversamplerBank bank;
    std::vector<float> latencies { 0.0f, 0.3f, 1.0f, 2.5f, 10.0f };

    for (int index = 0; index < OversamplerBank::numConfigurations; ++index)
        latencies.push_back (bank.getLatencyInSamples (index));

    const int blockSizes[] = { 64, 1, 7, 33, 64, 2, 40 };

    for (const auto latency : latencies)
    {
        SCOPED_TRACE ("latency " + juce::String (latency));
        DryOnlyMixer reference, mixer;
        MixerDryLine line;
        line.prepare (makeSpec());

        juce::Random random (7);
        juce::AudioBuffer<float> a (2, maximumBlock), b (2, maximumBlock);
        int mismatches = 0, compared = 0;
        bool lineRuns = false;

        for (int round = 0; round < 48; ++round)
        {
            const bool lineShouldRun = (round / 12) % 2 == 1;

            if (lineShouldRun && ! lineRuns)
                line.settle (latency);
            else if (! lineShouldRun && lineRuns)
                line.refill (mixer.mixer, latency);

            lineRuns = lineShouldRun;

            const auto n = blockSizes[round % (int) std::size (blockSizes)];
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, random.nextFloat() - 0.5f);

            b.makeCopyOf (a, true);
            auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n);
            auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n);

            reference.process (blockA, latency);

            if (lineRuns)
            {
                line.delay (blockB, latency);
            }
            else
            {
                line.keep (blockB);
                mixer.process (blockB, latency);
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i, ++compared)
                    mismatches += a.getSample (ch, i) != b.getSample (ch, i);
        }

        EXPECT_EQ (mismatches, 0) << "of " << compared << " samples";
    }
}

// Kept inputs are the newest ones, also when a block is longer than the line was prepared for
// (it is taken in prepared-size pieces): a refill after one long block gives the mixer the same
// line as a mixer that saw the whole block.
TEST (MixerDryLine, KeepsTheNewestInputsOfABlockLongerThanPrepared)
{
    constexpr float latency = 3.7f;
    DryOnlyMixer reference, mixer;
    MixerDryLine line;
    line.prepare (makeSpec());

    juce::AudioBuffer<float> longBlock (2, 3 * maximumBlock + 5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < longBlock.getNumSamples(); ++i)
            longBlock.setSample (ch, i, std::sin (0.05f * (float) i + (float) ch));

    line.keep (juce::dsp::AudioBlock<float> (longBlock));

    for (int start = 0; start < longBlock.getNumSamples(); start += maximumBlock)
    {
        juce::AudioBuffer<float> piece (2, juce::jmin (maximumBlock, longBlock.getNumSamples() - start));
        for (int ch = 0; ch < 2; ++ch)
            piece.copyFrom (ch, 0, longBlock, ch, start, piece.getNumSamples());
        reference.process (juce::dsp::AudioBlock<float> (piece), latency);
    }

    line.refill (mixer.mixer, latency);

    juce::AudioBuffer<float> a (2, maximumBlock), b (2, maximumBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < maximumBlock; ++i)
            a.setSample (ch, i, std::cos (0.03f * (float) i + (float) ch));

    b.makeCopyOf (a, true);
    reference.process (juce::dsp::AudioBlock<float> (a), latency);
    mixer.process (juce::dsp::AudioBlock<float> (b), latency);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < maximumBlock; ++i)
            EXPECT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}
