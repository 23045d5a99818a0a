#include "BitForBitHarness.h"
#include "InstructionSetRows.h"
#include "reference/ReferenceBiteAndWidener.h"
#include "reference/ReferenceChain.h"
#include "reference/ReferenceCurves.h"
#include "reference/ReferenceDriveStage.h"

#include "engine/BiteStage.h"
#include "engine/blocks/RampedGain.h"
#include "engine/blocks/StereoOversampler.h"
#include "engine/blocks/StereoFirstOrderFilter.h"
#include "engine/simd/InstructionSets.h"
#include "engine/VrakEngine.h"

#include <cmath>
#include <limits>

// The loops that stand in for framework classes, each beside its oracle written with the
// framework's classes (tests/engine/reference), which it must match to the bit, in one table.
namespace
{
    const std::vector<int> blockSizesToTry { 1, 7, 64, 512, 300, 2, 511, 33 };

    // A drive stage's oversampling step (up, curve, 0.7, down): the stereo loops beside the
    // framework's oversampler with the stage's curves applied sample by sample.
    struct OversamplingPair : bitForBit::Pair
    {
        OversamplingPair (int configuration, float (*firstCurve) (float), int shaperChoice, InstructionSet widest, int maximumBlock)
            : index (configuration),
              shaperIndex (shaperChoice),
              reference (firstCurve),
              twin (configuration),
              curve (oversampledCurveFor (firstCurve, shaperChoice))
        {
            reference.prepare ((size_t) maximumBlock);
            twin.limitInstructionSet (widest);
            EXPECT_TRUE (twin.hasLoops());
        }

        void processReference (juce::dsp::AudioBlock<float> block) override { reference.process (index, block, shaperIndex); }
        void processTwin (juce::dsp::AudioBlock<float> block) override { twin.process (block, curve); }

        void reset() override
        {
            reference.reset();
            twin.reset();
        }

        int index, shaperIndex;
        ReferenceOversampledCurve reference;
        StereoOversampler twin;
        OversampledCurve curve;
    };

    // The widest loops this processor runs when allowed up to `widest` (the others fall back).
    std::string instructionSetName (InstructionSet widest)
    {
        switch (widest)
        {
            case InstructionSet::avx512: return "up to AVX-512";
            case InstructionSet::avx2: return "up to AVX2";
            case InstructionSet::sse2: return "SSE2";
            case InstructionSet::portable: return "portable";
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
                for (int index = 0; index < StereoOversampler::numConfigurations; ++index)
                    for (const auto widest : { InstructionSet::avx512, InstructionSet::avx2, InstructionSet::sse2, InstructionSet::portable })
                    {
                        const auto name = std::string (stage.name) + ", shaper " + std::to_string (shaperIndex) + ", oversampling "
                                          + std::to_string (index) + ", " + instructionSetName (widest);

                        for (const int channels : { 2, 1 })
                        {
                            if (channels == 1 && (index != 4 || widest != InstructionSet::avx512))
                                continue; // one channel: once is enough

                            cases.push_back ({ name + (channels == 1 ? ", one channel" : ""), channels, 512, blockSizesToTry,
                                               [=] (int, int maximumBlock) {
                                                   return std::make_unique<OversamplingPair> (index, stage.firstCurve, shaperIndex, widest, maximumBlock);
                                               } });
                        }
                    }

        return cases;
    }
}

// Both drive stages' curves, each shaper choice, all six oversampling configurations, the loops of
// every instruction set this processor has and the portable ones.
TEST (BitForBit, OversamplingLoopsMatchTheFramework)
{
    for (const auto& c : oversamplingCases())
        bitForBit::run (c);
}

namespace
{
    // A drive stage's whole step around its curve, as the stages run it: input gain, pre
    // high-pass, oversampling with the curve, post low-pass, output gain, the gains gliding 12 dB
    // down over the first 0.05 s and steady after. Reference: the framework's Gain,
    // FirstOrderTPTFilter and Oversampling objects one after the other; the other side: the
    // stereo loop with the gains and the filters' stereo twins as its edges.
    struct DriveStepPair : bitForBit::Pair
    {
        DriveStepPair (int configuration, float (*firstCurve) (float), float highpassHz, float inputDb, float outputDb,
                       int maximumBlock)
            : index (configuration),
              reference (firstCurve),
              twin (configuration),
              curve (oversampledCurveFor (firstCurve, 0))
        {
            const juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) maximumBlock, 2 };
            reference.prepare ((size_t) maximumBlock);

