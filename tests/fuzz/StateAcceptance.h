#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

// What the state rules accept, checked independently of the processor: a VRAK root with the
// information part and a parameter state whose values, for the published parameters, are decimal
// numbers that a float can hold. Fuzzers only consult it for blocks that the processor accepted,
// which it has already parsed without trouble.
namespace stateacceptance
{
    inline const juce::StringArray& publishedIds()
    {
        static const juce::StringArray ids { "stereoMix", "distortionInGain", "biteMix", "distortionMix", "multiBandFreq", "weightInGain" };
        return ids;
    }

    // Character references to characters XML cannot hold are dropped before the text is parsed;
    // the framework's parser here keeps them, so they are left out of the value as well.
    inline std::string withoutNonXmlCharacters (const juce::String& text)
    {
        juce::String kept;

        for (auto c : text)
        {
            const auto u = (std::uint32_t) c;
            const bool xmlCharacter = u == 0x9 || u == 0xa || u == 0xd || (u >= 0x20 && u <= 0xd7ff)
                                      || (u >= 0xe000 && u <= 0xfffd) || (u >= 0x10000 && u <= 0x10ffff);
            if (xmlCharacter)
                kept += c;
        }

        return kept.trim().toStdString();
    }

    inline bool isFloatNumberText (const juce::String& text)
    {
        static const std::regex decimal (R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)");
        const auto value = withoutNonXmlCharacters (text);

        if (! std::regex_match (value, decimal))
            return false;

        // The C library reads decimal text exactly (the fuzzers never change the C locale).
        const auto number = std::strtod (value.c_str(), nullptr);
        return std::isfinite (number) && std::abs (number) <= (double) FLT_MAX;
    }
}

inline bool isAcceptableStateBlock (const std::uint8_t* data, size_t size)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    if (xml == nullptr)
        return false;

    auto root = juce::ValueTree::fromXml (*xml);
    const auto state = root.getChildWithName ("state");

    if (! (root.hasType ("VRAK")
           && root.getChildWithName ("InformationGroups").getChildWithName ("Group").getChildWithName ("Parameter").isValid()
           && state.isValid()))
        return false;

    for (const auto& entry : state)
        if (stateacceptance::publishedIds().contains (entry["id"].toString()) && entry.hasProperty ("value")
            && ! stateacceptance::isFloatNumberText (entry["value"].toString()))
            return false;

    return true;
}

// After a block was accepted: every published parameter holds a finite value inside its range,
// and a save writes only finite values.
inline bool parametersAreFiniteAndSavedFinite (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        const auto normalised = parameter->getValue();

        if (ranged == nullptr || ! (normalised >= 0.0f && normalised <= 1.0f))
            return false;

        const auto value = ranged->convertFrom0to1 (normalised);
        const auto& range = ranged->getNormalisableRange();

        if (! (value >= range.start && value <= range.end))
            return false;
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    const auto* state = xml != nullptr ? xml->getChildByName ("state") : nullptr;

    if (state == nullptr)
        return false;

    for (auto* entry : state->getChildIterator())
        if (! stateacceptance::isFloatNumberText (entry->getStringAttribute ("value")))
            return false;

    return true;
}
