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

// Everything the engine is set to, as one value: the processor fills it from its parameters and
// the engine applies it between blocks (VrakEngine::applySettings). Gains are linear, shares
// 0-1, cut-offs in Hz; oversampling and shaper choices are indices (0-5, 0-1).
struct EngineSettings
{
    struct DriveStage
    {
        int oversampling = 1;
        int shaper = 0;
        float preHighpassHz = 0.0f;
        float postLowpassHz = 22000.0f;
        float inputGain = 1.0f;
        float compensationGain = 1.0f;
        float wetShare = 1.0f;
    };

    int subCleanStep = SubClean::defaultStep;
    float stereoShare = 0.0f;
    float biteShare = 0.0f;
    DriveStage distortion;
    DriveStage weight;
};
