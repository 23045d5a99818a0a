#include "engine/Waveshapers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST (Waveshapers, CurveValues)
{
    struct Case { const char* name; float (*curve) (float); float x, expected, tolerance; };
    const Case cases[] = {
        { "tanh 0", shapeTanh, 0.0f, 0.0f, 0.0f },
        { "tanh 1", shapeTanh, 1.0f, 0.7615942f, 1e-6f },
        { "tanh 10", shapeTanh, 10.0f, 1.0f, 1e-6f },
        { "abs -2", shapeAbs, -2.0f, 2.0f, 0.0f },
        { "abs 3 is not bounded", shapeAbs, 3.0f, 3.0f, 0.0f },
        { "approx 0", shapeApproxTanh, 0.0f, 0.0f, 0.0f },
        { "approx 1", shapeApproxTanh, 1.0f, 0.7615942f, 1e-6f },
        { "approx 2", shapeApproxTanh, 2.0f, 0.9640276f, 1e-5f },
        { "approx 4.9 stays below 1", shapeApproxTanh, 4.9f, 0.99997f, 2e-5f },
        { "approx 10 overshoots", shapeApproxTanh, 10.0f, 1.00917f, 1e-4f },
        { "approx 1000 grows like x / 28", shapeApproxTanh, 1000.0f, 1000.0f / 28.0f, 0.5f },
        { "clip 0.5", hardClip, 0.5f, 0.5f, 0.0f },
        { "clip 1", hardClip, 1.0f, 1.0f, 0.0f },
        { "clip 1.5", hardClip, 1.5f, 1.0f, 0.0f },
        { "clip -7", hardClip, -7.0f, -1.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (c.curve (c.x), c.expected, c.tolerance);
    }

    EXPECT_FALSE (std::signbit (shapeAbs (-0.0f))) << "-0 gives +0";
    EXPECT_TRUE (std::isnan (hardClip (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_LT (shapeApproxTanh (4.97f), 1.0f);
    EXPECT_GT (shapeApproxTanh (4.98f), 1.0f) << "the approximant crosses 1 near 4.9717";
}

TEST (Waveshapers, OddAndEvenSymmetry)
{
    for (float x = -12.0f; x <= 12.0f; x += 0.37f)
    {
        SCOPED_TRACE (x);
        EXPECT_EQ (shapeTanh (-x), -shapeTanh (x));
        EXPECT_EQ (shapeApproxTanh (-x), -shapeApproxTanh (x));
        EXPECT_EQ (hardClip (-x), -hardClip (x));
        EXPECT_EQ (shapeAbs (-x), shapeAbs (x));
        EXPECT_GE (shapeAbs (x), 0.0f);
    }
}

// The shaping step as a stage applies it to its oversampled block: the slot curve, or the
// approximant followed by a separate clip pass, then the 0.7 output scaling.
TEST (Waveshapers, StageShapingStep)
{
    struct Case { const char* name; float (*firstCurve) (float); int index; float x, expected, tolerance; };
    const Case cases[] = {
        { "distortion tanh +10", shapeTanh, 0, 10.0f, 0.7f, 1e-6f },
        { "distortion tanh -10", shapeTanh, 0, -10.0f, -0.7f, 1e-6f },
        { "distortion approx+clip 10", shapeTanh, 1, 10.0f, 0.7f, 1e-6f },
        { "distortion approx+clip 4.9 not clipped", shapeTanh, 1, 4.9f, 0.7f * 0.99997f, 2e-5f },
        { "weight abs -2 is rectified, unbounded", shapeAbs, 0, -2.0f, 1.4f, 1e-6f },
        { "weight approx+clip -10", shapeAbs, 1, -10.0f, -0.7f, 1e-6f },
        { "zero stays zero", shapeAbs, 1, 0.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ShaperSlots slots (c.firstCurve);
        std::vector<float> left (5, c.x), right (5, -c.x);
        float* channels[] = { left.data(), right.data() };
        slots.apply (juce::dsp::AudioBlock<float> (channels, 2, 5), c.index);

        EXPECT_NEAR (left[4], c.expected, c.tolerance);
        const auto mirrored = c.firstCurve == shapeAbs && c.index == 0 ? c.expected : -c.expected;
        EXPECT_NEAR (right[4], mirrored, c.tolerance);
    }
}