            for (auto* gain : { &referenceInput, &referenceOutput })
            {
                gain->setRampDurationSeconds (settingRampSeconds);
                gain->prepare (spec);
            }

            twinInput.prepare (spec.sampleRate, spec.maximumBlockSize);
            twinOutput.prepare (spec.sampleRate, spec.maximumBlockSize);

            for (const auto glide : { 0.0f, -12.0f })
            {
                referenceInput.setGainDecibels (inputDb + glide);
                referenceOutput.setGainDecibels (outputDb + glide);
                twinInput.setTarget (juce::Decibels::decibelsToGain (inputDb + glide));
                twinOutput.setTarget (juce::Decibels::decibelsToGain (outputDb + glide));

                if (glide == 0.0f)
                {
                    referenceInput.reset();
                    referenceOutput.reset();
                    twinInput.reset();
                    twinOutput.reset();
                }
            }

            referenceHighpass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
            referenceLowpass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);

            for (auto* filter : { &referenceHighpass, &referenceLowpass })
                filter->prepare (spec);

            for (auto* filter : { &highpass, &lowpass })
                filter->prepare (spec.sampleRate);

            referenceHighpass.setCutoffFrequency (highpassHz);
            highpass.setCutoffFrequency (highpassHz);
            referenceLowpass.setCutoffFrequency (9000.0f);
            lowpass.setCutoffFrequency (9000.0f);
        }

        void processReference (juce::dsp::AudioBlock<float> block) override
        {
            const juce::dsp::ProcessContextReplacing<float> context (block);
            referenceInput.process (context);
            referenceHighpass.process (context);
            reference.process (index, block, 0);
            referenceLowpass.process (context);
            referenceOutput.process (context);
        }

        void processTwin (juce::dsp::AudioBlock<float> block) override
        {
            edges.preHighpassG = highpass.getCoefficient();
            edges.preHighpassStates = highpass.getStates();
            edges.postLowpassG = lowpass.getCoefficient();
            edges.postLowpassStates = lowpass.getStates();
            edges.inputGains = twinInput.next (block.getNumSamples());
            edges.outputGains = twinOutput.next (block.getNumSamples());
            twin.process (block, curve, edges);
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
        ReferenceOversampledCurve reference;
        StereoOversampler twin;
        OversampledCurve curve;
        juce::dsp::Gain<float> referenceInput, referenceOutput;
        RampedGain twinInput, twinOutput;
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
                bitForBit::run ({ name, 2, 512, blockSizesToTry, [=] (int, int maximumBlock) {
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
            reference.setRandomSeed (20261213);
            reference.prepare ({ rate, (juce::uint32) maximumBlock, 2 });
            reference.setWetMixProportion (share);
            reference.reset();

            twin.setRandomSeed (20261213);
            twin.prepare ({ rate, (juce::uint32) maximumBlock, 2 });
            twin.setWetMixProportion (share);
            twin.reset();
        }

        void processReference (juce::dsp::AudioBlock<float> block) override { reference.process (juce::dsp::ProcessContextReplacing<float> (block)); }
        void processTwin (juce::dsp::AudioBlock<float> block) override { twin.process (juce::dsp::ProcessContextReplacing<float> (block)); }

        void reset() override
        {
            reference.reset();
            twin.reset();
        }

        ReferenceBite reference;
        BiteStage twin;
    };
}

// The whole stage (its mixer included), fully wet and at the largest Bite, at rates whose reads
// reach back between 45 and 3910 samples.
TEST (BitForBit, BiteLoopMatchesTheFrameworksDelayLineAndFilters)
{
    for (const double rate : { 8000.0, 44100.0, 48000.0, 96000.0, 384000.0 })
        for (const float share : { 1.0f, 0.5f })
            bitForBit::run ({ "bite at " + std::to_string ((int) rate) + " Hz, share " + std::to_string (share), 2, 512, blockSizesToTry,
                              [=] (int, int maximumBlock) { return std::make_unique<BitePair> (rate, share, maximumBlock); } });
}

namespace
{
    // The whole engine, with every shortcut (left-out paths, sleeping through silence, the fused
    // loops), beside the reference chain, which computes every path with the framework's classes.
    // Settings as the processor writes them; every wet path runs, so none starts from rest.
    struct EnginePair : bitForBit::Pair
    {
        struct Settings
        {
            int distortionOversampling, distortionShaper, weightOversampling, weightShaper, subCleanStep;
            float driveDb, weightDb, bite, stereo, mix;
        };

        EnginePair (Settings s, double rate, int maximumBlock)
        {
            EngineSettings settings;
            settings.subCleanStep = s.subCleanStep;
            settings.stereoShare = s.stereo;
            settings.biteShare = s.bite;

            auto& distortion = settings.distortion;
            distortion.oversampling = s.distortionOversampling;
            distortion.shaper = s.distortionShaper;
            distortion.postLowpassHz = 22000.0f;
            distortion.preHighpassHz = 0.0f;
            distortion.inputGain = juce::Decibels::decibelsToGain (s.driveDb);
            distortion.compensationGain = 1.0f;
            distortion.wetShare = s.mix;

            auto& weight = settings.weight;
            weight.oversampling = s.weightOversampling;
            weight.shaper = s.weightShaper;
            weight.postLowpassHz = 22000.0f;
            weight.preHighpassHz = 20.0f;
            weight.inputGain = juce::Decibels::decibelsToGain (s.weightDb);
            weight.compensationGain = 1.0f;
            weight.wetShare = s.weightDb / 200.0f;

            engine.setBiteSeed (99);
            engine.prepareEngine ({ rate, (juce::uint32) maximumBlock, 2 });
            engine.applySettings (settings);
            engine.resetEngine(); // the gains and mixes start at their settings

            reference.prepare ({ rate, (juce::uint32) maximumBlock, 2 });
            reference.setBiteSeed (99);
            reference.copySettingsFrom (engine);
            reference.reset();
        }

        void processReference (juce::dsp::AudioBlock<float> block) override { reference.process (juce::dsp::ProcessContextReplacing<float> (block)); }
        void processTwin (juce::dsp::AudioBlock<float> block) override { engine.processEngine (juce::dsp::ProcessContextReplacing<float> (block)); }

        void reset() override
        {
            engine.resetEngine();
            reference.reset();
        }

        VrakEngine engine;
        ReferenceChain reference;
    };
}

// The whole engine against the reference chain: both stages' oversampling and shaper choices,
// the Sub Clean steps, Mix below and at 100 %, at three rates.
TEST (BitForBit, EngineMatchesTheReferenceChain)
{
    using S = EnginePair::Settings;
    const S settings[] = {
        { 1, 0, 1, 0, 1, 24.0f, 10.0f, 0.3f, 0.4f, 0.8f },
        { 0, 1, 5, 1, 0, 40.0f, 20.0f, 0.5f, 0.5f, 1.0f },
        { 5, 0, 2, 0, 2, 6.0f, 3.0f, 0.1f, 0.2f, 0.5f },
        { 2, 1, 3, 0, 1, 30.0f, 14.0f, 0.2f, 0.1f, 1.0f },
    };

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto& s : settings)
        {
            const auto name = std::to_string ((int) rate) + " Hz, oversampling " + std::to_string (s.distortionOversampling) + "/"
                              + std::to_string (s.weightOversampling) + ", shapers " + std::to_string (s.distortionShaper) + "/"
                              + std::to_string (s.weightShaper) + ", mix " + std::to_string (s.mix);
            bitForBit::run ({ name, 2, 512, blockSizesToTry, [=] (int, int maximumBlock) { return std::make_unique<EnginePair> (s, rate, maximumBlock); } });
        }
}

