#pragma once

#include "engine/SubCleanFrequencies.h"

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
