#pragma once

#include <juce_core/juce_core.h>

// The framework's snap-to-zero of a filter state at the end of a block: on Intel processors a
// state within 1e-8 of zero becomes 0, elsewhere nothing happens. The stereo twins of the
// framework's filters use it so that their states stay identical to the framework's.
inline void snapStateToZero (float& x) noexcept
{
#if JUCE_INTEL
    if (! (x < -1.0e-8f || x > 1.0e-8f))
        x = 0;
#else
    juce::ignoreUnused (x);
#endif
}
