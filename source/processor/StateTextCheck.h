#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <string>

// XML text from a state block is checked by expat before the framework's XML parser sees it. The
// framework's parser recurses once per element, follows truncated UTF-8 sequences past the end of
// its text, expands entities from a document type declaration and can loop forever on some
// malformed input, so it is only handed text that passes this check:
// - valid UTF-8 by the framework's own test, without a byte order mark;
// - a well-formed document for expat, read as UTF-8 whatever its declaration says;
// - elements nested at most `maximumStateNesting` deep;
// - no document type declaration (so no DTD and no entity declarations) and no processing
//   instructions; the XML declaration is allowed;
// - element and attribute names made only of the characters the framework's parser reads as name
//   characters (ASCII letters and digits, '_', ':', '.', '-'), so that both parsers see the same
//   elements and attributes.
// Text after a NUL byte is ignored by both, as the framework's string ends there.
constexpr int maximumStateNesting = 64;

bool isAcceptableStateText (const char* text, size_t length);

// True for the characters XML 1.0 can hold (as text or as a character reference): tab, line
// ends, and everything from U+0020 up but surrogate halves, U+FFFE and U+FFFF.
bool isXmlCharacter (juce::uint32 c) noexcept;

// The state text as it is checked and parsed: the text before the first NUL byte, without the
// character references (in character data and attribute values) to characters XML 1.0 cannot
// hold: most control characters, surrogate halves, U+FFFE, U+FFFF. The framework's XML writer
// writes such characters in a preset name as references that expat refuses; dropping them keeps
// states saved with such a name readable.
std::string readableStateText (const char* text, size_t length);

// The framework's parse of the readable text, or nothing when the check refuses it.
std::unique_ptr<juce::XmlElement> parseAcceptableStateText (const char* text, size_t length);
