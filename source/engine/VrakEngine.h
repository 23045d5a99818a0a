#pragma once

#include "engine/BiteStage.h"
#include "engine/DriveStage.h"
#include "engine/EngineSettings.h"
#include "engine/StereoWidener.h"
#include "engine/blocks/StereoLinkwitzRileyFilter.h"
#include "engine/simd/InstructionSets.h"

#include <juce_dsp/juce_dsp.h>

// The audio path: a Linkwitz-Riley split keeps the sub band clean while the high band runs
// through the distortion stage; the two are summed back into the host's buffer.
//
//   input ─┬─ low-pass ─────────────────────────────────────────────────────────────┐
//          └─ distortion stage ── high-pass ────────────────────────────────────── sum ─ output
//   distortion stage: dry (delayed by its latency) ──────────────────────────────── mix
//                     wet: drive ─ weight stage ─ bite ─ compensation ─ widener ─┘
class VrakEngine
{
public:
    VrakEngine();

    void prepareEngine (const juce::dsp::ProcessSpec& spec);
    void resetEngine();
    void processEngine (const juce::dsp::ProcessContextReplacing<float>& context);

    bool isPrepared() const noexcept { return maximumBlockSize > 0; }

    // Applies every setting, between blocks, on any thread that does not process at the same
    // time; allocates nothing and prepares nothing. An oversampling choice switches to its
    // configuration, prepared with all the others, which starts from rest. A Sub Clean step outside
    // SubClean::frequenciesHz leaves the crossover alone.
    void applySettings (const EngineSettings& newSettings) noexcept;

    // Seeds the bite stage's jitter (renders and tests that must repeat).
    void setBiteSeed (juce::int64 seed) noexcept { bite.setRandomSeed (seed); }

    // Idle: while the input is silent and every stage reports that all its state is exactly zero
    // (and no gain or mix is moving), the engine's output is silence and processing it would
    // change nothing, so the engine leaves it out ("asleep") and only counts the samples. It
    // wakes on the first non-zero input sample, within the block, and goes on exactly where it
    // would otherwise stand; the bite generator moves on by the draws of the samples left out.
    bool isAsleep() const noexcept { return asleep; }
    void setSleepsWhenIdle (bool shouldSleep) noexcept; // on by default; off for comparisons

    // Read-only views for tests and measurement: the settings last applied, the crossover
    // frequency in use, the stages, and counts since construction.
    const EngineSettings& getSettings() const noexcept { return settings; }
    int getSubCleanStep() const noexcept { return settings.subCleanStep; }
    float getCrossoverFrequency() const noexcept { return crossoverLowpass.getCutoffFrequency(); }
    const DriveStage& getDistortionStage() const noexcept { return distortion; }
    const DriveStage& getWeightStage() const noexcept { return weight; }
    const BiteStage& getBiteStage() const noexcept { return bite; }
    int getPrepareCount() const noexcept { return prepareCount; }
    int getResetCount() const noexcept { return resetCount; }
    juce::int64 getSamplesLeftOutAsleep() const noexcept { return samplesLeftOutAsleep; }

    // How often a block came out non-finite (a NaN or infinity from the host, or an overflow) and
    // the signal state was cleared so that the following blocks start clean again.
    int getNonFiniteRecoveryCount() const noexcept { return nonFiniteRecoveryCount; }

private:
    void processSlice (juce::dsp::AudioBlock<float> block);
    void processHighBand (juce::dsp::AudioBlock<float> block) noexcept;
    void clearSignalState() noexcept;

    // How many samples at the start of the block are zero on both channels the engine processes.
    size_t leadingSilence (const juce::dsp::AudioBlock<float>& block) const noexcept;
    bool canSleep() const noexcept;
    void wake() noexcept;
    // Writes low + high into the output; false when a sum is not finite.
    static bool sumBands (juce::dsp::AudioBlock<float>& output, const juce::dsp::AudioBlock<float>& low,
                          const juce::dsp::AudioBlock<float>& high) noexcept;

    // In signal order. The band split: the low band keeps the low-pass's output, the high band
    // runs through the distortion stage and then the high-pass, which also removes the
    // distortion's low products.
    StereoLinkwitzRileyFilter crossoverLowpass { juce::dsp::LinkwitzRileyFilterType::lowpass };
    juce::AudioBuffer<float> bandScratch;
    DriveStage distortion { OversampledCurve::tanh };
    DriveStage weight { OversampledCurve::abs };
    BiteStage bite;
    StereoWidener widener;
    StereoLinkwitzRileyFilter crossoverHighpass { juce::dsp::LinkwitzRileyFilterType::highpass };

    const SimdLoops& loops = simdLoops(); // the processor's widest, chosen when the library loaded
    EngineSettings settings;
    int maximumBlockSize = 0;
    int prepareCount = 0;
    int resetCount = 0;
    int nonFiniteRecoveryCount = 0;
    bool sleepsWhenIdle = true;
    bool asleep = false;
    juce::int64 sleptSamples = 0;         // left out since the engine last woke
    juce::int64 samplesLeftOutAsleep = 0; // in all, for tests and measurement

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrakEngine)
};
