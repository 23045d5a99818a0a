// A NaN or infinity from the host (or an overflow inside) must not poison the engine's filters,
// delay lines and oversamplers for good: the block that carries it comes out silent, the signal
// state is cleared without allocating, and processing carries on normally afterwards.
#include "reliability/HostRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Burst
    {
        const char* name;
        float value;
        int length; // samples
        bool bothChannels;
    };

    const Burst bursts[] = {
        { "one NaN sample", nan, 1, true },
        { "NaN in the left channel only", nan, 1, false },
        { "+infinity for 10 samples", inf, 10, true },
        { "-infinity for 3000 samples", -inf, 3000, true },
        { "finite 3e38, which overflows inside", 3.0e38f, 5, true },
    };

    struct Outcome
    {
        long nonFinite = 0;               // non-finite output samples anywhere
        long nonFiniteAfterOneSecond = 0; // ... from one second after the burst on
        double lastSecondRms = 0.0;
        long allocations = 0;
    };

    // Three seconds of noise at a moderate level; the burst starts at 0.5 s.
    Outcome runWithBurst (double rate, int blockSize, const Burst* burst)
    {
        PreparedProcessor fixture (rate, blockSize);
        auto& p = *fixture.processor;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (99);

        const auto total = (long) (3.0 * rate);
        const auto burstStart = (long) (0.5 * rate);
        const auto burstEnd = burstStart + (burst != nullptr ? burst->length : 0);
        const auto recovered = burstEnd + (long) rate;
        const auto lastSecond = total - (long) rate;

        Outcome outcome;
        double energy = 0.0;

        for (long position = 0; position < total; position += blockSize)
        {
            const auto length = (int) juce::jmin ((long) blockSize, total - position);
            buffer.setSize (2, length, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto index = position + i;
                    const auto inBurst = burst != nullptr && index >= burstStart && index < burstEnd
                                         && (ch == 0 || burst->bothChannels);
                    buffer.setSample (ch, i, inBurst ? burst->value : 0.5f * (random.nextFloat() * 2.0f - 1.0f));
                }

            outcome.allocations += AllocationCounter::countAllocations ([&] { p.processBlock (buffer, midi); });

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto index = position + i;
                    const auto y = buffer.getSample (ch, i);

                    if (! std::isfinite (y))
                    {
                        ++outcome.nonFinite;
                        outcome.nonFiniteAfterOneSecond += index >= recovered ? 1 : 0;
                    }
                    else if (index >= lastSecond)
                    {
                        energy += (double) y * y;
                    }
                }
        }

        outcome.lastSecondRms = std::sqrt (energy / (2.0 * (double) (total - lastSecond)));
        return outcome;
    }
}

// After the bad samples stop, the output is finite again well within one second and as loud as
// the same noise gives without any bad samples. The run without a burst is the reference.
TEST (NonFiniteRecovery, OutputReturnsToNormalAfterBadHostSamples)
{
    struct Case
    {
        double rate;
        int blockSize;
    };
    const Case cases[] = { { 8000.0, 64 }, { 44100.0, 512 }, { 22050.0, 1 }, { 384000.0, 4096 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.blockSize));
        const auto reference = runWithBurst (c.rate, c.blockSize, nullptr);
        ASSERT_EQ (reference.nonFinite, 0);
        ASSERT_GT (reference.lastSecondRms, 0.01);

        for (const auto& burst : bursts)
        {
            SCOPED_TRACE (burst.name);
            const auto outcome = runWithBurst (c.rate, c.blockSize, &burst);
            EXPECT_EQ (outcome.nonFiniteAfterOneSecond, 0);
            EXPECT_EQ (outcome.nonFinite, 0) << "the block with the bad samples should come out silent";
            EXPECT_EQ (outcome.allocations, 0);
            EXPECT_NEAR (outcome.lastSecondRms, reference.lastSecondRms, 0.1 * reference.lastSecondRms);
        }
    }
}

// The check must not fire on loud but healthy signals: a +24 dBFS sine at full Drive, Weight,
// Bite, Stereo and compensation gains passes through without a single cleared block.
TEST (NonFiniteRecovery, LoudFiniteSignalsNeverTriggerAReset)
{
    PreparedProcessor fixture (44100.0, 256);
    auto& p = *fixture.processor;
    auto& mb = p.multiBandParameters;
    for (auto* parameter : { static_cast<juce::RangedAudioParameter*> (mb.distortionInGain), static_cast<juce::RangedAudioParameter*> (mb.biteMix),
                             static_cast<juce::RangedAudioParameter*> (mb.stereoMix), static_cast<juce::RangedAudioParameter*> (mb.distortionCompGain),
                             static_cast<juce::RangedAudioParameter*> (p.weightParameters.weightInGain),
                             static_cast<juce::RangedAudioParameter*> (p.weightParameters.weightCompGain) })
        parameter->setValueNotifyingHost (1.0f);

    const auto result = HostRun::run (p, HostRun::Input::loudSine, 44100.0, 44100, { 256 });
    EXPECT_EQ (result.nonFiniteOutputs, 0);
    EXPECT_GT (result.tailEnergy, 0.0);
    EXPECT_EQ (p.engine.getNonFiniteRecoveryCount(), 0);

    // ... while one NaN does clear the state, once.
    const auto withNaN = HostRun::run (p, HostRun::Input::nan, 44100.0, 44100, { 256 }, 5000);
    EXPECT_EQ (withNaN.nonFiniteOutputs, 0);
    EXPECT_GE (p.engine.getNonFiniteRecoveryCount(), 1);
}

// Clearing the signal state is what the audio thread does on a bad block, so resetting the
// engine must not allocate, whatever the rate, block size and choices it was prepared with.
TEST (NonFiniteRecovery, ResettingTheEngineAllocatesNothing)
{
    struct Case
    {
        double rate;
        int blockSize;
        int distortionOversampler;
        int weightOversampler;
    };
    const Case cases[] = { { 8000.0, 1, 0, 0 }, { 44100.0, 512, 1, 1 }, { 192000.0, 4096, 2, 5 }, { 384000.0, 64, 5, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz");
        PreparedProcessor fixture (c.rate, c.blockSize);
        auto& p = *fixture.processor;
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) c.distortionOversampler);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) c.weightOversampler);
        p.updateEngineSettings();

        juce::AudioBuffer<float> buffer (2, c.blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.blockSize; ++i)
                buffer.setSample (ch, i, std::sin ((float) i * 0.1f));
        fixture.process (buffer);

        EXPECT_EQ (AllocationCounter::countAllocations ([&] { p.engine.resetEngine(); }), 0);
    }
}
