#pragma once

// The bite stage's reads from its delay line, written once over a lane policy V (SSE2 four lanes,
// AVX2 eight). Included by the translation units that compile it for each instruction set;
// everything here has internal linkage.
//
// Each read is what juce::dsp::DelayLine<float, Lagrange3rd>::popSample computes for its delay:
// the same split into whole samples and fraction (the fraction moved up by one), the same
// third-order Lagrange coefficients and the same float operations in the same order.

#include <cstddef>
#include <cstdint>

namespace
{
    // The delay line as a ring of a power-of-two size: sample t (counted from the first one ever
    // written) lies at ring[t & mask].
    struct JitteredReadSource
    {
        const float* ring;
        std::uint32_t mask;
        std::uint32_t time; // the sample the first read belongs to (not yet written)
    };

    // The framework's interpolation for one read, scalar (for the last reads of a block).
    inline float jitteredRead (const JitteredReadSource& source, std::uint32_t time, float delay) noexcept
    {
        // delay > 0, so truncation is the floor.
        auto delayInt = (int) delay;
        auto delayFrac = delay - (float) delayInt;

        if (delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }

        // The newest value read is the sample delayInt before this one, then three older ones.
        const auto newest = time - (std::uint32_t) delayInt;
        const auto value1 = source.ring[newest & source.mask];
        const auto value2 = source.ring[(newest - 1) & source.mask];
        const auto value3 = source.ring[(newest - 2) & source.mask];
        const auto value4 = source.ring[(newest - 3) & source.mask];

        const auto d1 = delayFrac - 1.f;
        const auto d2 = delayFrac - 2.f;
        const auto d3 = delayFrac - 3.f;

        const auto c1 = -d1 * d2 * d3 / 6.f;
        const auto c2 = d2 * d3 * 0.5f;
        const auto c3 = -d1 * d3 * 0.5f;
        const auto c4 = d1 * d2 / 6.f;

        return value1 * c1 + delayFrac * (value2 * c2 + value3 * c3 + value4 * c4);
    }

    template <typename V>
    struct JitteredReadKernel
    {
        using F = typename V::F;
        using I = typename V::I;

        // out[i] = the read at delays[i] for sample source.time + i. None of the values read may be
        // written during the block.
        static void block (const JitteredReadSource& source, const float* delays, float* out, size_t numSamples) noexcept
        {
            const auto one = V::set (1.0f), two = V::set (2.0f), three = V::set (3.0f), six = V::set (6.0f), half = V::set (0.5f);
            const auto signBit = V::set (-0.0f);
            const auto mask = V::setI ((int) source.mask);
            size_t i = 0;

            for (; i + V::width <= numSamples; i += V::width)
            {
                const auto delay = V::load (delays + i);
                auto delayInt = V::truncate (delay);
                auto delayFrac = V::sub (delay, V::toFloat (delayInt));

                const auto wholeSamples = V::greaterI (delayInt, V::setI (0));
                delayFrac = V::select (V::asFloat (wholeSamples), V::add (delayFrac, one), delayFrac);
                delayInt = V::selectI (wholeSamples, V::subI (delayInt, V::setI (1)), delayInt);

                const auto newest = V::subI (V::setIndices ((int) (source.time + (std::uint32_t) i)), delayInt);
                const auto value1 = V::gather (source.ring, V::andI (newest, mask));
                const auto value2 = V::gather (source.ring, V::andI (V::subI (newest, V::setI (1)), mask));
                const auto value3 = V::gather (source.ring, V::andI (V::subI (newest, V::setI (2)), mask));
                const auto value4 = V::gather (source.ring, V::andI (V::subI (newest, V::setI (3)), mask));

                const auto d1 = V::sub (delayFrac, one);
                const auto d2 = V::sub (delayFrac, two);
                const auto d3 = V::sub (delayFrac, three);
                const auto minusD1 = V::xorF (d1, signBit);

                const auto c1 = V::div (V::mul (V::mul (minusD1, d2), d3), six);
                const auto c2 = V::mul (V::mul (d2, d3), half);
                const auto c3 = V::mul (V::mul (minusD1, d3), half);
                const auto c4 = V::div (V::mul (d1, d2), six);

                const auto older = V::add (V::add (V::mul (value2, c2), V::mul (value3, c3)), V::mul (value4, c4));
                V::store (out + i, V::add (V::mul (value1, c1), V::mul (delayFrac, older)));
            }

            for (; i < numSamples; ++i)
                out[i] = jitteredRead (source, source.time + (std::uint32_t) i, delays[i]);
        }
    };

    // The reads as the loops table calls them.
    template <typename V>
    void jitteredReadsBlock (const float* ring, std::uint32_t mask, std::uint32_t time, const float* delays, float* out,
                             size_t numSamples) noexcept
    {
        JitteredReadKernel<V>::block ({ ring, mask, time }, delays, out, numSamples);
    }
}
