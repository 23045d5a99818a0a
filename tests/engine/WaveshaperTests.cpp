#include "engine/simd/InstructionSets.h"
#include "InstructionSetRows.h"
#include "reference/ReferenceCurves.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

TEST (Waveshapers, CurveValues)
{
    struct Case
    {
        const char* name;
        float (*curve) (float);
        float x, expected, tolerance;
    };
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

namespace
{
    std::uint32_t bitsOf (float x)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        return bits;
    }

    // Position on a line where neighbouring floats are 1 apart, -0 and +0 together.
    std::int64_t orderedPosition (float x)
    {
        const auto bits = bitsOf (x);
        return (bits & 0x80000000u) != 0 ? -(std::int64_t) (bits & 0x7fffffffu) : (std::int64_t) bits;
    }
}

// The block tanh against std::tanh on every 61st bit pattern of the float range (70 million
// values: all exponents, both signs, subnormals, infinities and NaNs) plus the edges of its
// branches, with and without flush-to-zero, for each instruction-set variant this processor runs
// and for the dispatching entry point: NaN gives NaN, everything else lies within 2 ulp. With glibc,
// whose tanhf follows the same steps, every value is identical to the bit (a run over all 2^32
// patterns, alone and beside each companion below, agrees too).
TEST (Waveshapers, VectorTanhFollowsStdTanhOverTheWholeFloatRange)
{
    constexpr std::uint64_t step = 61;
    const std::uint32_t edges[] = { 0x00000000u, 0x80000000u, 0x00000001u, 0x23ffffffu, 0x24000000u, 0x3eb17218u,
                                    0x3eb17219u, 0x3f7fffffu, 0x3f800000u, 0x3f851591u, 0x3f851592u, 0x41afffffu,
                                    0x41b00000u, 0x7f7fffffu, 0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u,
                                    0x7f800001u, 0xbf800000u, 0xc1b00000u };

    // The input: the swept patterns, then the edges.
    const std::size_t sweptCount = (std::size_t) (0xffffffffull / step + 1);
    const std::size_t inputCount = sweptCount + std::size (edges);
    const auto inputAt = [&] (std::size_t index) {
        const auto pattern = index < sweptCount ? (std::uint32_t) (index * step) : edges[index - sweptCount];
        float x;
        std::memcpy (&x, &pattern, sizeof x);
        return x;
    };

    struct Variant
    {
        const char* name;
        void (*function) (float*, size_t) noexcept;
    };
    std::vector<Variant> variants { { "dispatch", vectorTanh } };
    for (const auto& [name, set] : instructionSetRows)
        variants.push_back ({ name, simdLoops (set).tanhBlock });

    // Neighbouring patterns mostly share a range, which the block form computes with fewer
    // branches (below ln2 / 4, below 0.52, below 1, between 1 and 22). Further passes put one
    // companion value into every fourth lane, so that each group of four or eight lanes mixes the
    // swept values with it: 30 sends every group down the general path, the others mix the
    // ranges and the library's branches (k = 0, -1, -3, 4 and 30) inside the shorter paths.
    const float companions[] = { 30.0f, 0.05f, -0.3f, 0.9f, -2.0f, 16.0f };
    constexpr int passes = 1 + (int) std::size (companions);

    // The input is taken in pieces, so that the test holds megabytes instead of gigabytes. Each
    // piece but the last fills whole groups of eight lanes both alone and with the companions (a
    // multiple of 168 patterns: of every 42, six are taken and two companions join them), so every
    // group of lanes holds exactly the values it would hold if the input were one block.
    constexpr std::size_t pieceLength = 168 * 6000;

    struct Counts
    {
        std::size_t compared = 0, differing = 0, beyondTwoUlp = 0, nanMismatches = 0;
    };

    for (const bool flushDenormals : { false, true })
    {
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (flushDenormals);

        std::vector<Counts> counts ((std::size_t) passes * variants.size());
        std::vector<float> input, expected, values, reference, output;

        for (std::size_t begin = 0; begin < inputCount; begin += pieceLength)
        {
            const auto end = std::min (inputCount, begin + pieceLength);
            input.clear();
            expected.clear();

            for (auto index = begin; index < end; ++index)
            {
                input.push_back (inputAt (index));
                expected.push_back (std::tanh (input.back()));
            }

            for (int pass = -1; pass < (int) std::size (companions); ++pass)
            {
                // The swept values (every seventh of them beside a companion), and after each three
                // of them the companion.
                const std::size_t stride = pass < 0 ? 1 : 7;
                values.clear();
                reference.clear();

                for (std::size_t i = 0; i < input.size(); i += stride)
                {
                    values.push_back (input[i]);
                    reference.push_back (expected[i]);

                    if (pass >= 0 && values.size() % 4 == 3)
                    {
                        values.push_back (companions[pass]);
                        reference.push_back (std::tanh (companions[pass]));
                    }
                }

                for (std::size_t v = 0; v < variants.size(); ++v)
                {
                    auto& count = counts[(std::size_t) (pass + 1) * variants.size() + v];
                    output = values;
                    variants[v].function (output.data(), output.size());
                    count.compared += values.size();

                    for (std::size_t i = 0; i < values.size(); ++i)
                    {
                        if (std::isnan (reference[i]) || std::isnan (output[i]))
                        {
                            count.nanMismatches += std::isnan (reference[i]) != std::isnan (output[i]);
                            continue;
                        }

                        count.differing += bitsOf (reference[i]) != bitsOf (output[i]);
                        count.beyondTwoUlp += std::llabs (orderedPosition (reference[i]) - orderedPosition (output[i])) > 2;
                    }
                }
            }
        }

        for (int pass = -1; pass < (int) std::size (companions); ++pass)
        {
            for (std::size_t v = 0; v < variants.size(); ++v)
            {
                SCOPED_TRACE (juce::String (variants[v].name) + (flushDenormals ? ", flush-to-zero on" : ", flush-to-zero off")
                              + (pass >= 0 ? ", every fourth lane " + juce::String (companions[pass]) : juce::String()));

                const auto& count = counts[(std::size_t) (pass + 1) * variants.size() + v];
                EXPECT_EQ (count.compared, pass < 0 ? inputCount : (inputCount + 6) / 7 + (inputCount + 6) / 7 / 3);
                EXPECT_EQ (count.nanMismatches, 0u);
                EXPECT_EQ (count.beyondTwoUlp, 0u);
#if defined(__GLIBC__)
                EXPECT_EQ (count.differing, 0u) << "of " << count.compared;
#endif
            }
        }
    }

    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);
}

