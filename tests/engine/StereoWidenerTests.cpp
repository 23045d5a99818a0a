#include "engine/StereoWidener.h"
#include "reference/ReferenceBiteAndWidener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    constexpr double widenerRate = 48000.0;
    constexpr int widenerLength = 12000; // crosses the 4410-slot ring twice

    // Runs the widener over `left`/`right` in blocks of `blockSize`.
    void runWidener (StereoWidener& widener, std::vector<float>& left, std::vector<float>& right, int blockSize)
    {
        for (int start = 0; start < (int) left.size(); start += blockSize)
        {
            const auto n = (size_t) juce::jmin (blockSize, (int) left.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            juce::dsp::AudioBlock<float> block (channels, 2, n);
            widener.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    // The two 150 Hz Butterworth high-passes in series, as the widener's banks apply them.
    std::vector<float> highPassTwice (const std::vector<float>& x)
    {
        auto coefficients = juce::dsp::IIR::Coefficients<float>::makeHighPass (widenerRate, 150.0f);
        juce::dsp::IIR::Filter<float> first (coefficients), second (coefficients);
        std::vector<float> h (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            h[i] = second.processSample (first.processSample (x[i]));
        return h;
    }
}

TEST (StereoWidener, DerivedConstants)
{
    EXPECT_NEAR (StereoWidener::midGain, 0.5616f, 1e-6f);  // (1.5 - 0.78) * 0.78
    EXPECT_NEAR (StereoWidener::sideGain, 0.2184f, 1e-6f); // (0.78 - 0.5) * 0.78
    EXPECT_NEAR (StereoWidener::delay, 404.592f, 1e-3f);   // 0.43^2 * 2080 + 20
    EXPECT_EQ (StereoWidener::delaySamples, 404);
}

// Impulses on the left channel only, fully wet: mid = (L + R) / 2 is the high-passed input times
// 0.5616 at once, side = (R - L) / 2 is the same times 0.2184 exactly 404 samples later. Checked
// on every sample, for blocks of 1, 64 and 5000 samples and across the ring's wrap.
TEST (StereoWidener, ImpulseResponseAcrossBlockSizesAndTheRingWrap)
{
    std::vector<float> input (widenerLength, 0.0f);
    for (const int position : { 0, 3000, 4300, 4500, 8800, 9500 })
        input[(size_t) position] = 1.0f;

    const auto h = highPassTwice (input);

    for (const int blockSize : { 1, 64, 5000 })
    {
        SCOPED_TRACE ("block size " + juce::String (blockSize));
        StereoWidener widener;
        widener.prepare ({ widenerRate, (juce::uint32) blockSize, 2 });
        widener.reinitialise();
        widener.setWetMixProportion (1.0f);

        auto left = input;
        std::vector<float> right (widenerLength, 0.0f);
        runWidener (widener, left, right, blockSize);

        EXPECT_NEAR (left[0], 0.5616f * h[0], 1e-6f);
        EXPECT_NEAR (right[0], 0.5616f * h[0], 1e-6f);
        EXPECT_NEAR (0.5f * (right[404] - left[404]), 0.2184f * h[0], 1e-6f);

        for (size_t i = 0; i < (size_t) widenerLength; ++i)
        {
            const auto mid = 0.5f * (left[i] + right[i]);
            const auto side = 0.5f * (right[i] - left[i]);
            const auto expectedSide = i >= 404 ? 0.2184f * h[i - 404] : 0.0f;
            ASSERT_NEAR (mid, 0.5616f * h[i], 2e-6f) << "sample " << i;
            ASSERT_NEAR (side, expectedSide, 2e-6f) << "sample " << i;
        }
    }
}

TEST (StereoWidener, ShareZeroPassesTheInputAndHalfBlendsIt)
{
    juce::Random random (3);
    std::vector<float> inLeft (3000), inRight (3000);
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        inLeft[i] = random.nextFloat() - 0.5f;
        inRight[i] = random.nextFloat() - 0.5f;
    }

    StereoWidener dryOnly;
    dryOnly.prepare ({ widenerRate, 256, 2 });
    dryOnly.setWetMixProportion (0.0f);
    dryOnly.reinitialise(); // snaps the mixer to its share
    auto left = inLeft, right = inRight;
    runWidener (dryOnly, left, right, 256);
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);

    // Half: 0.5 * input + 0.5 * widened, the widened part taken from a fully wet run.
    StereoWidener wet, half;
    for (auto* w : { &wet, &half })
        w->prepare ({ widenerRate, 256, 2 });
    wet.setWetMixProportion (1.0f);
    half.setWetMixProportion (0.5f);
    wet.reinitialise();
    half.reinitialise();

    auto wetLeft = inLeft, wetRight = inRight, halfLeft = inLeft, halfRight = inRight;
    runWidener (wet, wetLeft, wetRight, 256);
    runWidener (half, halfLeft, halfRight, 256);
    for (size_t i = 0; i < inLeft.size(); ++i)
    {
        ASSERT_NEAR (halfLeft[i], 0.5f * inLeft[i] + 0.5f * wetLeft[i], 1e-6f);
        ASSERT_NEAR (halfRight[i], 0.5f * inRight[i] + 0.5f * wetRight[i], 1e-6f);
    }
}

// The widener's one-loop high-passes against the framework's filter banks (the oracle in
// tests/engine/reference): identical output, bit for bit, across block sizes, through tiny signals
// and with the wet share moving between 1 and 0 and back, which switches the left-out path on and
// off.
TEST (StereoWidener, OneLoopHighpassesMatchTheFrameworkBanksBitForBit)
{
    juce::ScopedNoDenormals noDenormals;
    StereoWidener fast;
    ReferenceWidener reference;

    fast.prepare ({ 48000.0, 512, 2 });
    fast.reinitialise();
    reference.prepare ({ 48000.0, 512, 2 });

    juce::Random random (12);
    size_t mismatches = 0;
    int round = 0;

    for (const int n : { 512, 1, 77, 300, 4, 512, 512, 512, 512, 512, 512, 512, 512, 13, 512, 512, 512, 512, 512, 512 })
    {
        ++round;
        const auto share = round < 6 ? 1.0f : (round < 14 ? 0.0f : 0.6f);
        fast.setWetMixProportion (share);
        reference.setWetMixProportion (share);

        const auto level = round == 3 ? 1.0e-9f : 0.8f;
        juce::AudioBuffer<float> a (2, n), b;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

        b.makeCopyOf (a);
        juce::dsp::AudioBlock<float> blockA (a), blockB (b);
        fast.process (juce::dsp::ProcessContextReplacing<float> (blockA));
        reference.process (juce::dsp::ProcessContextReplacing<float> (blockB));

        for (int ch = 0; ch < 2; ++ch)
            mismatches += (size_t) (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) n) != 0);
    }

    EXPECT_EQ (mismatches, 0u);
}
