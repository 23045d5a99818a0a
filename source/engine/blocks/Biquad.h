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

    inline Coefficients fromDesign (const juce::dsp::IIR::Coefficients<float>::Ptr& design)
    {
        jassert (design->getFilterOrder() == 2);
        Coefficients c;
        std::copy_n (design->getRawCoefficients(), c.size(), c.begin());
        return c;
    }

    // Butterworth (the framework's own Q of 1 / sqrt 2), or with the Q given.
    inline Coefficients highPass (double sampleRate, float frequencyHz)
    {
        return fromDesign (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, frequencyHz));
    }

    inline Coefficients highPass (double sampleRate, float frequencyHz, float q)
    {
        return fromDesign (juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, frequencyHz, q));
    }

    inline float step (const Coefficients& c, float* state, float input) noexcept
    {
        const auto output = (c[0] * input) + state[0];
        state[0] = (c[1] * input) - (c[3] * output) + state[1];
        state[1] = (c[2] * input) - (c[4] * output);
        return output;
    }
}
