#include "engine/BiteStage.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

namespace
{
    void runBite (BiteStage& bite, std::vector<float>& left, std::vector<float>& right, int blockSize)
    {
        for (int start = 0; start < (int) left.size(); start += blockSize)
        {
            const auto n = (size_t) juce::jmin (blockSize, (int) left.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            juce::dsp::AudioBlock<float> block (channels, 2, n);
            bite.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }
}

TEST (BiteStage, DelayFiguresFollowTheWholeHertzRate)
{
    struct Case
    {
        double rate;
        float base, depth;
    };
    const Case cases[] = {
        { 48000.0, 384.0f, 103.68f }, // 8 ms; 0.54 * 4 ms
        { 44100.0, 352.8f, 95.256f },
        { 44100.7, 352.8f, 95.256f }, // truncated to whole hertz
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        BiteStage bite;
        bite.prepare ({ c.rate, 128, 2 });
        EXPECT_EQ (bite.getDesignSampleRate(), (int) c.rate);
        EXPECT_NEAR (bite.getBaseDelay(), c.base, 1e-3f);
        EXPECT_NEAR (bite.getJitterDepth(), c.depth, 1e-3f);
    }

    BiteStage bite;
    bite.prepare ({ 48000.0, 128, 2 });
    EXPECT_NEAR (bite.delayForDraw (0.0f), 280.32f, 1e-3f);
    EXPECT_NEAR (bite.delayForDraw (0.5f), 384.0f, 1e-3f);
    EXPECT_NEAR (bite.delayForDraw (std::nextafter (1.0f, 0.0f)), 487.68f, 1e-3f);
}

// An impulse fully wet: nothing can come out before the shortest delay (280.32 samples, less
// the two samples the third-order Lagrange reader reaches ahead), and the copy does arrive. How much
// of it the jittered reads pick up depends on the draws, so the generator starts from fixed seeds.
TEST (BiteStage, ImpulseArrivesWithinTheJitterWindow)
{
    for (const juce::int64 seed : { 1234567, 42, 2026 })
    {
        SCOPED_TRACE (seed);
        BiteStage bite;
        bite.setRandomSeed (seed);
        bite.prepare ({ 48000.0, 64, 2 });
        bite.reset();
        bite.setWetMixProportion (1.0f);

        std::vector<float> left (2000, 0.0f), right (2000, 0.0f);
        left[0] = right[0] = 1.0f;
        runBite (bite, left, right, 64);

        for (size_t i = 0; i < 278; ++i)
        {
            ASSERT_EQ (left[i], 0.0f) << i;
            ASSERT_EQ (right[i], 0.0f) << i;
        }

        float energyInWindow = 0.0f;
        for (size_t i = 278; i < 492; ++i)
            energyInWindow += left[i] * left[i] + right[i] * right[i];
        EXPECT_GT (energyInWindow, 0.01f);
        std::cout << "[ energy   ] seed " << seed << ": " << energyInWindow << "\n";
    }
}

// A constant input reaches the wet path as a constant delayed copy, which the high-pass removes.
TEST (BiteStage, WetPartOfDcDecaysToZero)
{
    BiteStage bite;
    bite.prepare ({ 48000.0, 512, 2 });
    bite.reset();
    bite.setWetMixProportion (1.0f);

    std::vector<float> left (48000, 1.0f), right (48000, -0.5f);
    runBite (bite, left, right, 512);

    float early = 0.0f;
    for (size_t i = 300; i < 600; ++i)
        early = juce::jmax (early, std::abs (left[i]));
    EXPECT_GT (early, 0.01f) << "the copy's onset passes the high-pass";

    for (size_t i = 24000; i < left.size(); ++i)
    {
        ASSERT_NEAR (left[i], 0.0f, 1e-5f) << i;
        ASSERT_NEAR (right[i], 0.0f, 1e-5f) << i;
    }
}

TEST (BiteStage, ShareZeroPassesTheInput)
{
    BiteStage bite;
    bite.prepare ({ 48000.0, 256, 2 });
    bite.setWetMixProportion (0.0f);
    bite.reset();

    juce::Random random (5);
    std::vector<float> left (4000), right (4000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = random.nextFloat() * 2.0f - 1.0f;
        right[i] = random.nextFloat() * 2.0f - 1.0f;
    }
    const auto inLeft = left, inRight = right;
    runBite (bite, left, right, 256);
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);
}

// At 8 kHz the shortest read reaches 44 samples back; below about 520 Hz (8 ms - 2.16 ms of
// jitter is under 3 samples) a read could reach the sample being written, and the stage passes
// its input through instead of blending in a copy.
TEST (BiteStage, RatesTooLowForTheReadsPassTheInputThrough)
{
    for (const double rate : { 1.0, 200.0, 500.0 })
    {
        SCOPED_TRACE (rate);
        BiteStage bite;
        bite.prepare ({ rate, 64, 2 });
        bite.setWetMixProportion (1.0f);
        bite.reset();

        juce::Random random (7);
        std::vector<float> left (300), right (300);
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = random.nextFloat() - 0.5f;
            right[i] = random.nextFloat() - 0.5f;
        }

        const auto inLeft = left, inRight = right;
        runBite (bite, left, right, 64);
        EXPECT_EQ (left, inLeft);
        EXPECT_EQ (right, inRight);
    }

    // At 8 kHz the copy is blended in.
    BiteStage bite;
    bite.prepare ({ 8000.0, 64, 2 });
    bite.setWetMixProportion (1.0f);
    bite.reset();
    std::vector<float> left (300, 0.25f), right (300, -0.25f);
    const auto inLeft = left;
    runBite (bite, left, right, 64);
    EXPECT_NE (left, inLeft);
}
