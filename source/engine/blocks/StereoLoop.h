#pragma once

#include <cstddef>

// Runs a per-sample filter step over one channel (right == nullptr) or over two in the same loop,
// with each channel's state copied into a local for the loop, so that it stays in registers.
// step (State&, float input) returns the output sample.
template <typename State, typename Step>
inline void runOneOrTwoChannels (float* left, float* right, size_t numSamples,
                                 State& leftState, State& rightState, Step step) noexcept
{
    auto stateLeft = leftState;

    if (right == nullptr)
    {
        for (size_t i = 0; i < numSamples; ++i)
            left[i] = step (stateLeft, left[i]);
    }
    else
    {
        auto stateRight = rightState;

        for (size_t i = 0; i < numSamples; ++i)
        {
            left[i] = step (stateLeft, left[i]);
            right[i] = step (stateRight, right[i]);
        }

        rightState = stateRight;
    }

    leftState = stateLeft;
}
