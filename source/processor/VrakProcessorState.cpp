#include "processor/StateTextCheck.h"
#include "processor/VrakProcessor.h"

#include <cstring>

// The state block: the framework's XML container holding
// <VRAK><state>…PARAM…</state><InformationGroups><Group name="Information">
//   <Parameter id="presetName" value="…"/><Parameter id="version" value="<the project's version>"/>
// </Group></InformationGroups></VRAK>
namespace StateIds
{
    static const juce::Identifier root { "VRAK" };
    static const juce::Identifier informationGroups { "InformationGroups" };
    static const juce::Identifier group { "Group" };
    static const juce::Identifier parameter { "Parameter" };
    static const juce::Identifier param { "PARAM" };
    static const juce::Identifier id { "id" };
    static const juce::Identifier value { "value" };
    static const juce::Identifier name { "name" };
    static const char* const version = JucePlugin_VersionString;
}

namespace
{
    // Same acceptance rules as juce::AudioProcessor::getXmlFromBinary; the text is parsed only if
    // it passes the state text check.
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
    {
        constexpr int headerSize = 8;
        constexpr juce::uint32 magic = 0x21324356;

        if (sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (storedLength <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + headerSize;
        const auto length = (size_t) juce::jmin (sizeInBytes - headerSize, storedLength);

        return parseAcceptableStateText (text, length);
    }

    // The parameter tree keeps whatever a restored state carried: entries for the internal
    // settings, for no parameter at all, or a second entry for a parameter. What is written holds
    // one entry per published parameter, in the tree's order, with the value the parameter holds
    // (the value the tree itself writes into the entry it reads the parameter from).
    juce::ValueTree publishedParameterState (juce::AudioProcessorValueTreeState& parameters)
    {
        const auto state = parameters.copyState();
        juce::ValueTree written (state.getType());

        for (const auto& entry : state)
        {
            const auto id = entry[StateIds::id].toString();
            const auto* value = parameters.getRawParameterValue (id);

            if (value != nullptr && ! written.getChildWithProperty (StateIds::id, id).isValid())
                written.appendChild (juce::ValueTree (StateIds::param, { { StateIds::id, id },
                                                                         { StateIds::value, value->load() } }),
                                     nullptr);
        }

        return written;
    }

    // The framework's XML writer writes every character as it is or as a character reference,
    // but XML 1.0 has no way to write control characters other than tab and line ends, surrogate
    // halves or U+FFFE and U+FFFF: a reference to one makes the text ill-formed for other readers.
    // A preset name is written without them.
    juce::String withXmlCharactersOnly (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (isXmlCharacter ((juce::uint32) c))
                result += c;
        }

        return result;
    }
}

void VrakProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree root (StateIds::root);
    root.appendChild (publishedParameterState (parameters), nullptr);

    juce::ValueTree nameEntry (StateIds::parameter);
    nameEntry.setProperty (StateIds::id, "presetName", nullptr);
    nameEntry.setProperty (StateIds::value, withXmlCharactersOnly (presetName.toString()), nullptr);

    juce::ValueTree versionEntry (StateIds::parameter);
    versionEntry.setProperty (StateIds::id, "version", nullptr);
    versionEntry.setProperty (StateIds::value, StateIds::version, nullptr);

    juce::ValueTree group (StateIds::group);
    group.setProperty (StateIds::name, "Information", nullptr);
    group.appendChild (nameEntry, nullptr);
    group.appendChild (versionEntry, nullptr);

    juce::ValueTree informationGroups (StateIds::informationGroups);
    informationGroups.appendChild (group, nullptr);
    root.appendChild (informationGroups, nullptr);

    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
    // The framework reads a parameter's value text as a double and adds up the exponent's digits
    // in an int, which overflows (undefined behaviour) for exponents of ten digits or more. Such an
    // exponent is replaced by 999, which the framework reads as it means to read any exponent too
    // large for a double: infinity, or 0 when negative. Every other text stays as it is.
    juce::String withBoundedExponents (const juce::String& text)
    {
        constexpr int longestExponentDigits = 9;
        auto result = text;

        for (int i = result.indexOfAnyOf ("eE"); i >= 0; i = result.indexOfAnyOf ("eE", i + 1))
        {
            auto start = i + 1;

            if (start < result.length() && (result[start] == '+' || result[start] == '-'))
                ++start;

            auto end = start;
            while (end < result.length() && juce::CharacterFunctions::isDigit (result[end]))
                ++end;

            auto firstNonZero = start;
            while (firstNonZero < end && result[firstNonZero] == '0')
                ++firstNonZero;

            if (end - firstNonZero > longestExponentDigits)
                result = result.substring (0, start) + "999" + result.substring (end);
        }

        return result;
    }

    juce::ValueTree withBoundedValueExponents (const juce::ValueTree& parameterState, const juce::Identifier& valueId)
    {
        auto copy = parameterState.createCopy();

        for (auto child : copy)
            if (child.hasProperty (valueId) && child[valueId].isString())
                child.setProperty (valueId, withBoundedExponents (child[valueId].toString()), nullptr);

        return copy;
    }
}

void VrakProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return;

    auto root = juce::ValueTree::fromXml (*xml);

    if (! root.isValid() || ! root.hasType (StateIds::root))
        return;

    auto nameEntry = root.getChildWithName (StateIds::informationGroups)
                         .getChildWithName (StateIds::group)
                         .getChildWithName (StateIds::parameter);

    if (! nameEntry.isValid())
        return;

    auto parameterState = root.getChildWithName (parameters.state.getType());

    if (! parameterState.isValid())
        return;

    presetName = nameEntry.hasProperty (StateIds::value) ? nameEntry[StateIds::value].toString()
                                                         : juce::String ("Error!");

    parameters.replaceState (withBoundedValueExponents (parameterState, StateIds::value));

    // The engine belongs to the audio thread: instead of updating it here, on the message thread,
    // while a block may be running, the restore raises the flag and the next block (or the next
    // prepareToPlay) applies the restored values before it processes anything.
    parametersChanged = true;
}
