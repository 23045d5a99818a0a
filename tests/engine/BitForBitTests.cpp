#include "BitForBitHarness.h"

#include "engine/BiteStage.h"
#include "engine/OversamplerBank.h"
#include "engine/StereoFirstOrderFilter.h"
#include "engine/VectorTanhDispatch.h"
#include "engine/Waveshapers.h"

// The loops that stand in for framework classes, each beside the framework class (or the
// reference path) it must match to the bit, in one table.
namespace
{
    const std::vector<int> blockSizes { 1, 7, 64, 512, 300, 2, 511, 33 };

    // The references apply the tanh curve sample by sample with the C library's tanh where that is
    // the block tanh's algorithm (glibc). Another C library's tanh (MinGW's) differs from it by up
    // to 2 ulp; there the references apply the block tanh, and the comparison is of the rest.
#if defined(__GLIBC__)
    constexpr bool referenceUsesLibraryTanh = true;
#else
    constexpr bool referenceUsesLibraryTanh = false;
#endif

    // A drive stage's oversampling step (up, curve, 0.7, down) through the bank: the stereo loops
    // beside the framework object with the stage's curves applied sample by sample (reference).
    struct OversamplingPair : bitForBit::Pair
    {
        OversamplingPair (int configuration, float (*firstCurve) (float), int shaperChoice, StereoOversampler::InstructionSet widest, int maximumBlock)
            : index (configuration),
              shaperIndex (shaperChoice),
              referenceShapers (firstCurve),
              shapers (firstCurve)
        {
            reference.setUsesFrameworkLoops (true);
            referenceShapers.setUsesVectorTanh (! referenceUsesLibraryTanh);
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
    // A drive stage's whole step around its curve, as the stages run it with steady gains: input
    // gain, pre high-pass, oversampling with the curve, post low-pass, output gain. Reference:
    // the framework's Gain, FirstOrderTPTFilter and Oversampling objects one after the other; the
    // other side: the stereo loop with the filters' stereo twins as its edges.
    struct DriveStepPair : bitForBit::Pair
    {
        DriveStepPair (int configuration, float (*firstCurve) (float), float highpassHz, float inputDb, float outputDb,
                       int maximumBlock)
            : index (configuration),
              referenceShapers (firstCurve),
              shapers (firstCurve)
        {
            const juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) maximumBlock, 2 };
            reference.setUsesFrameworkLoops (true);
            referenceShapers.setUsesVectorTanh (! referenceUsesLibraryTanh);
            reference.prepare ((size_t) maximumBlock);
            twin.prepare ((size_t) maximumBlock);

            for (auto* gain : { &referenceInput, &referenceOutput })
                gain->prepare (spec);

            referenceInput.setGainDecibels (inputDb);
            referenceOutput.setGainDecibels (outputDb);
            referenceInput.reset();
            referenceOutput.reset();
            edges.inputGain = referenceInput.getGainLinear();
            edges.outputGain = referenceOutput.getGainLinear();

            referenceHighpass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
            referenceLowpass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);

            for (auto* filter : { &referenceHighpass, &referenceLowpass })
                filter->prepare (spec);

            for (auto* filter : { &highpass, &lowpass })
                filter->prepare (spec);

            referenceHighpass.setCutoffFrequency (highpassHz);
            highpass.setCutoffFrequency (highpassHz);
            referenceLowpass.setCutoffFrequency (9000.0f);
            lowpass.setCutoffFrequency (9000.0f);

#if VRAK_VECTOR_TANH_SSE2
            EXPECT_TRUE (twin.runsStereoLoops (index, shapers, 0, 2));
#endif
        }

        void processReference (juce::dsp::AudioBlock<float> block) override
        {
            const juce::dsp::ProcessContextReplacing<float> context (block);
            referenceInput.process (context);
            referenceHighpass.process (context);
            reference.processCurve (index, block, referenceShapers, 0);
            referenceLowpass.process (context);
            referenceOutput.process (context);
        }

        void processTwin (juce::dsp::AudioBlock<float> block) override
        {
            if (! twin.runsStereoLoops (index, shapers, 0, block.getNumChannels()))
                return processReference (block); // no loops on this processor: nothing to compare

            edges.preHighpassG = highpass.getCoefficient();
            edges.preHighpassStates = highpass.getStates();
            edges.postLowpassG = lowpass.getCoefficient();
            edges.postLowpassStates = lowpass.getStates();
            twin.processCurveWithEdges (index, block, shapers, 0, edges);
            highpass.snapStatesToZero();
            lowpass.snapStatesToZero();
        }

        void reset() override
        {
            reference.reset();
            twin.reset();
            referenceHighpass.reset();
            referenceLowpass.reset();
            highpass.reset();
            lowpass.reset();
        }

        int index;
        OversamplerBank reference, twin;
        ShaperSlots referenceShapers, shapers;
        juce::dsp::Gain<float> referenceInput, referenceOutput;
        juce::dsp::FirstOrderTPTFilter<float> referenceHighpass, referenceLowpass;
        StereoFirstOrderFilter highpass { StereoFirstOrderFilter::Type::highpass }, lowpass { StereoFirstOrderFilter::Type::lowpass };
        OversamplerEdges edges;
    };
}

// The steps around the curve in the same loop: both stages' curves, the configurations the stages
// use by default and the largest, with the weight stage's 20 Hz high-pass and both gains.
TEST (BitForBit, DriveStepInOneLoopMatchesTheFrameworksSteps)
{
    using Curve = float (*) (float);

    for (const Curve curve : { Curve (shapeTanh), Curve (shapeAbs) })
        for (const int index : { 1, 5 })
            for (const float highpassHz : { 20.0f, 700.0f })
            {
                const auto name = std::string (curve == shapeTanh ? "tanh" : "abs") + ", oversampling " + std::to_string (index)
                                  + ", high-pass " + std::to_string ((int) highpassHz) + " Hz";
                bitForBit::run ({ name, 2, 512, blockSizes, [=] (int, int maximumBlock) {
                                     return std::make_unique<DriveStepPair> (index, curve, highpassHz, 10.0f, -3.0f, maximumBlock);
                                 } });
            }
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
