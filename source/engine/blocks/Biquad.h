#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>

// The framework's second-order filter: its high-pass design (IIR::Coefficients::makeHighPass:
// b0 b1 b2 a1 a2, normalised) and its step (IIR::Filter::processSample, transposed direct form
// II) on a section's two states, with the same float operations in the same order.
namespace Biquad
{
    using Coefficients = std::array<float, 5>;

    // The framework's high-pass design; without a Q, its Butterworth Q (1 / sqrt 2, as it rounds it).
    inline Coefficients highPass (double sampleRate, float frequencyHz, float q = 0.70710678118654752440f)
    {
        const auto design = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, frequencyHz, q);
        Coefficients c;
        std::copy_n (design->getRawCoefficients(), c.size(), c.begin());
        return c;
    }

    inline float step (const Coefficients& c, float* state, float input) noexcept
    {
        const auto output = (c[0] * input) + state[0];
        state[0] = (c[1] * input) - (c[3] * output) + state[1];
        state[1] = (c[2] * input) - (c[4] * output);
        return output;
    }
}
