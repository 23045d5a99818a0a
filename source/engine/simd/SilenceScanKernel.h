#pragma once

#include <cstddef>

namespace
{
    // How many samples at the start are zero (0 and -0 alike): a lane width at a time while all
    // are zero, then one at a time.
    template <typename Q>
    size_t leadingZerosBlock (const float* samples, size_t numSamples) noexcept
    {
        size_t i = 0;

        for (; i + Q::width <= numSamples; i += Q::width)
            if (! Q::allZero (Q::load (samples + i)))
                break;

        while (i < numSamples && samples[i] == 0.0f)
            ++i;

        return i;
    }
}
