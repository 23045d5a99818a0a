#include "processor/StateTextCheck.h"
#include "processor/VrakProcessor.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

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
    nameEntry.setProperty (StateIds::value, withXmlCharactersOnly (presetNameHandOver.get()), nullptr);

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
    // A parameter's value as a state block carries it: decimal text, optionally signed, with an
    // optional fraction and exponent, and surrounding white space. The value is read only when it
    // is a number a float parameter can hold; anything else (NaN, infinities, values beyond the
    // float range, hexadecimal, an empty value, text around the number) makes the block
    // malformed. The framework's own reader would take NaN and infinities through, read a
    // leading number and ignore the rest, and add up long exponents in an int that overflows.
    std::optional<float> readStateValue (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();

        if (*p == '+' || *p == '-')
            ++p;

        const auto mantissaStart = p;
        int digits = 0;

        for (; juce::CharacterFunctions::isDigit (*p); ++p)
            ++digits;

        if (*p == '.')
            for (++p; juce::CharacterFunctions::isDigit (*p); ++p)
                ++digits;

        if (digits == 0)
            return std::nullopt;

        const auto mantissaEnd = p;
        bool mantissaIsZero = true;

        for (auto q = mantissaStart; q != mantissaEnd; ++q)
            mantissaIsZero = mantissaIsZero && (*q == '0' || *q == '.');

        // The exponent's value, capped: beyond this any non-zero mantissa overflows a float or
        // underflows to zero whatever its digits.
        constexpr int exponentCap = 100000;
        int exponent = 0;

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            const bool negative = *p == '-';

            if (*p == '+' || *p == '-')
                ++p;

            if (! juce::CharacterFunctions::isDigit (*p))
                return std::nullopt;

            for (; juce::CharacterFunctions::isDigit (*p); ++p)
                exponent = juce::jmin (exponentCap, exponent * 10 + (int) (*p - '0'));

            exponent = negative ? -exponent : exponent;
        }

        if (! p.isEmpty())
            return std::nullopt;

        if (mantissaIsZero || exponent <= -exponentCap)
            return 0.0f;

        if (exponent >= exponentCap)
            return std::nullopt;

        // Now short enough for the framework's reader, which is independent of the C locale.
        const auto normalised = juce::String (mantissaStart, mantissaEnd) + "e" + juce::String (exponent);
        auto magnitude = normalised.getCharPointer();
        const auto value = juce::CharacterFunctions::readDoubleValue (magnitude);

        if (! (std::abs (value) <= (double) std::numeric_limits<float>::max()))
            return std::nullopt;

        return (float) (trimmed.startsWithChar ('-') ? -value : value);
    }

    // The parameter state with every value that the parameter tree reads (those of entries whose
    // id names a published parameter) replaced by its number, or nothing when one of them is not
    // a number a parameter can hold.
    std::optional<juce::ValueTree> withReadValues (const juce::ValueTree& parameterState,
                                                   juce::AudioProcessorValueTreeState& parameters)
    {
        auto copy = parameterState.createCopy();

        for (auto child : copy)
        {
            if (! child.hasProperty (StateIds::value)
                || parameters.getParameter (child[StateIds::id].toString()) == nullptr)
                continue;

            const auto value = readStateValue (child[StateIds::value].toString());

            if (! value.has_value())
                return std::nullopt;

            child.setProperty (StateIds::value, (double) *value, nullptr);
        }

        return copy;
    }
}

void VrakProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    restoreState (data, sizeInBytes);
}

bool VrakProcessor::restoreState (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;

    auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr)
        return false;

    auto root = juce::ValueTree::fromXml (*xml);

    if (! root.isValid() || ! root.hasType (StateIds::root))
        return false;

    auto nameEntry = root.getChildWithName (StateIds::informationGroups)
                         .getChildWithName (StateIds::group)
                         .getChildWithName (StateIds::parameter);

    if (! nameEntry.isValid())
        return false;

    auto parameterState = root.getChildWithName (parameters.state.getType());

    if (! parameterState.isValid())
        return false;

    auto readState = withReadValues (parameterState, parameters);

    if (! readState.has_value())
        return false;

    presetNameHandOver.set (nameEntry.hasProperty (StateIds::value) ? nameEntry[StateIds::value].toString()
                                                                    : juce::String ("Error!"));

    parameters.replaceState (*readState);

    // The engine belongs to the audio thread: instead of updating it here, on the caller's thread,
    // while a block may be running, the restore raises the flag and the next block (or the next
    // prepareToPlay) applies the restored values before it processes anything.
    parametersChanged = true;
    return true;
}
