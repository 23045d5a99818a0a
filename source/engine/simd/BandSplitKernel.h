#pragma once

// The band split's fourth-order Linkwitz-Riley filters as juce::dsp::LinkwitzRileyFilter computes
// them: two state-variable sections in series, term by term as the framework writes them. The
// section is written once, over one float (a filter on one channel) or over lanes (all four
// filters of the split side by side).

#include "engine/simd/InstructionSets.h"

#include <cstddef>

namespace
{
    template <typename T>
    VRAK_ALWAYS_INLINE void linkwitzRileySection (T input, T& sA, T& sB, T gain, T r2g, T norm, T& yH, T& yL) noexcept
    {
        yH = (input - r2g * sA - sB) * norm;
        const auto gyH = gain * yH;
        const auto yB = gyH + sA;
        sA = gyH + yB;
        const auto gyB = gain * yB;
        yL = gyB + sB;
        sB = gyB + yL;
    }

    // Both filters on both channels in the four lanes of Q: the second section takes yL in the
    // low-pass lanes and yH in the high-pass lanes, and gives back yL2 or yH2 likewise.
    template <typename Q>
    void bandSplitBlock (BandSplitLanes& f, float* lowLeft, float* lowRight, float* highLeft, float* highRight,
                         size_t numSamples) noexcept
    {
        using F = typename Q::F;
        const F gain = Q::load (f.gain), r2g = Q::load (f.r2g), norm = Q::load (f.norm);
        F s1 = Q::load (f.states[0]), s2 = Q::load (f.states[1]), s3 = Q::load (f.states[2]), s4 = Q::load (f.states[3]);

        for (size_t i = 0; i < numSamples; ++i)
        {
            F yH, yL, yH2, yL2;
            linkwitzRileySection (Q::set4 (lowLeft[i], lowRight[i], highLeft[i], highRight[i]), s1, s2, gain, r2g, norm, yH, yL);
            linkwitzRileySection (Q::lowOfFirstHighOfSecond (yL, yH), s3, s4, gain, r2g, norm, yH2, yL2);

            float out[4];
            Q::store (out, Q::lowOfFirstHighOfSecond (yL2, yH2));
            lowLeft[i] = out[0];
            lowRight[i] = out[1];
            highLeft[i] = out[2];
            highRight[i] = out[3];
        }

        Q::store (f.states[0], s1);
        Q::store (f.states[1], s2);
        Q::store (f.states[2], s3);
        Q::store (f.states[3], s4);
    }
}
