// vrak-make-presets: writes the factory presets as preset files.
//
// Usage: vrak-make-presets <output-folder>
//
// Each preset is a fresh processor with the six published controls set, named with
// changeProgramName, saved with getStateInformation: exactly the bytes the plug-in itself writes
// when a user saves a preset. The output depends only on this table and the state format, so
// running the tool again reproduces the committed files byte for byte.

#include "presets/PresetFileNames.h"
#include "processor/VrakProcessor.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    struct FactoryPreset
    {
        const char* name;
        float stereoPercent;  // Stereo 0..50 %
        float driveDecibels;  // Drive 0..40 dB
        float bitePercent;    // Bite 0..50 %
        float mixPercent;     // Mix 0..100 %
        float subCleanStep;   // Sub Clean 0, 1, 2: the low band below 80, 120, 160 Hz stays clean
        float weightDecibels; // Weight 0..20 dB
    };

    // From a touch of warmth to a wide, biting wall.
    // A table reads best in aligned columns.
    // clang-format off
    constexpr FactoryPreset factoryPresets[] = {
        //  name               Stereo Drive Bite  Mix  SubClean Weight
        { "Gentle Warmth",      0.0f,  6.0f,  0.0f, 35.0f, 1.0f,  2.0f },
        { "Tape Glue",          5.0f, 10.0f,  0.0f, 50.0f, 0.0f,  4.0f },
        { "Vocal Presence",     8.0f, 12.0f, 20.0f, 40.0f, 2.0f,  0.0f },
        { "Drum Crunch",       10.0f, 22.0f, 16.0f, 65.0f, 1.0f, 10.0f },
        { "Bass Grit",          0.0f, 20.0f, 10.0f, 70.0f, 2.0f, 12.0f },
        { "Heavy Weight",       5.0f, 26.0f,  5.0f, 80.0f, 0.0f, 20.0f },
        { "Wide Fuzz",         40.0f, 30.0f, 10.0f, 85.0f, 1.0f,  6.0f },
        { "Biting Wall",       50.0f, 40.0f, 50.0f, 100.0f, 2.0f, 16.0f },
    };
    // clang-format on

    // The state stores the value after the trip through the normalised 0..1 range; values that
    // do not survive it exactly (15 % of 50, for one) would be written as 15.00000095367432.
    bool set (juce::RangedAudioParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
        return parameter.convertFrom0to1 (parameter.getValue()) == value;
    }

    // The preset's state block, or an empty block when a value would not be stored exactly.
    juce::MemoryBlock stateOf (const FactoryPreset& preset)
    {
        VrakProcessor processor (juce::AudioProcessorValueTreeState::ParameterLayout {});
        auto& multiBand = processor.multiBandParameters;

        const bool exact = set (*multiBand.stereoMix, preset.stereoPercent)
                           && set (*multiBand.distortionInGain, preset.driveDecibels)
                           && set (*multiBand.biteMix, preset.bitePercent)
                           && set (*multiBand.distortionMix, preset.mixPercent)
                           && set (*multiBand.multiBandFreq, preset.subCleanStep)
                           && set (*processor.weightParameters.weightInGain, preset.weightDecibels);
        processor.changeProgramName (0, preset.name);

        juce::MemoryBlock state;

        if (! exact)
            return state;

        processor.getStateInformation (state);
        return state;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vrak-make-presets <output-folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));

    if (! folder.createDirectory() || ! folder.isDirectory())
    {
        std::cerr << "vrak-make-presets: cannot create the folder " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& preset : factoryPresets)
    {
        const auto state = stateOf (preset);

        if (state.isEmpty())
        {
            std::cerr << "vrak-make-presets: a value of \"" << preset.name << "\" is not stored exactly; choose a nearby one\n";
            return 1;
        }

        const auto file = folder.getChildFile (juce::String (preset.name) + PresetFileNames::extension);

        if (! file.replaceWithData (state.getData(), state.getSize()))
        {
            std::cerr << "vrak-make-presets: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << " (" << state.getSize() << " bytes)\n";
    }

    return 0;
}
