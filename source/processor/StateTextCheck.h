#pragma once

#include <cstddef>

// A strict, linear, non-recursive check that XML text from a state block is a well-formed
// document of the shape a saved state has: an optional XML declaration, one root element,
// elements nested at most `maximumStateNesting` deep, attributes in quotes, the five predefined
// entities and character references, comments and CDATA. No DOCTYPE, no processing instructions
// after the declaration. Text after a NUL byte is ignored, as the framework's string does.
//
// The framework's XML parser recurses once per element, follows truncated UTF-8 sequences past
// the end of its text and can loop forever on some malformed input; it is only handed text that
// passes this check.
constexpr int maximumStateNesting = 64;

bool isAcceptableStateText (const char* text, size_t length);
