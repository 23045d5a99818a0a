#pragma once

#include <array>
#include <cstddef>

// Sub Clean's crossover steps: the low band below this frequency stays clean. The parameter
// stores the step (0, 1, 2); the engine, the editor's labels and vrak-render read the hertz here.
namespace SubClean
{
    inline constexpr std::array<int, 3> frequenciesHz { 80, 120, 160 };
    inline constexpr int defaultStep = 1;
    inline constexpr int lastStep = (int) frequenciesHz.size() - 1;

    // The crossover frequency of a step; 0 for a step outside the table.
    constexpr float frequencyForStep (int step) noexcept
    {
        return step >= 0 && step <= lastStep ? (float) frequenciesHz[(std::size_t) step] : 0.0f;
    }
}
