#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    // Writes the pictures the editor draws, at the sizes it draws them at scale 1 and 2, into
    // <resources>/drawn/, made from the full-size pictures in <resources>. The editor's drawing
    // calls appear here again: a change to one is a change to the other.
    bool writeDrawnSizes (const juce::File& resources);
}
