#pragma once

#include "engine/EngineSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// The published controls as vrak-render offers them: one flag per control, named after its
// display name, taking a value in the control's own unit.
namespace RenderControls
{
    enum Index
    {
        stereo,
        drive,
        bite,
        mix,
        subClean,
        weight,
        count
    };

    struct Control
    {
        juce::String parameterId;             // the processor's parameter ID
        juce::String displayName;             // the name the host shows
        juce::String flag;                    // the command-line option: "--" and the name in lower case
        juce::String unit;                    // the unit the option takes: "%", "dB" or "Hz"
        float minimum, maximum, defaultValue; // in the option's unit
    };

    // Read once from the processor's own parameter layout, in the order the host lists the
    // published parameters. Sub Clean is offered in hertz (80, 120, 160) although the parameter
    // itself stores the step 0, 1 or 2.
    const std::array<Control, count>& all();

    // The crossover steps of Sub Clean.
    inline constexpr const auto& subCleanHz = SubClean::frequenciesHz;
}

enum class OutputSampleFormat
{
    pcm24,
    float32
};

struct RenderOptions
{
    juce::Array<juce::File> inputs;
    juce::File output;
    bool outputIsFolder = false; // several inputs, or -o names an existing folder

    // Values in the parameters' own units (Sub Clean as the step 0, 1 or 2); unset ones keep the
    // preset's value or the default.
    std::array<std::optional<float>, RenderControls::count> controls;

    std::optional<juce::File> preset;
    std::optional<juce::File> plot;
    int blockSize = 512;
    int jobs = 0; // files rendered at the same time; 0: as many as the machine has cores
    // Bite's jitter generator starts from this seed, so that a render with Bite up can be
    // repeated sample for sample; unset, every render draws a different jitter.
    std::optional<juce::int64> seed;
    OutputSampleFormat sampleFormat = OutputSampleFormat::pcm24;
    bool quiet = false;
    bool showHelp = false;

    // The file each input renders into.
    juce::File outputFileFor (const juce::File& input) const;
};

struct RenderOptionsParse
{
    RenderOptions options;
    juce::String error; // empty when the command line is valid
};

inline constexpr int minimumRenderBlockSize = 1;
inline constexpr int maximumRenderBlockSize = 65536;
inline constexpr int maximumRenderJobs = 256;
inline constexpr juce::int64 maximumRenderSeed = (juce::int64 { 1 } << 48) - 1; // the generator's state is 48 bits

// Reads the command line (without the program name) with CLI11. Checks syntax, values and ranges,
// and the output rules that need only names and folders: it does not open any audio file. Every
// error is one line naming the option.
RenderOptionsParse parseRenderOptions (const juce::StringArray& arguments);

// Parses one control value as the user typed it, in the control's unit: "24", "24dB", "80%",
// "160Hz"; Sub Clean also takes its step 0, 1 or 2. Returns the parameter value or an error.
std::optional<float> parseControlValue (RenderControls::Index control, const juce::String& text,
                                        juce::String& error);

juce::String renderHelpText();
