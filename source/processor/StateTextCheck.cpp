#include "processor/StateTextCheck.h"

#include <expat.h>

#include <climits>
#include <cstring>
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

std::unique_ptr<juce::XmlElement> parseAcceptableStateText (const char* text, size_t length)
{
    if (! isAcceptableStateText (text, length))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) lengthBeforeNul (text, length)));
}