namespace
{
    // One read as juce::dsp::DelayLine<float, Lagrange3rd>::popSample computes it, step for step,
    // from a ring of a power-of-two size that holds sample t at t & mask: `time` is the sample the
    // read belongs to (not yet written).
    float jitteredRead (const std::vector<float>& ring, std::uint32_t mask, std::uint32_t time, float delay)
    {
        auto delayInt = (int) delay; // delay > 0: the floor
        auto delayFrac = delay - (float) delayInt;

        if (delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }

        // The newest value read is the sample delayInt before this one, then three older ones.
        const auto newest = time - (std::uint32_t) delayInt;
        const auto value1 = ring[newest & mask];
        const auto value2 = ring[(newest - 1) & mask];
        const auto value3 = ring[(newest - 2) & mask];
        const auto value4 = ring[(newest - 3) & mask];

        const auto d1 = delayFrac - 1.f;
        const auto d2 = delayFrac - 2.f;
        const auto d3 = delayFrac - 3.f;

        const auto c1 = -d1 * d2 * d3 / 6.f;
        const auto c2 = d2 * d3 * 0.5f;
        const auto c3 = -d1 * d3 * 0.5f;
        const auto c4 = d1 * d2 / 6.f;

        return value1 * c1 + delayFrac * (value2 * c2 + value3 * c3 + value4 * c4);
    }
}

