#pragma once

#include "engine/VrakEngine.h"
#include "processor/HeldValueAnnouncer.h"
#include "processor/Parameters.h"
#include "processor/PresetNameHandOver.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

// The plug-in's processor without an editor: buses, parameters, state, the engine and the
// hand-over flag between the message thread and the audio thread.
class VrakProcessor : public juce::AudioProcessor,
                      public juce::ValueTree::Listener,
                      private juce::AudioProcessorParameter::Listener
{
public:
    explicit VrakProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout);
    ~VrakProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "Vrak"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String& newName) override;

    // Both may be called from any thread, also while the audio thread processes blocks.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The restore behind setStateInformation. Returns false when the block is refused: not a
    // state block, or one whose parameter values are not all numbers a parameter can hold; nothing
    // changes then. True when the parameters and the preset name were restored from it.
    bool restoreState (const void* data, int sizeInBytes);

    //==============================================================================
    // Bite's jitter generator seeds itself differently in every instance. A seed set here makes a
    // run replayable: the generator restarts from it now and again on every prepareToPlay and
    // reset, so two processors with the same seed, settings and input give the same samples. Call
    // it while no block is being processed, before preparing or between blocks on the audio thread.
    void setBiteSeed (juce::int64 seed);

    //==============================================================================
    // Reads every parameter through the pointer structs into an EngineSettings value and applies
    // it to the engine (allocating nothing, preparing nothing). Runs on the thread that prepares or
    // processes the engine; never concurrently with it.
    void updateEngineSettings();

    bool isUpdatePending() const noexcept { return parametersChanged.load(); }

    //==============================================================================
    // The name the editor shows: read and written on the message thread only. Other threads go
    // through getProgramName and changeProgramName.
    juce::Value presetName;

private:
    // Declared before the public pointer structs so that the internal settings they point at
    // outlive them; both are released after the parameter tree.
    InternalSettings internalSettings;

public:
    MultiBandParameters multiBandParameters;
    WeightParameters weightParameters;
    juce::AudioProcessorValueTreeState parameters;
    VrakEngine engine;

private:
    std::atomic<bool> parametersChanged { true };
    PresetNameHandOver presetNameHandOver { presetName };
    HeldValueAnnouncer heldValueAnnouncer { *this };
    std::optional<juce::int64> biteSeed;

    // False from preparation or reset until the first block is processed; audio thread only.
    bool processedSinceStart = false;

    void restartBiteFromSeed();
    void startAtSettings();
    void restartFromCurrentSettings();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    static BusesProperties stereoBuses();

    juce::AudioProcessorValueTreeState::ParameterLayout appendParameterGroups (
        juce::AudioProcessorValueTreeState::ParameterLayout layout);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrakProcessor)
};
