#pragma once

#include "ReferenceBiteAndWidener.h"
#include "ReferenceDriveStage.h"

#include <juce_dsp/juce_dsp.h>

class VrakEngine;

// The tests' oracle for the whole engine, top to bottom in signal order with the framework's own
// classes: every path is computed whatever its share, and nothing is left out while silent.
//
//   input ─┬─ Linkwitz-Riley low-pass ─────────────────────────────────────────────┐
//          └─ distortion stage ── Linkwitz-Riley high-pass ───────────────────── sum ─ output
//   distortion stage: dry ──────────────────────────────────────────────────────── mix
//                     wet: drive ─ weight stage ─ bite ─ compensation ─ widener ─┘
class ReferenceChain
{
public:
    ReferenceChain();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (const juce::dsp::ProcessContextReplacing<float>& context);

    // Takes the settings the engine last applied, and the crossover and cut-offs it runs at (call
    // it before each block, after the engine has been given the block's settings).
    void copySettingsFrom (const VrakEngine& engine);
    void setBiteSeed (juce::int64 seed) { bite.setRandomSeed (seed); }

private:
    // 1. The band split.
    juce::dsp::LinkwitzRileyFilter<float> crossoverLowpass, crossoverHighpass;
    juce::AudioBuffer<float> lowBand;

    // 2. The distortion stage, its wet path in signal order.
    ReferenceDriveStage distortion { shapeTanh, false };
    ReferenceDriveStage weight { shapeAbs, true };
    ReferenceBite bite;
    ReferenceWidener widener;
};
