#include "engine/BiteStage.h"
#include "engine/blocks/LatencyCompensatedMix.h"
#include "engine/blocks/StereoOversampler.h"
#include "engine/StereoWidener.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>

namespace
{
    constexpr double idleRate = 48000.0;
    constexpr int idleMaximumBlock = 512;

    // Two processors with the same settings and bite seed, fed the same blocks: one may fall
    // asleep on silence (the default), the other never does.
    struct SleepPair
    {
        explicit SleepPair (const std::function<void (VrakProcessor&)>& settings)
            : sleeping (idleRate, idleMaximumBlock),
              awake (idleRate, idleMaximumBlock)
        {
            awake.processor->engine.setSleepsWhenIdle (false);

            for (auto* fixture : { &sleeping, &awake })
            {
                fixture->processor->setBiteSeed (31337);
                settings (*fixture->processor);
            }
        }

        // Runs both on the block; counts the samples whose outputs differ in any bit.
        void process (const juce::AudioBuffer<float>& input)
        {
            a.makeCopyOf (input, true);
            b.makeCopyOf (input, true);
            sleeping.process (a);
            awake.process (b);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    if (std::memcmp (a.getReadPointer (ch, i), b.getReadPointer (ch, i), sizeof (float)) != 0 && mismatches++ == 0)
                        firstMismatch = "sample " + juce::String (samplesDone + i) + ": " + juce::String (a.getSample (ch, i)) + " vs "
                                        + juce::String (b.getSample (ch, i));

            samplesDone += input.getNumSamples();
        }

        const VrakEngine& sleepingEngine() const { return sleeping.processor->engine; }

        PreparedProcessor sleeping, awake;
        juce::AudioBuffer<float> a, b;
        juce::int64 samplesDone = 0;
        int mismatches = 0;
        juce::String firstMismatch;
    };

    void setNormalised (VrakProcessor& p, juce::RangedAudioParameter* parameter, float value)
    {
        parameter->setValueNotifyingHost (value);
        p.updateEngineSettings();
    }

    void fillNoiseFrom (juce::AudioBuffer<float>& buffer, juce::Random& random, int from = 0)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = from; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    }

    bool isSilent (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (ch, i) != 0.0f)
                    return false;

        return true;
    }

    struct Case
    {
        const char* name;
        std::function<void (VrakProcessor&)> settings;
    };

    const Case cases[] = {
        { "defaults", [] (VrakProcessor&) {} },
        { "every published control at maximum", [] (VrakProcessor& p) {
             for (auto* parameter : p.getParameters())
                 parameter->setValueNotifyingHost (1.0f);
             p.updateEngineSettings();
         } },
        { "Stereo 50 (the widener's ring)", [] (VrakProcessor& p) { setNormalised (p, p.multiBandParameters.stereoMix, 1.0f); } },
        { "Bite 50 (the delay line and the generator)", [] (VrakProcessor& p) { setNormalised (p, p.multiBandParameters.biteMix, 1.0f); } },
        { "Mix 40 (the distortion mixer's dry line)", [] (VrakProcessor& p) { setNormalised (p, p.multiBandParameters.distortionMix, 0.4f); } },
        { "Mix 0 (the wet path left out)", [] (VrakProcessor& p) { setNormalised (p, p.multiBandParameters.distortionMix, 0.0f); } },
        { "Weight 20 dB (the weight mixer and oversampler)", [] (VrakProcessor& p) { setNormalised (p, p.weightParameters.weightInGain, 1.0f); } },
        { "8X and 2X compensated, approximate tanh, Drive 40 dB", [] (VrakProcessor& p) {
             PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, 5.0f);
             PreparedProcessor::set (*p.weightParameters.weightOversampler, 3.0f);
             PreparedProcessor::set (*p.multiBandParameters.distortionType, 1.0f);
             PreparedProcessor::set (*p.weightParameters.weightInGain, 12.0f);
             PreparedProcessor::set (*p.multiBandParameters.distortionInGain, 40.0f);
             p.updateEngineSettings();
         } },
    };
}

