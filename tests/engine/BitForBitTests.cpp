#include "BitForBitHarness.h"

#include "engine/BiteStage.h"
#include "engine/OversamplerBank.h"
#include "engine/VectorTanhDispatch.h"
#include "engine/Waveshapers.h"

// The loops that stand in for framework classes, each beside the framework class (or the
// reference path) it must match to the bit, in one table.
namespace
{
    const std::vector<int> blockSizes { 1, 7, 64, 512, 300, 2, 511, 33 };

    // A drive stage's oversampling step (up, curve, 0.7, down) through the bank: the stereo loops
    // beside the framework object with the stage's curves applied sample by sample (reference).
    struct OversamplingPair : bitForBit::Pair
    {
        OversamplingPair (int configuration, float (*firstCurve) (float), int shaperChoice, StereoOversampler::InstructionSet widest, int maximumBlock)
            : index (configuration), shaperIndex (shaperChoice), referenceShapers (firstCurve), shapers (firstCurve)
        {
            reference.setUsesFrameworkLoops (true);
            referenceShapers.setUsesVectorTanh (false);
            reference.prepare ((size_t) maximumBlock);
            twin.prepare ((size_t) maximumBlock);
            twin.getStereoLoops (index).limitInstructionSet (widest);

            // Otherwise the framework would run on both sides.
           #if VRAK_VECTOR_TANH_SSE2
            EXPECT_TRUE (twin.getStereoLoops (index).hasLoops());
           #endif
        }

        void processReference (juce::dsp::AudioBlock<float> block) override { reference.processCurve (index, block, referenceShapers, shaperIndex); }
        void processTwin (juce::dsp::AudioBlock<float> block) override { twin.processCurve (index, block, shapers, shaperIndex); }

        void reset() override
        {
            reference.reset();
            twin.reset();
        }

        int index, shaperIndex;
        OversamplerBank reference, twin;
        ShaperSlots referenceShapers, shapers;
    };

    using InstructionSet = StereoOversampler::InstructionSet;

    // The widest loops this processor runs when allowed up to `widest` (the others fall back).
    std::string instructionSetName (InstructionSet widest)
    {
        switch (widest)
        {
            case InstructionSet::avx512: return "up to AVX-512";
            case InstructionSet::avx2: return "up to AVX2";
            case InstructionSet::sse2: return "SSE2";
        }

        return {};
    }

    std::vector<bitForBit::Case> oversamplingCases()
    {
        struct Stage
        {
            const char* name;
            float (*firstCurve) (float);
        };

        std::vector<bitForBit::Case> cases;

        for (const auto stage : { Stage { "distortion stage", shapeTanh }, Stage { "weight stage", shapeAbs } })
            for (int shaperIndex = 0; shaperIndex < 2; ++shaperIndex)
                for (int index = 0; index < OversamplerBank::numConfigurations; ++index)
                    for (const auto widest : { InstructionSet::avx512, InstructionSet::avx2, InstructionSet::sse2 })
                    {
                        const auto name = std::string (stage.name) + ", shaper " + std::to_string (shaperIndex) + ", oversampling "
                                        + std::to_string (index) + ", " + instructionSetName (widest);

                        for (const int channels : { 2, 1 })
                        {
                            if (channels == 1 && (index != 4 || widest != InstructionSet::avx512))
                                continue; // one channel: once is enough

                            cases.push_back ({ name + (channels == 1 ? ", one channel" : ""), channels, 512, blockSizes,
                                               [=] (int, int maximumBlock) {
                                                   return std::make_unique<OversamplingPair> (index, stage.firstCurve, shaperIndex, widest, maximumBlock);
                                               } });
                        }
                    }

        return cases;
    }
}

// Both drive stages' curves, each shaper choice, all six oversampling configurations.
TEST (BitForBit, OversamplingLoopsMatchTheFramework)
{
    for (const auto& c : oversamplingCases())
        bitForBit::run (c);
}

namespace
{
    // The bite stage's own loop (ring, reads, high-passes) beside the framework's delay line and
    // filters, both drawing from generators started on the same seed.
    struct BitePair : bitForBit::Pair
    {
        BitePair (double rate, float share, int maximumBlock)
        {
            for (auto* stage : { &reference, &twin })
            {
                stage->setRandomSeed (20261213);
                stage->prepare ({ rate, (juce::uint32) maximumBlock, 2 });
                stage->setWetMixProportion (share);
                stage->reset();
            }

            reference.setSkipsSilentWetPath (false);
        }

        void processReference (juce::dsp::AudioBlock<float> block) override { reference.process (juce::dsp::ProcessContextReplacing<float> (block)); }
        void processTwin (juce::dsp::AudioBlock<float> block) override { twin.process (juce::dsp::ProcessContextReplacing<float> (block)); }

        void reset() override
        {
            reference.reset();
            twin.reset();
        }

        BiteStage reference, twin;
    };
}

// The whole stage (its mixer included), fully wet and at the largest Bite, at rates whose reads
// reach back between 45 and 3910 samples.
TEST (BitForBit, BiteLoopMatchesTheFrameworksDelayLineAndFilters)
{
    for (const double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
        for (const float share : { 1.0f, 0.5f })
            bitForBit::run ({ "bite at " + std::to_string ((int) rate) + " Hz, share " + std::to_string (share), 2, 512, blockSizes,
                              [=] (int, int maximumBlock) { return std::make_unique<BitePair> (rate, share, maximumBlock); } });
}
