#include "clap/PresetStateBlock.h"

#include "processor/StateTextCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>

namespace
{
    // The framework's container: the magic number, the text length (both 32-bit little-endian),
    // the text. Read as juce::AudioProcessor::getXmlFromBinary reads it, but parsed only after
    // the state text check.
    std::unique_ptr<juce::XmlElement> readStateXml (const juce::MemoryBlock& block)
    {
        constexpr size_t headerSize = 8;
        constexpr juce::uint32 magic = 0x21324356;

        if (block.getSize() <= headerSize || block.getSize() > (size_t) std::numeric_limits<int>::max()
            || juce::ByteOrder::littleEndianInt (block.getData()) != magic)
            return {};

        const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (block.getData(), 4));

        if (storedLength <= 0)
            return {};

        const auto* text = static_cast<const char*> (block.getData()) + headerSize;
        const auto length = juce::jmin (block.getSize() - headerSize, (size_t) storedLength);
        return parseAcceptableStateText (text, length);
    }

    // The entry whose value the processor takes as the preset name, or nullptr when the document
    // lacks any part the processor needs.
    juce::XmlElement* presetNameEntry (juce::XmlElement& root)
    {
        if (! root.hasTagName ("VRAK") || root.getChildByName ("state") == nullptr)
            return nullptr;

        auto* groups = root.getChildByName ("InformationGroups");
        auto* group = groups != nullptr ? groups->getChildByName ("Group") : nullptr;
        return group != nullptr ? group->getChildByName ("Parameter") : nullptr;
    }

    juce::String withXmlCharactersOnly (const juce::String& text)
    {
        juce::String result;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (const auto c = p.getAndAdvance(); isXmlCharacter ((juce::uint32) c))
                result += c;

        return result;
    }
}

bool PresetStateBlock::hasStateLayout (const juce::MemoryBlock& block)
{
    const auto root = readStateXml (block);
    return root != nullptr && presetNameEntry (*root) != nullptr;
}

std::optional<juce::MemoryBlock> PresetStateBlock::withPresetName (const juce::MemoryBlock& block, const juce::String& presetName)
{
    const auto root = readStateXml (block);
    auto* entry = root != nullptr ? presetNameEntry (*root) : nullptr;

    if (entry == nullptr)
        return std::nullopt;

    entry->setAttribute ("value", withXmlCharactersOnly (presetName));

    juce::MemoryBlock renamed;
    juce::AudioProcessor::copyXmlToBinary (*root, renamed);
    return renamed;
}
