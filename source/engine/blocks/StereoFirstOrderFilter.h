#pragma once

#include "engine/blocks/SnapToZero.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// A first-order low-pass or high-pass on two channels, as juce::dsp::FirstOrderTPTFilter<float>
// has it: the same coefficient, two states and the same snap-to-zero of the states after each
// block. A drive stage's loop takes its steps (FirstOrderStep.h) with the coefficient and the
// states held here, so the output is identical to the framework's to the bit.
class StereoFirstOrderFilter
{
public:
    using Type = juce::dsp::FirstOrderTPTFilterType; // lowpass or highpass

    explicit StereoFirstOrderFilter (Type filterType) : type (filterType) { update(); }

    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        update();
        reset();
    }

    void reset() noexcept { states = {}; }

    // The cut-off asked for is remembered, and the filter runs at it pulled below half of the
    // current sample rate, so that a later preparation at a lower rate keeps the filter stable.
    void setCutoffFrequency (float hz)
    {
        requestedCutoff = hz;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoff; } // as the filter runs

    // True while both states are exactly zero: silence in then stays silence.
    bool isAtRest() const noexcept { return states[0] == 0.0f && states[1] == 0.0f; }

    // The coefficient and the states (left, right) for the loop; whether a block would leave its
    // input unchanged (a high-pass at 0 Hz at rest); the snap to zero the states get after each block.
    float getCoefficient() const noexcept { return G; }
    float* getStates() noexcept { return states.data(); }
    bool leavesInputUnchanged() const noexcept { return type == Type::highpass && G == 0.0f && isAtRest(); }

    void snapStatesToZero() noexcept
    {
        for (auto& s : states)
            snapStateToZero (s);
    }

private:
    void update()
    {
        // g = tan (pi * cutoff / rate) turns negative (or infinite) at or above half the rate and
        // the filter unstable: such a cut-off is pulled just below, where the filter is still
        // stable and, as a low-pass, practically transparent. Lower ones are left as they are.
        constexpr double highestNyquistFraction = 0.9999;
        const auto nyquist = 0.5 * sampleRate;
        cutoff = (double) requestedCutoff < nyquist ? requestedCutoff : (float) (nyquist * highestNyquistFraction);

        // As the framework writes it: g is rounded to float before G is formed from it.
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
        G = g / (1 + g);
    }

    Type type;
    double sampleRate = 44100.0;
    float requestedCutoff = 1000.0f, cutoff = 1000.0f;
    float G = 0;
    std::array<float, 2> states {};
};
