#pragma once

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One harness for every loop that stands in for a framework class (or for the reference path):
// a table of cases, each a pair of processors fed the same blocks, whose outputs must be the same
// floats to the bit (memcmp) at every sample.
//
// A run is 40 blocks whose lengths cycle through the case's list (which should hold 1 and an odd
// length); the blocks hold loud noise (4.0 peak, far into the curves' saturation), moderate noise,
// tiny noise (1e-9: filter states fall below the snap-to-zero threshold) and silence in turn,
// with both sides reset after block 25. Denormals are flushed, as in the plug-in.
namespace bitForBit
{
    // The side under test and its reference, each processing its own copy of the block in place.
    struct Pair
    {
        virtual ~Pair() = default;
        virtual void processReference (juce::dsp::AudioBlock<float> block) = 0;
        virtual void processTwin (juce::dsp::AudioBlock<float> block) = 0;
        virtual void reset() = 0;
    };

    struct Case
    {
        std::string name;
        int numChannels = 2;
        int maximumBlockSize = 512;
        std::vector<int> blockSizes;
        std::function<std::unique_ptr<Pair> (int numChannels, int maximumBlockSize)> makePair;
    };

    inline void run (const Case& c)
    {
        SCOPED_TRACE (c.name);
        juce::ScopedNoDenormals noDenormals;
        auto pair = c.makePair (c.numChannels, c.maximumBlockSize);
        ASSERT_NE (pair, nullptr);

        juce::Random random (42);
        juce::AudioBuffer<float> a (c.numChannels, c.maximumBlockSize), b (c.numChannels, c.maximumBlockSize);
        size_t compared = 0, mismatches = 0;
        std::string firstMismatch;
        const float levels[] = { 4.0f, 0.3f, 1.0e-9f, 0.0f };

        for (int round = 0; round < 40; ++round)
        {
            const auto n = c.blockSizes[(size_t) round % c.blockSizes.size()];
            const auto level = levels[round % 4];

            for (int ch = 0; ch < c.numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

            b.makeCopyOf (a, true);
            pair->processReference (juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) n));
            pair->processTwin (juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) n));

            for (int ch = 0; ch < c.numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    ++compared;

                    if (std::memcmp (a.getReadPointer (ch, i), b.getReadPointer (ch, i), sizeof (float)) != 0)
                    {
                        if (mismatches++ == 0)
                            firstMismatch = "block " + std::to_string (round) + ", channel " + std::to_string (ch) + ", sample "
                                            + std::to_string (i) + ": " + std::to_string (a.getSample (ch, i)) + " vs "
                                            + std::to_string (b.getSample (ch, i));
                    }
                }

            if (round == 25)
                pair->reset();
        }

        EXPECT_EQ (mismatches, 0u) << "of " << compared << " samples; first at " << firstMismatch;
    }
}