// The bite stage's delay-line reads: every row of the loops table gives the same floats as the
// framework's read, for delays across the ring, its wrap and the jitter's whole range, and for
// block lengths with a remainder after the lanes.
TEST (BitForBit, JitteredReadsOfEveryInstructionSetMatch)
{
    std::vector<std::pair<const char*, decltype (SimdLoops::jitteredReads)>> variants;
    for (const auto& [name, set] : instructionSetRows)
        variants.push_back ({ name, simdLoops (set).jitteredReads });

    constexpr std::uint32_t ringSize = 1024, mask = ringSize - 1;
    juce::Random random (31);
    std::vector<float> ring (ringSize);
    for (auto& x : ring)
        x = random.nextFloat() * 2.0f - 1.0f;

    for (const std::uint32_t time : { 0u, 5u, 1000u, 0xfffffff0u })
        for (const size_t length : { size_t (1), size_t (7), size_t (128) })
        {
            std::vector<float> delays (length);
            for (auto& d : delays)
                d = 3.0f + random.nextFloat() * 600.0f;

            std::vector<float> expected (length);
            for (size_t i = 0; i < length; ++i)
                expected[i] = jitteredRead (ring, mask, time + (std::uint32_t) i, delays[i]);

            for (const auto& [name, reads] : variants)
            {
                SCOPED_TRACE (std::string (name) + ", time " + std::to_string (time) + ", length " + std::to_string (length));
                std::vector<float> out (length);
                reads (ring.data(), mask, time, delays.data(), out.data(), length);
                EXPECT_EQ (std::memcmp (out.data(), expected.data(), sizeof (float) * length), 0);
            }
        }
}

// The band split's loop in every row of the loops table: the four filters side by side give, to the
// bit, what the framework's LinkwitzRileyFilter gives on each channel, state carried across blocks.
TEST (BitForBit, BandSplitOfEveryInstructionSetMatchesTheFramework)
{
    constexpr double rate = 44100.0;
    juce::Random random (7);

    for (const auto& [name, set] : instructionSetRows)
    {
        SCOPED_TRACE (name);
        juce::dsp::LinkwitzRileyFilter<float> low, high;
        low.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        high.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

        for (auto* f : { &low, &high })
        {
            f->setCutoffFrequency (120.0f);
            f->prepare ({ rate, 512, 2 });
        }

        // The framework's coefficients as the filter derives them (g and R2 rounded to float first).
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * 120.0 / rate);
        const auto R2 = (float) std::sqrt (2.0);
        const auto h = (float) (1.0 / (1.0 + R2 * g + g * g));
        BandSplitLanes lanes;
        for (int lane = 0; lane < 4; ++lane)
        {
            lanes.gain[lane] = g;
            lanes.r2g[lane] = R2 + g;
            lanes.norm[lane] = h;
        }

        size_t mismatches = 0;

        for (const int length : { 1, 7, 300, 64 })
        {
            juce::AudioBuffer<float> framework (4, length), twin (4, length);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < length; ++i)
                    framework.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            framework.copyFrom (2, 0, framework, 0, 0, length);
            framework.copyFrom (3, 0, framework, 1, 0, length);
            twin.makeCopyOf (framework);

            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < length; ++i)
                    framework.setSample (ch, i, (ch < 2 ? low : high).processSample (ch % 2, framework.getSample (ch, i)));

            simdLoops (set).bandSplit (lanes, twin.getWritePointer (0), twin.getWritePointer (1), twin.getWritePointer (2),
                                       twin.getWritePointer (3), (size_t) length);

            for (int ch = 0; ch < 4; ++ch)
                mismatches += (size_t) (std::memcmp (framework.getReadPointer (ch), twin.getReadPointer (ch), sizeof (float) * (size_t) length) != 0);
        }

        EXPECT_EQ (mismatches, 0u);
    }
}

// The silence scan in every row of the loops table counts the zeros (0 and -0) before the first
// other sample, wherever that sample stands among the lanes, NaN included.
TEST (BitForBit, LeadingZerosOfEveryInstructionSetCountToTheFirstSound)
{
    for (const auto& [name, set] : instructionSetRows)
        for (const size_t length : { size_t (0), size_t (3), size_t (17), size_t (64) })
            for (size_t first = 0; first <= length; ++first)
                for (const float sound : { 1.0e-30f, -2.0f, std::numeric_limits<float>::quiet_NaN() })
                {
                    std::vector<float> samples (length, 0.0f);
                    for (size_t i = 0; i < first; i += 2)
                        samples[i] = -0.0f;
                    if (first < length)
                        samples[first] = sound;

                    EXPECT_EQ (simdLoops (set).leadingZeros (samples.data(), length), first) << name << ", length " << length;
                }
}
