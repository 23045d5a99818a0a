#include "processor/StateTextCheck.h"

#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
    class Scanner
    {
    public:
        Scanner (const char* t, size_t n) : text (t), length (n) {}

        bool atEnd() const noexcept { return pos >= length; }
        char peek (size_t ahead = 0) const noexcept { return pos + ahead < length ? text[pos + ahead] : '\0'; }

        bool startsWith (const char* prefix) const noexcept
        {
            const auto n = std::strlen (prefix);
            return pos + n <= length && std::memcmp (text + pos, prefix, n) == 0;
        }

        bool skipPast (const char* terminator) noexcept
        {
            const auto n = std::strlen (terminator);

            for (; pos + n <= length; ++pos)
            {
                if (std::memcmp (text + pos, terminator, n) == 0)
                {
                    pos += n;
                    return true;
                }
            }

            pos = length;
            return false;
        }

        void skipWhitespace() noexcept
        {
            while (! atEnd() && isSpace (peek()))
                ++pos;
        }

        static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

        static bool isNameStart (char c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
        }

        static bool isNameChar (char c) noexcept
        {
            return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
        }

        // Reads a name; returns its start and sets `nameLength`, or returns nullptr.
        const char* readName (size_t& nameLength) noexcept
        {
            if (! isNameStart (peek()))
                return nullptr;

            const auto start = pos;
            while (! atEnd() && isNameChar (peek()))
                ++pos;

            nameLength = pos - start;
            return text + start;
        }

        // After '&': a predefined entity or a character reference, up to and including ';'.
        bool readReference() noexcept
        {
            for (const auto* entity : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            {
                if (startsWith (entity))
                {
                    pos += std::strlen (entity);
                    return true;
                }
            }

            if (peek() != '#')
                return false;

            ++pos;
            const bool hex = peek() == 'x';
            if (hex)
                ++pos;

            int digits = 0;
            while (! atEnd() && digits <= 8)
            {
                const auto c = peek();
                const bool digit = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
                if (! digit)
                    break;
                ++pos;
                ++digits;
            }

            if (digits == 0 || digits > 8 || peek() != ';')
                return false;

            ++pos;
            return true;
        }

        // Character data up to the next '<' (text content) or the closing quote (attribute value).
        bool readCharacterData (char stop) noexcept
        {
            while (! atEnd() && peek() != stop)
            {
                const auto c = peek();

                if (c == '<' && stop != '<')
                    return false;

                ++pos;

                if (c == '&' && ! readReference())
                    return false;
            }

            return true;
        }

        const char* text;
        size_t length;
        size_t pos = 0;
    };

    struct OpenElement { const char* name; size_t length; };

    // Comments and whitespace between top-level parts.
    bool skipMisc (Scanner& s)
    {
        for (;;)
        {
            s.skipWhitespace();

            if (! s.startsWith ("<!--"))
                return true;

            s.pos += 4;
            if (! s.skipPast ("-->"))
                return false;
        }
    }

    // Attributes and the end of a start tag. Sets `empty` for "/>".
    bool readRestOfStartTag (Scanner& s, bool& empty)
    {
        for (;;)
        {
            const auto hadSpace = Scanner::isSpace (s.peek());
            s.skipWhitespace();

            if (s.startsWith ("/>")) { s.pos += 2; empty = true; return true; }
            if (s.peek() == '>')     { s.pos += 1; empty = false; return true; }

            size_t nameLength = 0;
            if (! hadSpace || s.readName (nameLength) == nullptr)
                return false;

            s.skipWhitespace();
            if (s.peek() != '=')
                return false;
            ++s.pos;
            s.skipWhitespace();

            const auto quote = s.peek();
            if (quote != '"' && quote != '\'')
                return false;
            ++s.pos;

            if (! s.readCharacterData (quote) || s.peek() != quote)
                return false;
            ++s.pos;
        }
    }
}

bool isAcceptableStateText (const char* text, size_t length)
{
    if (text == nullptr)
        return false;

    // The framework's string ends at the first NUL byte.
    if (const auto* nul = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (nul - text);

    Scanner s (text, length);
    s.skipWhitespace();

    if (s.startsWith ("<?xml") && (Scanner::isSpace (s.peek (5)) || s.peek (5) == '?'))
        if (! s.skipPast ("?>"))
            return false;

    if (! skipMisc (s) || s.peek() != '<')
        return false;

    juce::Array<OpenElement> open;
    open.ensureStorageAllocated (maximumStateNesting);
    bool rootClosed = false;

    while (! rootClosed)
    {
        if (s.atEnd())
            return false;

        if (s.peek() != '<')
        {
            if (open.isEmpty() || ! s.readCharacterData ('<'))
                return false;
            continue;
        }

        if (s.startsWith ("<!--"))
        {
            s.pos += 4;
            if (open.isEmpty() || ! s.skipPast ("-->"))
                return false;
            continue;
        }

        if (s.startsWith ("<![CDATA["))
        {
            s.pos += 9;
            if (open.isEmpty() || ! s.skipPast ("]]>"))
                return false;
            continue;
        }

        if (s.startsWith ("</"))
        {
            s.pos += 2;
            size_t nameLength = 0;
            const auto* name = s.readName (nameLength);

            if (name == nullptr || open.isEmpty())
                return false;

            const auto expected = open.getLast();
            if (expected.length != nameLength || std::memcmp (expected.name, name, nameLength) != 0)
                return false;

            s.skipWhitespace();
            if (s.peek() != '>')
                return false;
            ++s.pos;

            open.removeLast();
            rootClosed = open.isEmpty();
            continue;
        }

        // A start tag; anything else after '<' ("<?", "<!DOCTYPE", "< ") is refused.
        ++s.pos;
        size_t nameLength = 0;
        const auto* name = s.readName (nameLength);
        bool empty = false;

        if (name == nullptr || ! readRestOfStartTag (s, empty))
            return false;

        if (empty)
        {
            rootClosed = open.isEmpty();
            continue;
        }

        if (open.size() >= maximumStateNesting)
            return false;

        open.add ({ name, nameLength });
    }

    return skipMisc (s) && s.atEnd();
}
