#include "engine/BiteStage.h"
#include "reference/ReferenceChain.h"
#include "support/ProcessorFixture.h"
#include "NoiseFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double skipRate = 48000.0;
    constexpr int skipBlockSize = 256;
    constexpr juce::int64 biteSeed = 1234567;

    // The reference computes tanh sample by sample with the C library where that is the block
    // tanh's algorithm (glibc), and agrees with the engine to the bit there; elsewhere it applies
    // the block tanh too. What remains is the order of the same operations, which the stages
    // after the shaper carry to a few millionths at most.
#if defined(__GLIBC__)
    constexpr float referenceTolerance = 1.0e-6f;
#else
    constexpr float referenceTolerance = 1.0e-5f;
#endif

    // A processor with every shortcut, and the reference chain (the framework's classes, every
    // path computed) given the processor's engine settings for each block.
    struct ShortcutPair
    {
        explicit ShortcutPair (int size = skipBlockSize) : optimised (skipRate, size)
        {
            // Both start from their settings: the processor's reset sets every gain and mix to
            // its target, as the reference's does.
            optimised.processor->setBiteSeed (biteSeed);
            optimised.processor->reset();
            reference.prepare ({ skipRate, (juce::uint32) size, 2 });
            reference.copySettingsFrom (optimised.processor->engine);
            reference.reset();
            reference.setBiteSeed (biteSeed);
        }

        void setNormalised (int parameterIndex, float value)
        {
            optimised.processor->getParameters()[parameterIndex]->setValueNotifyingHost (value);
        }

        // Runs both on the same block, leaving the optimised output in a and the reference's in b.
        void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& a, juce::AudioBuffer<float>& b)
        {
            a.makeCopyOf (input, true);
            b.makeCopyOf (input, true);
            optimised.process (a);

            // The processor applies changed settings as a block starts; they then hold for it.
            reference.copySettingsFrom (optimised.processor->engine);

            // Settings changed before the first block start at their targets in the processor,
            // as after a reset: the reference starts there too.
            if (! started)
            {
                reference.reset();
                reference.setBiteSeed (biteSeed);
                started = true;
            }

            juce::dsp::AudioBlock<float> block (b);
            reference.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        PreparedProcessor optimised;
        ReferenceChain reference;
        bool started = false;
    };

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
        return largest;
    }

    int findParameter (const VrakProcessor& processor, const juce::RangedAudioParameter* wanted)
    {
        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i] == wanted)
                return i;
        return -1;
    }
}

// With the defaults, Weight, Bite and Stereo are 0, so their wet paths are left out (the weight
// stage's mixer with it); Mix 0 leaves out the whole distortion wet path.
TEST (WetPathSkip, DefaultsAndMixZeroLeaveOutTheSilentPaths)
{
    ShortcutPair pair;
    juce::AudioBuffer<float> input (2, skipBlockSize), a, b;
    juce::Random random (3);

    for (int block = 0; block < 20; ++block)
    {
        fillNoise (input, random, 0.5f);
        pair.process (input, a, b);
    }

    EXPECT_LE (largestDifference (a, b), referenceTolerance);
    const auto& engine = pair.optimised.processor->engine;
    EXPECT_TRUE (engine.getWeightStage().isWetPathSkipped());
    EXPECT_TRUE (engine.getBiteStage().isWetPathSkipped());
    EXPECT_FALSE (engine.getDistortionStage().isWetPathSkipped());

    PreparedProcessor::set (*pair.optimised.processor->multiBandParameters.distortionMix, 0.0f);
    for (int block = 0; block < 20; ++block)
    {
        fillNoise (input, random, 0.5f);
        pair.process (input, a, b);
    }
    EXPECT_TRUE (engine.getDistortionStage().isWetPathSkipped());
}

// Every published control at 0, half-way and maximum (the others at their defaults), and all at
// maximum together: once the ramps have settled the optimised output matches the reference.
TEST (WetPathSkip, SteadyStateMatchesTheReferenceForEverySetting)
{
    const auto numParameters = PreparedProcessor().processor->getParameters().size();
    ASSERT_GT (numParameters, 0);

    for (int parameter = -1; parameter < numParameters; ++parameter)
    {
        for (const float value : { 0.0f, 0.5f, 1.0f })
        {
            if (parameter < 0 && value < 1.0f)
                continue; // -1 stands for every control at maximum

            ShortcutPair pair;
            const auto& parameters = pair.optimised.processor->getParameters();
            SCOPED_TRACE ((parameter < 0 ? juce::String ("every control") : parameters[parameter]->getName (64))
                          + " at " + juce::String (value));

            if (parameter < 0)
                for (int i = 0; i < numParameters; ++i)
                    pair.setNormalised (i, 1.0f);
            else
                pair.setNormalised (parameter, value);

            juce::AudioBuffer<float> input (2, skipBlockSize), a, b;
            juce::Random random (parameter + 11);
            float largest = 0.0f;

            for (int block = 0; block < 60; ++block)
            {
                fillNoise (input, random, 0.5f);
                pair.process (input, a, b);
                if (block >= 20) // about 0.1 s: the 0.05 s ramps have settled
                    largest = juce::jmax (largest, largestDifference (a, b));
            }

            EXPECT_LE (largest, referenceTolerance);
        }
    }
}

