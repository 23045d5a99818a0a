#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's pictures as compiled into the plug-in: premultiplied ARGB pixels, compressed
// with zlib, which decode several times faster than PNG (no row filters, no colour conversion).
//
// Layout: the four bytes "VRPX", the width and the height (32-bit little-endian each), then one
// zlib stream of the rows from the top, each pixel as the bytes B, G, R, A (the order of
// juce::PixelARGB in memory on little-endian machines).
struct PixelFile
{
    // Writes an image of any format as a pixel file; false if the stream fails.
    static bool write (const juce::Image& image, juce::OutputStream& stream);

    // Reads a pixel file held in memory (read in place). Anything malformed, short or with
    // bytes left over gives an invalid image.
    static juce::Image read (const void* data, size_t size);

    static constexpr size_t headerSize = 12;
};
