/*
 * Checks how parameter values reach the engine: how often it is prepared and reset, switching
 * oversampling without preparing, converting values into engine settings, keeping cut-offs below
 * half the rate, and the pending-update flag. Each test sets parameters through the fixture, then
 * either processes a block, which applies a pending update and clears the flag, or calls
 * updateEngineSettings directly for internal settings whose change raises no flag. Engine state is
 * read only after one of those two steps, since setting a parameter alone changes nothing in the
 * engine.
 */
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // A snapshot of the engine's two counters, so a test can compare them before and after a
    // change.
    struct Counts
    {
        int prepares, resets;
    };

    Counts countsOf (const VrakProcessor& p) { return { p.engine.getPrepareCount(), p.engine.getResetCount() }; }
}

// prepareToPlay prepares the engine once: every oversampling configuration is prepared with it,
// so applying the parameters' choices (both "4X", index 1) prepares nothing more.
TEST (SettingsUpdate, FirstPrepareToPlayPreparesOnce)
{
    // Built without the fixture, so that the counts start from a processor that has never been
    // prepared.
    VrakProcessor p ({});
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    // One prepareToPlay gives exactly one prepare and one reset, even though it also applies the
    // parameters' oversampling choices.
    EXPECT_EQ (p.engine.getPrepareCount(), 1);
    EXPECT_EQ (p.engine.getResetCount(), 1);
    EXPECT_EQ (p.engine.getDistortionStage().getOversampling(), 1);
    EXPECT_EQ (p.engine.getWeightStage().getOversampling(), 1);
    EXPECT_FALSE (p.isUpdatePending());

    // A second call with the same rate and block size still prepares again, taking the count to 2.
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.engine.getPrepareCount(), 2);
}

// An oversampling change on the audio thread neither prepares nor resets the engine: the stage
// switches to the configuration prepared up front (which starts from rest) and the mix follows
// its latency. The block after the change comes out finite and sounding.
TEST (SettingsUpdate, OversamplingChangeSwitchesWithoutPreparing)
{
    struct Case
    {
        const char* name;
        int distortion, weight;
    };
    // Indices run from 0 to 5, and both default to 1, so the last case keeps both stages where
    // they were and must leave the counts unchanged too.
    const Case cases[] = {
        { "distortion 4X to 4X compensated", 4, 1 },
        { "weight 4X to 2X", 1, 0 },
        { "both change together", 0, 5 },
        { "no change", 1, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PreparedProcessor fixture (44100.0, 128);
        auto& p = *fixture.processor;
        // High input gains drive both stages hard, so the block after the switch carries signal
        // that the finite and magnitude checks can judge.
        PreparedProcessor::set (*p.multiBandParameters.distortionInGain, 20.0f);
        PreparedProcessor::set (*p.weightParameters.weightInGain, 12.0f);

        juce::AudioBuffer<float> buffer (2, 128);
        juce::Random random (9);
        const auto noise = [&] {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 128; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
        };

        // Processing one block before the snapshot keeps anything that first block triggers out of
        // the before-and-after comparison.
        noise();
        fixture.process (buffer);
        const auto before = countsOf (p);

        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) c.distortion);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) c.weight);
        // The oversampling choices raise no flag when set, so the update is applied directly
        // before the next block.
        p.updateEngineSettings();
        noise();
        fixture.process (buffer);

        EXPECT_EQ (p.engine.getPrepareCount(), before.prepares);
        EXPECT_EQ (p.engine.getResetCount(), before.resets);
        EXPECT_EQ (p.engine.getDistortionStage().getOversampling(), c.distortion);
        EXPECT_EQ (p.engine.getWeightStage().getOversampling(), c.weight);
        EXPECT_EQ (p.engine.getDistortionStage().getLatencyInSamples(), StereoOversampler (c.distortion).getLatencyInSamples());
        // A magnitude above zero shows that the switched stage sounds rather than falling silent.
        EXPECT_GT (buffer.getMagnitude (0, 128), 0.0f);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 128; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
}

