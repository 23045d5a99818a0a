#pragma once

#include <cmath>

// The framework's DelayLine with Thiran interpolation: how its setDelay splits a delay into whole
// samples and a fraction (kept at 0.618 or more where a whole sample can give way, which keeps
// the all-pass coefficient small), and the coefficient it then uses, step for step.
struct ThiranDelay
{
    int delayInt = 0;
    float delayFrac = 0, alpha = 0;

    static ThiranDelay forDelay (float delay) noexcept
    {
        ThiranDelay d;
        d.delayInt = (int) std::floor (delay);
        d.delayFrac = delay - (float) d.delayInt;

        if (d.delayFrac < 0.618f && d.delayInt >= 1)
        {
            d.delayFrac++;
            d.delayInt--;
        }

        d.alpha = (1 - d.delayFrac) / (1 + d.delayFrac);
        return d;
    }
};