// Noise, then silence until the engine falls asleep, then sound again starting inside a block.
// The engine that may sleep must give every sample, to the bit, as the one that never sleeps
// (so it never sleeps while a tail still sounds, gives zeros while asleep and wakes exactly where
// the other one stands, the bite generator included), and it must fall asleep and wake within
// the block where the sound returns.
TEST (Idle, SleepingEngineGivesWhatTheAwakeOneGives)
{
    const int blockSizes[] = { 64, 37, 512, 1, 200 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SleepPair pair (c.settings);
        juce::Random random (12);
        juce::AudioBuffer<float> input;
        int block = 0;
        const auto nextSize = [&] { return blockSizes[block++ % (int) std::size (blockSizes)]; };

        // A quarter of a second of noise, the ramps long settled.
        while (pair.samplesDone < (juce::int64) (0.25 * idleRate))
        {
            input.setSize (2, nextSize());
            fillNoiseFrom (input, random);
            pair.process (input);
            ASSERT_FALSE (pair.sleepingEngine().isAsleep());
        }

        // Silence until the engine sleeps (at most five seconds), and a little longer.
        const auto silenceStart = pair.samplesDone;
        juce::int64 lastSoundOut = -1, fellAsleep = -1;

        while (pair.samplesDone < silenceStart + (juce::int64) (5.0 * idleRate) && (fellAsleep < 0 || pair.samplesDone < fellAsleep + 2000))
        {
            input.setSize (2, nextSize());
            input.clear();
            pair.process (input);

            if (! isSilent (pair.b))
                lastSoundOut = pair.samplesDone;

            if (pair.sleepingEngine().isAsleep())
            {
                if (fellAsleep < 0)
                    fellAsleep = pair.samplesDone;

                EXPECT_TRUE (isSilent (pair.a));
            }
        }

        ASSERT_GE (fellAsleep, 0) << "never fell asleep";
        EXPECT_GT (fellAsleep, lastSoundOut) << "fell asleep while the output still sounded";
        EXPECT_GT (pair.sleepingEngine().getSamplesLeftOutAsleep(), 0);
        std::cout << "[ idle     ] " << c.name << ": asleep " << juce::String ((double) (fellAsleep - silenceStart) / idleRate * 1000.0, 1)
                  << " ms after the sound stopped (the last non-zero output " << juce::String ((double) (lastSoundOut - silenceStart) / idleRate * 1000.0, 1)
                  << " ms after)\n";

        // The sound returns at sample 29 of a block.
        input.setSize (2, 64);
        input.clear();
        fillNoiseFrom (input, random, 29);
        pair.process (input);
        EXPECT_FALSE (pair.sleepingEngine().isAsleep());
        EXPECT_FALSE (isSilent (pair.a));

        // A tenth of a second more, then the verdict over the whole run.
        while (pair.samplesDone < fellAsleep + 2000 + (juce::int64) (0.1 * idleRate))
        {
            input.setSize (2, nextSize());
            fillNoiseFrom (input, random);
            pair.process (input);
        }

        EXPECT_EQ (pair.mismatches, 0) << "of " << pair.samplesDone << " samples, first at " << pair.firstMismatch;
    }
}

// A setting that moves while the engine sleeps (a gain or mix on its ramp) wakes it, since the
// engine that never sleeps moves the ramp on: both stay equal through the change and after it.
TEST (Idle, MovingSettingWakesTheEngine)
{
    SleepPair pair ([] (VrakProcessor&) {});
    juce::Random random (4);
    juce::AudioBuffer<float> input (2, 128);

    for (int block = 0; block < 20; ++block)
    {
        fillNoiseFrom (input, random);
        pair.process (input);
    }

    input.clear();

    for (int block = 0; block < 400 && ! pair.sleepingEngine().isAsleep(); ++block)
        pair.process (input);

    ASSERT_TRUE (pair.sleepingEngine().isAsleep());

    for (auto* fixture : { &pair.sleeping, &pair.awake })
        setNormalised (*fixture->processor, fixture->processor->multiBandParameters.biteMix, 0.6f);

    pair.process (input);
    EXPECT_FALSE (pair.sleepingEngine().isAsleep());

    for (int block = 0; block < 60; ++block)
    {
        if (block % 3 == 0)
            fillNoiseFrom (input, random);
        else
            input.clear();

        pair.process (input);
    }

    EXPECT_EQ (pair.mismatches, 0) << "first at " << pair.firstMismatch;
}

namespace
{
    // A stage that reports whether it is at rest, driven block by block.
    struct RestingStage
    {
        virtual ~RestingStage() = default;
        virtual void process (juce::dsp::AudioBlock<float> block) = 0;
        virtual bool isAtRest() const = 0;
    };

    const juce::dsp::ProcessSpec stageSpec { idleRate, (juce::uint32) idleMaximumBlock, 2 };