// Switching a stage on and off while a tone plays: the stage's path resumes from rest under the
// mixer's ramp, so the output never jumps further from one sample to the next than the
// reference's output or the input itself does, and once the ramp has ended it is the reference's.
TEST (WetPathSkip, SwitchingAStageOnAndOffMakesNoClick)
{
    struct Case
    {
        const char* name;
        juce::RangedAudioParameter* (*parameter) (VrakProcessor&);
    };

    const Case cases[] = {
        { "Mix", [] (VrakProcessor& p) -> juce::RangedAudioParameter* { return p.multiBandParameters.distortionMix; } },
        { "Weight", [] (VrakProcessor& p) -> juce::RangedAudioParameter* { return p.weightParameters.weightInGain; } },
        { "Bite", [] (VrakProcessor& p) -> juce::RangedAudioParameter* { return p.multiBandParameters.biteMix; } },
        { "Stereo", [] (VrakProcessor& p) -> juce::RangedAudioParameter* { return p.multiBandParameters.stereoMix; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShortcutPair pair;
        const auto index = findParameter (*pair.optimised.processor, c.parameter (*pair.optimised.processor));
        ASSERT_GE (index, 0);

        // Off at first (0), then on, off again and on again, each for 0.16 s.
        const float settings[] = { 0.0f, 1.0f, 0.0f, 0.7f, 0.0f };
        juce::AudioBuffer<float> input (2, skipBlockSize), a, b;
        float previousInput[2] {}, previousA[2] {}, previousB[2] {};
        float inputJump = 0.0f, optimisedJump = 0.0f, referenceJump = 0.0f, settledDifference = 0.0f;
        int phase = 0;

        for (const auto setting : settings)
        {
            pair.setNormalised (index, setting);

            for (int block = 0; block < 30; ++block)
            {
                for (int i = 0; i < skipBlockSize; ++i, ++phase)
                {
                    const auto t = (double) phase / skipRate;
                    input.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t)));
                    input.setSample (1, i, (float) (0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 1300.0 * t)));
                }

                pair.process (input, a, b);

                // A path that comes back starts from rest under its mixer's ramp from 0; 0.1 s
                // later (ramp 0.05 s) it must compute what the reference computes.
                if (block >= 20)
                    settledDifference = juce::jmax (settledDifference, largestDifference (a, b));

                for (int ch = 0; ch < 2; ++ch)
                {
                    for (int i = 0; i < skipBlockSize; ++i)
                    {
                        inputJump = juce::jmax (inputJump, std::abs (input.getSample (ch, i) - previousInput[ch]));
                        optimisedJump = juce::jmax (optimisedJump, std::abs (a.getSample (ch, i) - previousA[ch]));
                        referenceJump = juce::jmax (referenceJump, std::abs (b.getSample (ch, i) - previousB[ch]));
                        previousInput[ch] = input.getSample (ch, i);
                        previousA[ch] = a.getSample (ch, i);
                        previousB[ch] = b.getSample (ch, i);
                    }
                }
            }
        }

        ASSERT_GT (inputJump, 0.0f);
        EXPECT_LE (optimisedJump, juce::jmax (inputJump, referenceJump) * 1.01f)
            << "input " << inputJump << ", reference " << referenceJump;

        EXPECT_LE (settledDifference, referenceTolerance);
    }
}