TEST (SettingsUpdate, ValuesReachTheEngine)
{
    PreparedProcessor fixture (48000.0, 256);
    auto& p = *fixture.processor;
    auto& mb = p.multiBandParameters;
    auto& wp = p.weightParameters;
    // A reference bound to the engine's settings, so later reads see each newly applied value
    // without fetching it again.
    const auto& settings = p.engine.getSettings(); // as the engine last applied them
    const auto& distortion = settings.distortion;
    const auto& weight = settings.weight;

    // Defaults.
    EXPECT_FLOAT_EQ (distortion.wetShare, 1.0f);
    EXPECT_FLOAT_EQ (distortion.inputGain, 1.0f);
    EXPECT_FLOAT_EQ (weight.inputGain, 1.0f) << "weightInGain 0 dB";
    // The weight wet share follows the input gain in dB divided by 200: 0 dB gives 0, and 20 dB
    // gives 0.1.
    EXPECT_FLOAT_EQ (weight.wetShare, 0.0f) << "weightInGain 0 dB";
    // At 48 kHz half the rate is 24 kHz, so the 22 kHz default is not pulled down.
    EXPECT_FLOAT_EQ (p.engine.getDistortionStage().getPostLowpassCutoff(), 22000.0f) << "below 24 kHz: untouched";
    EXPECT_FLOAT_EQ (p.engine.getDistortionStage().getPreHighpassCutoff(), 0.0f);
    EXPECT_FLOAT_EQ (p.engine.getWeightStage().getPreHighpassCutoff(), 20.0f);
    EXPECT_EQ (distortion.shaper, 0);
    EXPECT_EQ (weight.shaper, 0);

    PreparedProcessor::set (*mb.biteMix, 20.0f);
    PreparedProcessor::set (*mb.stereoMix, 35.0f);
    PreparedProcessor::set (*mb.distortionMix, 50.0f);
    PreparedProcessor::set (*mb.distortionInGain, 20.0f);
    PreparedProcessor::set (*wp.weightInGain, 20.0f);
    PreparedProcessor::set (*mb.multiBandFreq, 2.0f);
    // Published parameters raise the flag as they are set.
    EXPECT_TRUE (p.isUpdatePending());

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // Processing a block applies the pending update and clears the flag.
    fixture.process (buffer);
    EXPECT_FALSE (p.isUpdatePending());

    EXPECT_FLOAT_EQ (settings.biteShare, 0.2f);
    EXPECT_FLOAT_EQ (settings.stereoShare, 0.35f);
    EXPECT_FLOAT_EQ (distortion.wetShare, 0.5f);
    // 20 dB becomes a linear gain of 10, since 10^(20/20) = 10.
    EXPECT_NEAR (distortion.inputGain, 10.0f, 1e-5f);
    EXPECT_NEAR (weight.inputGain, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ (weight.wetShare, 0.1f) << "20 dB / 200";
    EXPECT_FLOAT_EQ (p.engine.getCrossoverFrequency(), 160.0f);

    PreparedProcessor::set (*mb.biteMix, 50.0f);
    PreparedProcessor::set (*mb.multiBandFreq, 1.0f);
    fixture.process (buffer);
    EXPECT_FLOAT_EQ (settings.biteShare, 0.5f);
    EXPECT_FLOAT_EQ (p.engine.getCrossoverFrequency(), 120.0f);

    // Internal settings: not published, so applied by a direct update.
    PreparedProcessor::set (*mb.distortionType, 1.0f);
    PreparedProcessor::set (*wp.weightType, 1.0f);
    PreparedProcessor::set (*mb.distortionCompGain, -40.0f);
    PreparedProcessor::set (*wp.weightCompGain, 40.0f);
    PreparedProcessor::set (*mb.distortionHighpass, 1000.0f);
    PreparedProcessor::set (*wp.weightLowpass, 5000.0f);
    p.updateEngineSettings();
    EXPECT_EQ (distortion.shaper, 1);
    EXPECT_EQ (weight.shaper, 1);
    // -40 dB becomes 10^(-2) = 0.01, and +40 dB becomes 100.
    EXPECT_NEAR (distortion.compensationGain, 0.01f, 1e-7f);
    EXPECT_NEAR (weight.compensationGain, 100.0f, 1e-3f);
    EXPECT_NEAR (p.engine.getDistortionStage().getPreHighpassCutoff(), 1000.0f, 0.5f);
    EXPECT_NEAR (p.engine.getWeightStage().getPostLowpassCutoff(), 5000.0f, 0.5f);
}

// Cut-offs at or above half the rate are pulled just below it; lower ones are left alone.
TEST (SettingsUpdate, CutoffsStayBelowHalfTheSampleRate)
{
    // 44000 Hz puts half the rate at exactly 22 kHz, which must still be pulled below it, while
    // 44100 Hz leaves 22 kHz alone; at 8000 Hz the cut-offs must land between 3992 and 4000 Hz.
    for (const double rate : { 8000.0, 22050.0, 32000.0, 44000.0, 44100.0, 48000.0, 384000.0 })
    {
        SCOPED_TRACE (rate);
        PreparedProcessor fixture (rate, 512);
        auto& p = *fixture.processor;
        PreparedProcessor::set (*p.multiBandParameters.distortionHighpass, 22000.0f);
        PreparedProcessor::set (*p.weightParameters.weightHighpass, 22000.0f);
        PreparedProcessor::set (*p.weightParameters.weightLowpass, 22000.0f);
        // The filter settings are internal, so they are applied by a direct update.
        p.updateEngineSettings();

        const auto& distortion = p.engine.getDistortionStage();
        const auto& weight = p.engine.getWeightStage();
        const float cutoffs[] = { distortion.getPostLowpassCutoff(), distortion.getPreHighpassCutoff(),
                                  weight.getPostLowpassCutoff(), weight.getPreHighpassCutoff() };

        for (const auto cutoff : cutoffs)
        {
            EXPECT_LT (cutoff, 0.5 * rate);
            // The branch follows the same test the clamping has to meet: a 22 kHz cut-off survives
            // only if it lies strictly below half the rate.
            if (22000.0 < 0.5 * rate)
                EXPECT_EQ (cutoff, 22000.0f);
            else
                EXPECT_GT (cutoff, 0.499 * rate);
        }

        // Stable: a second of loud noise stays bounded.
        juce::Random random (11);
        juce::AudioBuffer<float> buffer (2, 512);
        float peak = 0.0f;
        // Integer division gives about one second of blocks, for example 48000 / 512 = 93.
        for (int block = 0; block < (int) rate / 512; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            fixture.process (buffer);
            peak = juce::jmax (peak, buffer.getMagnitude (0, 512));
        }
        // Input stays within ±1, so a peak of 10 or more would point to a filter that is running
        // away.
        EXPECT_LT (peak, 10.0f);
    }
}

// The flag is cleared before the update reads any value: a change that lands after the update
// ran (or while it runs, on another thread) keeps the flag raised and reaches the next block.
TEST (SettingsUpdate, ChangeArrivingAfterAnUpdateIsNotLost)
{
    PreparedProcessor fixture (48000.0, 128);
    auto& p = *fixture.processor;

    PreparedProcessor::set (*p.multiBandParameters.stereoMix, 10.0f);
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    fixture.process (buffer);
    EXPECT_FLOAT_EQ (p.engine.getSettings().stereoShare, 0.1f);
    EXPECT_FALSE (p.isUpdatePending());

    // This update runs with nothing pending, and the change set after it must raise the flag again
    // on its own.
    p.updateEngineSettings();
    PreparedProcessor::set (*p.multiBandParameters.stereoMix, 40.0f);
    EXPECT_TRUE (p.isUpdatePending()) << "the late change keeps the flag raised";

    fixture.process (buffer);
    // The next block picks up the late value, 40 % as a share of 0.4, and clears the flag.
    EXPECT_FLOAT_EQ (p.engine.getSettings().stereoShare, 0.4f);
    EXPECT_FALSE (p.isUpdatePending());
}
