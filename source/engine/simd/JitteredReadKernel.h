#pragma once

// The bite stage's reads from its delay line, written once over a lane policy V (four lanes
// portable or SSE2, eight AVX2). Included by the translation units that compile it for each
// instruction set; everything here has internal linkage.
//
// Each read is what juce::dsp::DelayLine<float, Lagrange3rd>::popSample computes for its delay:
// the same split into whole samples and fraction (the fraction moved up by one), the same
// third-order Lagrange coefficients and the same float operations in the same order.

#include "engine/simd/InstructionSets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
    // The reads for samples time .. time + width - 1 at delays[0 .. width - 1], from the delay line
    // as a ring of a power-of-two size: sample t (counted from the first one ever written) lies at
    // ring[t & mask].
    template <typename V>
    VRAK_ALWAYS_INLINE typename V::F jitteredReads (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays) noexcept
    {
        const auto one = V::set (1.0f), half = V::set (0.5f), six = V::set (6.0f);

        // delay > 0, so truncation is the floor.
        const auto delay = V::load (delays);
        auto delayInt = V::truncate (delay);
        auto delayFrac = delay - V::toFloat (delayInt);

        const auto wholeSamples = V::greaterI (delayInt, V::setI (0));
        delayFrac = V::select (V::asFloat (wholeSamples), delayFrac + one, delayFrac);
        delayInt = V::selectI (wholeSamples, V::subI (delayInt, V::setI (1)), delayInt);

        // The newest value read is the sample delayInt before this one, then three older ones.
        const auto newest = V::subI (V::setIndices ((int) time), delayInt);
        const auto value = [&] (int older) { return V::gather (ring, V::andI (V::subI (newest, V::setI (older)), V::setI ((int) mask))); };

        const auto d1 = delayFrac - one;
        const auto d2 = delayFrac - V::set (2.0f);
        const auto d3 = delayFrac - V::set (3.0f);
        const auto minusD1 = V::xorF (d1, V::set (-0.0f));

        const auto c1 = minusD1 * d2 * d3 / six;
        const auto c2 = d2 * d3 * half;
        const auto c3 = minusD1 * d3 * half;
        const auto c4 = d1 * d2 / six;

        return value (0) * c1 + delayFrac * (value (1) * c2 + value (2) * c3 + value (3) * c4);
    }

    // out[i] = the read at delays[i] for sample time + i, as the loops table calls it. None of the
    // values read may be written during the block.
    template <typename V>
    void jitteredReadsBlock (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                             size_t numSamples) noexcept
    {
        size_t i = 0;

        for (; i + V::width <= numSamples; i += V::width)
            V::store (out + i, jitteredReads<V> (ring, mask, time + (std::uint32_t) i, delays + i));

        // The last few reads go through the lanes too, the delays padded with the last one.
        if (i < numSamples)
        {
            float lastDelays[V::width], lastReads[V::width];

            for (size_t j = 0; j < V::width; ++j)
                lastDelays[j] = delays[std::min (i + j, numSamples - 1)];

            V::store (lastReads, jitteredReads<V> (ring, mask, time + (std::uint32_t) i, lastDelays));
            std::copy (lastReads, lastReads + (numSamples - i), out + i);
        }
    }
}