// The skipped bite path moves its generator on by exactly the draws it leaves out.
TEST (WetPathSkip, SkippedBiteKeepsTheGeneratorSequence)
{
    BiteStage skipping, drawing;
    for (auto* stage : { &skipping, &drawing })
    {
        stage->prepare ({ skipRate, (juce::uint32) skipBlockSize, 2 });
        stage->setRandomSeed (99);
    }

    skipping.skipSamples (1000);
    juce::Random expected (99);
    for (int i = 0; i < 2000; ++i)
        expected.nextFloat();

    // If the skip moved the generator to where 2000 draws take it, both stages now jitter alike.
    drawing.setRandomSeed (expected.getSeed());
    for (auto* stage : { &skipping, &drawing })
    {
        stage->setWetMixProportion (1.0f);
        stage->reset();
    }

    juce::AudioBuffer<float> a (2, skipBlockSize), b (2, skipBlockSize);
    juce::Random random (5);
    for (int block = 0; block < 10; ++block)
    {
        fillNoise (a, random, 0.5f);
        b.makeCopyOf (a, true);
        juce::dsp::AudioBlock<float> blockA (a), blockB (b);
        skipping.process (juce::dsp::ProcessContextReplacing<float> (blockA));
        drawing.process (juce::dsp::ProcessContextReplacing<float> (blockB));
        ASSERT_EQ (largestDifference (a, b), 0.0f) << "block " << block;
    }
}

// At Mix 100 (the default) the distortion stage's dry signal is multiplied by 0 and left out;
// the last inputs are kept and refill the dry delay when Mix moves, so the output matches the
// reference at every sample of the move, not only once it has settled: Mix 100 -> 40 -> 100 -> 0,
// with the blocks in between shorter than the dry delay at times.
TEST (WetPathSkip, LeavingFullMixMatchesTheReferenceAtEverySample)
{
    // Prepared for blocks of 256, and for blocks of 4, shorter than the kept inputs.
    for (const int preparedSize : { skipBlockSize, 4 })
    {
        SCOPED_TRACE ("prepared for blocks of " + juce::String (preparedSize));
        ShortcutPair pair { preparedSize };
        const auto mixIndex = findParameter (*pair.optimised.processor, pair.optimised.processor->multiBandParameters.distortionMix);
        ASSERT_GE (mixIndex, 0);

        struct Step
        {
            int block;
            float mix;
        };
        const Step steps[] = { { 12, 0.4f }, { 30, 1.0f }, { 50, 0.0f }, { 70, 1.0f } };
        const int blockSizes[] = { skipBlockSize, 5, 64, 3 };

        juce::Random random (21);
        juce::AudioBuffer<float> input, a, b;
        float largest = 0.0f;
        bool sawSkippedDry = false;

        for (int block = 0; block < 90; ++block)
        {
            for (const auto& step : steps)
                if (step.block == block)
                    pair.setNormalised (mixIndex, step.mix);

            input.setSize (2, juce::jmin (preparedSize, blockSizes[block % 4]));
            fillNoise (input, random, 0.5f);
            pair.process (input, a, b);
            largest = juce::jmax (largest, largestDifference (a, b));
            sawSkippedDry = sawSkippedDry || pair.optimised.processor->engine.getDistortionStage().isDryTermLeftOut();
        }

        EXPECT_TRUE (sawSkippedDry);
        EXPECT_LE (largest, referenceTolerance);
    }
}

// While Bite is 0 its delay line is not fed sample by sample; the kept input is fed in when Bite
// comes back. The first 10 ms after that read from before the switch (the delay is 8 ms +/- 2.16
// ms at 48 kHz), so they show whether the delay line got its history back. The first 3 ms are left
// out of the comparison: there the high-passes, which restart from rest, still settle (their slow
// pole, near 940 Hz, decays by e^-17 in that time).
TEST (WetPathSkip, ResumedBiteReadsTheInputFromBeforeTheSwitch)
{
    ShortcutPair pair;
    const auto biteIndex = findParameter (*pair.optimised.processor, pair.optimised.processor->multiBandParameters.biteMix);
    ASSERT_GE (biteIndex, 0);

    juce::Random random (8);
    juce::AudioBuffer<float> input (2, skipBlockSize), a, b;

    for (int block = 0; block < 20; ++block)
    {
        fillNoise (input, random, 0.5f);
        pair.process (input, a, b);
    }

    ASSERT_TRUE (pair.optimised.processor->engine.getBiteStage().isWetPathSkipped());
    pair.setNormalised (biteIndex, 1.0f);

    constexpr int shortBlock = 16;
    input.setSize (2, shortBlock);
    float largest = 0.0f, largestOutput = 0.0f;

    for (int start = 0; start < (int) (0.010 * skipRate); start += shortBlock)
    {
        fillNoise (input, random, 0.5f);
        pair.process (input, a, b);

        if (start >= (int) (0.003 * skipRate))
        {
            largest = juce::jmax (largest, largestDifference (a, b));
            largestOutput = juce::jmax (largestOutput, b.getMagnitude (0, shortBlock));
        }
    }

    EXPECT_FALSE (pair.optimised.processor->engine.getBiteStage().isWetPathSkipped());
    EXPECT_GT (largestOutput, 0.1f);
    EXPECT_LE (largest, referenceTolerance);
}
