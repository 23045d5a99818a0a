#pragma once

#include "processor/VrakProcessor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>

namespace juce
{
    // Readable failure messages for the framework's strings.
    inline void PrintTo (const String& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
    inline void PrintTo (const StringArray& texts, std::ostream* os) { *os << "{ \"" << texts.joinIntoString ("\", \"").toStdString() << "\" }"; }
}

// The six published values in one record: Stereo %, Drive dB, Bite %, Mix %, Sub Clean step,
// Weight dB.
using Settings = std::array<float, 6>;

inline std::array<juce::AudioParameterFloat*, 6> publishedParameters (VrakProcessor& p)
{
    auto& m = p.multiBandParameters;
    return { m.stereoMix, m.distortionInGain, m.biteMix, m.distortionMix, m.multiBandFreq,
             p.weightParameters.weightInGain };
}

inline void applySettings (VrakProcessor& p, const Settings& settings)
{
    const auto parameters = publishedParameters (p);

    for (size_t i = 0; i < parameters.size(); ++i)
        PreparedProcessor::set (*parameters[i], settings[i]);
}

inline Settings readSettings (VrakProcessor& p)
{
    Settings settings {};
    const auto parameters = publishedParameters (p);

    for (size_t i = 0; i < parameters.size(); ++i)
        settings[i] = parameters[i]->get();

    return settings;
}

inline void expectSettings (VrakProcessor& p, const Settings& expected)
{
    const auto actual = readSettings (p);

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << "value " << i << " (Stereo, Drive, Bite, Mix, Sub Clean, Weight)";
}

// The state block of a processor with these values and this stored preset name.
inline juce::MemoryBlock stateBlockFor (const Settings& settings, const juce::String& storedName)
{
    VrakProcessor author (juce::AudioProcessorValueTreeState::ParameterLayout {});
    applySettings (author, settings);
    author.changeProgramName (0, storedName);

    juce::MemoryBlock block;
    author.getStateInformation (block);
    return block;
}

// Writes the bytes as the whole content of the file (an empty block leaves an empty file).
inline juce::File writeBytes (const juce::File& file, const void* data, size_t numBytes)
{
    (void) file.getParentDirectory().createDirectory();
    (void) file.deleteFile();

    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk()) << file.getFullPathName();

    if (numBytes > 0)
        out.write (data, numBytes);

    return file;
}

inline juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& block)
{
    return writeBytes (file, block.getData(), block.getSize());
}

inline juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    (void) file.loadFileAsData (block);
    return block;
}
