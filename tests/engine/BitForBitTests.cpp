#include "BitForBitHarness.h"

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
        OversamplingPair (int configuration, float (*firstCurve) (float), int shaperChoice, bool allowAvx2, int maximumBlock)
            : index (configuration), shaperIndex (shaperChoice), referenceShapers (firstCurve), shapers (firstCurve)
        {
            reference.setUsesFrameworkLoops (true);
            referenceShapers.setUsesVectorTanh (false);
            reference.prepare ((size_t) maximumBlock);
            twin.prepare ((size_t) maximumBlock);
            twin.getStereoLoops (index).setAllowsAvx2 (allowAvx2);

            // Otherwise the framework would run on both sides.
           #if VRAK_VECTOR_TANH_SSE2
            EXPECT_TRUE (twin.getStereoLoops (index).hasLoops());
           #endif
        }

        void processReference (const juce::dsp::AudioBlock<float>& block) override { reference.processCurve (index, block, referenceShapers, shaperIndex); }
        void processTwin (const juce::dsp::AudioBlock<float>& block) override { twin.processCurve (index, block, shapers, shaperIndex); }

        void reset() override
        {
            reference.reset();
            twin.reset();
        }

        int index, shaperIndex;
        OversamplerBank reference, twin;
        ShaperSlots referenceShapers, shapers;
    };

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
                    for (const bool avx2 : { true, false })
                    {
                        const auto name = std::string (stage.name) + ", shaper " + std::to_string (shaperIndex) + ", oversampling "
                                        + std::to_string (index) + (avx2 ? "" : ", SSE2 only");

                        for (const int channels : { 2, 1 })
                        {
                            if (channels == 1 && (index != 4 || ! avx2))
                                continue; // one channel: once is enough

                            cases.push_back ({ name + (channels == 1 ? ", one channel" : ""), channels, 512, blockSizes,
                                               [=] (int, int maximumBlock) {
                                                   return std::make_unique<OversamplingPair> (index, stage.firstCurve, shaperIndex, avx2, maximumBlock);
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
