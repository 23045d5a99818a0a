#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

// What the state rules accept, checked independently of the processor: a VRAK root with the
// information part and a parameter state. Fuzzers only consult it for blocks that changed
// something, which the processor has already parsed without trouble.
inline bool isAcceptableStateBlock (const std::uint8_t* data, size_t size)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, (int) size);
    if (xml == nullptr)
        return false;

    auto root = juce::ValueTree::fromXml (*xml);
    return root.hasType ("VRAK")
        && root.getChildWithName ("InformationGroups").getChildWithName ("Group").getChildWithName ("Parameter").isValid()
        && root.getChildWithName ("state").isValid();
}
