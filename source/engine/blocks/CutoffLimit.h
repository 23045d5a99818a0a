#pragma once

// First-order TPT filters compute g = tan (pi * cutoff / rate); at or above half the rate g turns
// negative (or infinite) and the filter becomes unstable. A cut-off that is already below half
// the rate is returned unchanged; one at or above it is pulled just below, where the filter is
// still stable and, as a low-pass, practically transparent.
inline float limitCutoffBelowNyquist (float cutoffHz, double sampleRate) noexcept
{
    constexpr double highestNyquistFraction = 0.9999;
    const auto nyquist = 0.5 * sampleRate;

    if ((double) cutoffHz < nyquist)
        return cutoffHz;

    return (float) (nyquist * highestNyquistFraction);
}
