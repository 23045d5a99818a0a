#include "processor/StateTextCheck.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace
{
    struct ParserDeleter
    {
        void operator() (XML_Parser parser) const noexcept { XML_ParserFree (parser); }
    };

    using Parser = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

    struct Check
    {
        XML_Parser parser = nullptr;
        int depth = 0;
    };

    // Ends the parse; XML_Parse then reports an error.
    void refuse (void* userData)
    {
        XML_StopParser (static_cast<Check*> (userData)->parser, XML_FALSE);
    }

    // The framework's parser reads a name as a run of these characters (and, beyond ASCII, of
    // whatever the C library calls letters or digits, which expat's rules do not match).
    bool isFrameworkName (const XML_Char* name)
    {
        for (; *name != 0; ++name)
        {
            const auto c = *name;
            const bool nameChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                                  || c == '_' || c == ':' || c == '.' || c == '-';
            if (! nameChar)
                return false;
        }

        return true;
    }

    void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& check = *static_cast<Check*> (userData);
        bool namesAgree = isFrameworkName (name);

        // Name, value, name, value, ..., null.
        for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            namesAgree = namesAgree && isFrameworkName (*attribute);

        if (++check.depth > maximumStateNesting || ! namesAgree)
            refuse (userData);
    }

    void XMLCALL endElement (void* userData, const XML_Char*)
    {
        --static_cast<Check*> (userData)->depth;
    }

    void XMLCALL startDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        refuse (userData);
    }

    void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                    const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
    {
        refuse (userData);
    }

    void XMLCALL processingInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        refuse (userData);
    }

    // The framework's string ends at the first NUL byte; so does the text that is checked.
    size_t lengthBeforeNul (const char* text, size_t length)
    {
        const auto* nul = static_cast<const char*> (std::memchr (text, 0, length));
        return nul != nullptr ? (size_t) (nul - text) : length;
    }

    struct CharacterReference
    {
        size_t length = 0; // 0: no complete reference here
        juce::uint32 character = 0;
    };

    // A decimal ("&#65;") or hexadecimal ("&#x41;") character reference starting at `pos`. Values
    // beyond Unicode are capped just above it, so that they still count as no XML character.
    CharacterReference characterReferenceAt (std::string_view text, size_t pos)
    {
        if (text.compare (pos, 2, "&#") != 0)
            return {};

        auto end = pos + 2;
        const bool hex = end < text.size() && text[end] == 'x';
        if (hex)
            ++end;

        const auto digitsStart = end;
        juce::uint32 value = 0;

        for (; end < text.size(); ++end)
        {
            const auto c = text[end];
            int digit = -1;

            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;

            if (digit < 0)
                break;

            value = juce::jmin ((juce::uint32) 0x110000, value * (hex ? 16u : 10u) + (juce::uint32) digit);
        }

        if (end == digitsStart || end >= text.size() || text[end] != ';')
            return {};

        return { end + 1 - pos, value };
    }

    bool isWellFormedForExpat (const char* text, size_t length)
    {
        // Read as UTF-8 whatever the XML declaration names, as the framework reads it.
        Parser parser (XML_ParserCreate ("UTF-8"));

        if (parser == nullptr)
            return false;

        Check check;
        check.parser = parser.get();
        XML_SetUserData (parser.get(), &check);
        XML_SetElementHandler (parser.get(), startElement, endElement);
        XML_SetStartDoctypeDeclHandler (parser.get(), startDocumentType);
        XML_SetEntityDeclHandler (parser.get(), entityDeclaration);
        XML_SetProcessingInstructionHandler (parser.get(), processingInstruction);

        return XML_Parse (parser.get(), text, (int) length, XML_TRUE) == XML_STATUS_OK;
    }
}

bool isXmlCharacter (juce::uint32 c) noexcept
{
    return c == 0x9 || c == 0xa || c == 0xd
           || (c >= 0x20 && c <= 0xd7ff)
           || (c >= 0xe000 && c <= 0xfffd)
           || (c >= 0x10000 && c <= 0x10ffff);
}

bool isAcceptableStateText (const char* text, size_t length)
{
    if (text == nullptr)
        return false;

    length = lengthBeforeNul (text, length);

    if (length == 0 || length > (size_t) INT_MAX)
        return false;

    // The framework's UTF-8 reader trusts lead bytes and reads the continuation bytes they
    // announce, past the end of the text if the last sequence is cut short. Expat refuses such
    // text too; the framework's own test states what the framework's reader relies on.
    if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return false;

    // Expat skips a byte order mark; the framework's parser reads it as text before the root.
    if (length >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        return false;

    return isWellFormedForExpat (text, length);
}

std::string readableStateText (const char* text, size_t length)
{
    if (text == nullptr)
        return {};

    const std::string_view whole (text, lengthBeforeNul (text, length));
    std::string readable;
    readable.reserve (whole.size());

    // A reference is one only in character data and in quoted attribute values. Comments, CDATA
    // sections, declarations and the markup of a tag are copied as they stand, so that a reference
    // dropped there cannot turn text that expat refuses into text that it accepts.
    char quote = 0; // the quote of the attribute value being read, inside a tag
    bool inTag = false;

    for (size_t pos = 0; pos < whole.size();)
    {
        if (! inTag && whole[pos] == '<')
        {
            const auto skipTo = [&] (std::string_view end) {
                const auto found = whole.find (end, pos);
                const auto stop = found == std::string_view::npos ? whole.size() : found + end.size();
                readable.append (whole.substr (pos, stop - pos));
                pos = stop;
            };

            if (whole.compare (pos, 4, "<!--") == 0)
                skipTo ("-->");
            else if (whole.compare (pos, 9, "<![CDATA[") == 0)
                skipTo ("]]>");
            else if (whole.compare (pos, 2, "<?") == 0)
                skipTo ("?>");
            else if (whole.compare (pos, 2, "<!") == 0)
                skipTo (">");
            else
            {
                inTag = true;
                readable += whole[pos++];
            }

            continue;
        }

        if (inTag)
        {
            const auto c = whole[pos];

            if (quote != 0 ? c == quote : (c == '"' || c == '\''))
                quote = quote != 0 ? 0 : c;
            else if (quote == 0 && c == '>')
                inTag = false;

            if (quote == 0)
            {
                readable += whole[pos++];
                continue;
            }
        }

        const auto reference = characterReferenceAt (whole, pos);

        if (reference.length > 0 && ! isXmlCharacter (reference.character))
        {
            pos += reference.length;
            continue;
        }

        readable += whole[pos++];
    }

    return readable;
}

std::unique_ptr<juce::XmlElement> parseAcceptableStateText (const char* text, size_t length)
{
    const auto readable = readableStateText (text, length);

    if (! isAcceptableStateText (readable.data(), readable.size()))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (readable.data(), (int) readable.size()));
}