    struct BiteRest : RestingStage
    {
        BiteRest()
        {
            bite.prepare (stageSpec);
            bite.setWetMixProportion (1.0f);
            bite.reset();
        }

        void process (juce::dsp::AudioBlock<float> block) override { bite.process (juce::dsp::ProcessContextReplacing<float> (block)); }
        bool isAtRest() const override { return bite.isAtRest(); }
        BiteStage bite;
    };

    struct WidenerRest : RestingStage
    {
        WidenerRest()
        {
            widener.prepare (stageSpec);
            widener.setWetMixProportion (0.5f);
            widener.reinitialise();
        }

        void process (juce::dsp::AudioBlock<float> block) override { widener.process (juce::dsp::ProcessContextReplacing<float> (block)); }
        bool isAtRest() const override { return widener.isAtRest(); }
        StereoWidener widener;
    };

    // A stage's mix at wet share 0: its output is its dry line's, which rings on in its all-pass.
    struct MixLineRest : RestingStage
    {
        explicit MixLineRest (float latencyInSamples) : latency (latencyInSamples)
        {
            mix.prepare (stageSpec);
            mix.setWetMixProportion (0.0f);
            mix.reset();
        }

        void process (juce::dsp::AudioBlock<float> block) override { mix.mixDryOnly (block, latency); }
        bool isAtRest() const override { return mix.isAtRest(); }

        float latency;
        LatencyCompensatedMix mix;
    };
}

// A stage that says it is at rest must give nothing but zeros on silence from then on, and it
// must come to rest. Fed silence, one impulse (or a burst of noise), then silence again: the
// bite's copy arrives 280 to 488 samples later, the widener's 404, a mixer's dry line a few
// samples later and rings on in its all-pass. Each stage alone, so that no other, longer tail
// hides an early claim.
TEST (Idle, StageAtRestStaysSilent)
{
    struct StageCase
    {
        const char* name;
        std::function<std::unique_ptr<RestingStage>()> make;
    };

    const auto latency = [] (int configuration) { return StereoOversampler (configuration).getLatencyInSamples(); };
    const StageCase stageCases[] = {
        { "bite stage", [] { return std::make_unique<BiteRest>(); } },
        { "stereo widener", [] { return std::make_unique<WidenerRest>(); } },
        { "mix's dry line, 4X latency", [&] { return std::make_unique<MixLineRest> (latency (1)); } },
        { "mix's dry line, 2X latency", [&] { return std::make_unique<MixLineRest> (latency (0)); } },
        { "mix's dry line, 8X compensated latency", [&] { return std::make_unique<MixLineRest> (latency (5)); } },
    };

    for (const auto& stageCase : stageCases)
        for (const bool burst : { false, true })
        {
            SCOPED_TRACE (juce::String (stageCase.name) + (burst ? ", noise burst" : ", impulse"));
            juce::ScopedNoDenormals noDenormals;
            auto stage = stageCase.make();
            juce::Random random (3);
            juce::AudioBuffer<float> buffer (2, idleMaximumBlock);
            const int blockSizes[] = { 1, 7, 64, 3, 200 };
            int block = 0;
            const auto run = [&] (int numSamples, bool sound) {
                // Not the buffer's clear, which skips a buffer it thinks is still clear: a stage
                // writes its output through a block, which the buffer does not notice.
                juce::dsp::AudioBlock<float> (buffer).clear();

                if (sound && burst)
                    fillNoiseFrom (buffer, random);
                else if (sound)
                    buffer.setSample (0, 0, 1.0f);

                stage->process (juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) numSamples));
            };

            for (int n = 0; n < 10; ++n)
                run (64, false);

            ASSERT_TRUE (stage->isAtRest());
            run (burst ? 64 : 1, true);

            bool cameToRest = false;
            int samplesAtRest = 0, soundWhileAtRest = 0;

            for (int done = 0; done < (int) idleRate;)
            {
                const auto n = blockSizes[block++ % (int) std::size (blockSizes)];
                const bool atRest = stage->isAtRest();
                run (n, false);
                done += n;

                if (atRest)
                {
                    cameToRest = true;
                    samplesAtRest += n;
                    soundWhileAtRest += isSilent (juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), 2, n)) ? 0 : 1;
                }
                else
                {
                    EXPECT_FALSE (cameToRest) << "left its rest on silence";
                }
            }

            EXPECT_TRUE (cameToRest);
            EXPECT_EQ (soundWhileAtRest, 0) << "of the blocks after it came to rest (" << samplesAtRest << " samples)";
        }
}
