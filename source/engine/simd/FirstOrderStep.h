#pragma once

#include "engine/simd/InstructionSets.h"

namespace
{
    // The framework's first-order TPT filter step (FirstOrderTPTFilter::processSample), written
    // once over one float or over lanes:
    //     v = G (x - s);  y = v + s;  s = y + v;  output y (low-pass) or x - y (high-pass).
    template <bool isLowpass, typename T>
    VRAK_ALWAYS_INLINE T firstOrderStep (T x, T& state, T g) noexcept
    {
        const auto v = g * (x - state);
        const auto y = v + state;
        state = y + v;
        return isLowpass ? y : x - y;
    }
}