// A block's last samples, fewer than the lanes, get the lanes' steps too (not the C library's
// tanh, which differs on other platforms): every sample comes out as it does in a longer block,
// whatever its position, for each instruction-set variant.
TEST (Waveshapers, VectorTanhGivesEverySampleTheSameStepsWhateverTheBlockLength)
{
    using Variant = void (*) (float*, size_t);
    std::vector<Variant> variants { vectorTanh };
    for (const auto& row : instructionSetRows)
        variants.push_back (simdLoops (row.second).tanhBlock);

    juce::Random random (11);
    std::vector<float> input (64);
    for (auto& x : input)
        x = 12.0f * (random.nextFloat() - 0.5f);
    input[3] = std::numeric_limits<float>::quiet_NaN();
    input[5] = -std::numeric_limits<float>::infinity();

    for (const auto variant : variants)
    {
        auto whole = input;
        variant (whole.data(), whole.size());

        for (size_t start = 0; start < 9; ++start)
            for (const size_t length : { size_t (1), size_t (2), size_t (3), size_t (5), size_t (7), size_t (13) })
            {
                std::vector<float> part (input.begin() + (std::ptrdiff_t) start, input.begin() + (std::ptrdiff_t) (start + length));
                variant (part.data(), part.size());
                EXPECT_EQ (std::memcmp (part.data(), whole.data() + start, sizeof (float) * length), 0)
                    << "start " << start << ", length " << length;
            }
    }
}
