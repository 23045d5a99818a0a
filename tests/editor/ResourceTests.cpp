/*
 * Checks the embedded pictures and fonts. Each picture is decoded with PixelFile and must come out
 * at the size it is drawn at, with an alpha channel. A hand-built image is written and read back
 * through PixelFile to show the format keeps every pixel, and damaged copies must then fail to
 * decode. The fonts must load under their family names and draw with real width. EmbeddedFont must
 * size them from the metrics in the font file itself, and truncated files must yield no metrics.
 */
#include "editor/EmbeddedFont.h"
#include "editor/PixelFile.h"

#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

TEST (EditorResources, EachPictureDecodesToTheSizeItIsDrawnAt)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
        int width, height;
    };

    // Scale 2 has twice the pixels each way; the pointer turns and stays at full size.
    const Case cases[] = {
        { "backdrop_1x", BinaryData::backdrop_1x_vrpx, BinaryData::backdrop_1x_vrpxSize, 600, 800 },
        { "backdrop_2x", BinaryData::backdrop_2x_vrpx, BinaryData::backdrop_2x_vrpxSize, 1200, 1600 },
        { "mixKnob_1x", BinaryData::mixKnob_1x_vrpx, BinaryData::mixKnob_1x_vrpxSize, 204, 204 },
        { "mixKnob_2x", BinaryData::mixKnob_2x_vrpx, BinaryData::mixKnob_2x_vrpxSize, 408, 408 },
        { "smallKnob_1x", BinaryData::smallKnob_1x_vrpx, BinaryData::smallKnob_1x_vrpxSize, 108, 108 },
        { "smallKnob_2x", BinaryData::smallKnob_2x_vrpx, BinaryData::smallKnob_2x_vrpxSize, 216, 216 },
        { "sliderThumb_1x", BinaryData::sliderThumb_1x_vrpx, BinaryData::sliderThumb_1x_vrpxSize, 93, 95 },
        { "sliderThumb_2x", BinaryData::sliderThumb_2x_vrpx, BinaryData::sliderThumb_2x_vrpxSize, 186, 190 },
        { "sliderTrack_1x", BinaryData::sliderTrack_1x_vrpx, BinaryData::sliderTrack_1x_vrpxSize, 186, 38 },
        { "sliderTrack_2x", BinaryData::sliderTrack_2x_vrpx, BinaryData::sliderTrack_2x_vrpxSize, 372, 76 },
        { "pointer", BinaryData::pointer_vrpx, BinaryData::pointer_vrpxSize, 754, 749 },
    };

    // Each case is traced by name, so a failure identifies the picture.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto image = PixelFile::read (c.data, (size_t) c.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (EditorResources, PixelFilesKeepEveryPixelAndRejectDamage)
{
    // Premultiplied pixels with every channel different, so a swapped byte order shows.
    juce::Image image (juce::Image::ARGB, 5, 3, true);
    // At x = 1, y = 2 the pixel is red 40, green 160, blue 9, alpha 225; alpha falls from 255 to
    // 135 along a row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (40 * x), (juce::uint8) (80 * y), (juce::uint8) (7 * x + y), (juce::uint8) (255 - 30 * x)));

    juce::MemoryOutputStream written;
    // Written into memory, so the bytes can be read back and damaged without touching a file.
    ASSERT_TRUE (PixelFile::write (image, written));
    const auto file = written.getMemoryBlock();

    const auto readBack = PixelFile::read (file.getData(), file.getSize());
    ASSERT_TRUE (readBack.isValid());
    ASSERT_EQ (readBack.getBounds(), image.getBounds());
    // Exact ARGB equality, so a single changed channel in any pixel fails.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (readBack.getPixelAt (x, y).getARGB(), image.getPixelAt (x, y).getARGB()) << x << ", " << y;

    struct Case
    {
        const char* name;
        std::function<void (juce::MemoryBlock&)> damage;
    };

    // Each case damages the encoded file in one way, from an empty block and a lone header to a
    // mismatched row count, an oversized dimension or a file cut six bytes short. All of them must
    // give an invalid image.
    const Case cases[] = {
        { "empty", [] (juce::MemoryBlock& b) { b.setSize (0); } },
        { "header only", [] (juce::MemoryBlock& b) { b.setSize (PixelFile::headerSize); } },
        { "wrong tag", [] (juce::MemoryBlock& b) { b[0] = 'P'; } },
        { "zero width", [] (juce::MemoryBlock& b) { b[4] = 0; } },
        { "a row more than the pixels", [] (juce::MemoryBlock& b) { b[8] = 4; } },
        { "a row fewer than the pixels", [] (juce::MemoryBlock& b) { b[8] = 2; } },
        { "absurd size", [] (juce::MemoryBlock& b) { b[7] = 0x7f; } },
        { "cut short", [] (juce::MemoryBlock& b) { b.setSize (b.getSize() - 6); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh copy for each case, so each damage is tested on its own.
        auto damaged = file;
        c.damage (damaged);
        EXPECT_FALSE (PixelFile::read (damaged.getData(), damaged.getSize()).isValid());
    }
}

TEST (EditorResources, FontsLoadAsTheTypefacesTheirFileNamesSay)
{
    struct Case
    {
        const char* data;
        int size;
        const char* family;
    };

    const Case cases[] = {
        { BinaryData::Blankenburg_UNZ1A_ttf, BinaryData::Blankenburg_UNZ1A_ttfSize, "Blankenburg" },
        { BinaryData::BebasNeueRegular_otf, BinaryData::BebasNeueRegular_otfSize, "Bebas Neue" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        // Loads the face from the embedded bytes in memory, and a null result fails the case at
        // once.
        auto typeface = juce::Typeface::createSystemTypefaceFor (c.data, (size_t) c.size);
        ASSERT_NE (typeface, nullptr);
        // Only the start of the reported name is compared, ignoring case, and the full name is
        // printed on failure.
        EXPECT_TRUE (typeface->getName().startsWithIgnoreCase (c.family)) << typeface->getName();

        // A face that loaded but has no outlines would draw nothing.
        juce::Font font (typeface);
        font.setHeight (20.0f);
        // Four letters at height 20 coming out wider than 10 pixels shows the glyphs have real
        // advances.
        EXPECT_GT (font.getStringWidthFloat ("VRAK"), 10.0f);
    }
}

// The size a height gives follows the font file, not the platform: at height h, "H" advances
// h * advance / (ascender - descender), all three read from the file's 'hmtx' and 'hhea'.
TEST (EditorResources, EmbeddedFontsAreSizedByTheirFilesMetrics)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
    };

    const Case cases[] = {
        { "Blankenburg", BinaryData::Blankenburg_UNZ1A_ttf, BinaryData::Blankenburg_UNZ1A_ttfSize },
        { "Bebas Neue", BinaryData::BebasNeueRegular_otf, BinaryData::BebasNeueRegular_otfSize },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto metrics = EmbeddedFont::readFileMetrics (c.data, (size_t) c.size);
        ASSERT_TRUE (metrics.has_value());
        // A positive ascender and a negative descender make ascender - descender the full height
        // in font units and keep the division below from being by zero.
        EXPECT_GT (metrics->ascender, 0);
        EXPECT_LT (metrics->descender, 0);

        const EmbeddedFont font (c.data, (size_t) c.size);

        for (float height : { 14.0f, 21.89f, 66.285f })
        {
            // For illustration, an advance of 600 with ascender - descender equal to 1000 at
            // height 21.89 gives 21.89 * 600 / 1000 ≈ 13.13 pixels.
            const auto expected = height * (float) metrics->advanceOfH / (float) (metrics->ascender - metrics->descender);
            // The 0.01 tolerance leaves room only for rounding, so any other sizing rule would
            // show.
            EXPECT_NEAR (font.withHeight (height).getStringWidthFloat ("H"), expected, 0.01f) << height;
        }
    }
}

// A font file cut off anywhere gives no metrics rather than reading past its end (and the
// font then keeps the platform's size).
TEST (EditorResources, FontMetricsOfACutFileAreNotRead)
{
    const auto whole = EmbeddedFont::readFileMetrics (BinaryData::BebasNeueRegular_otf, (size_t) BinaryData::BebasNeueRegular_otfSize);
    ASSERT_TRUE (whole.has_value());

    // Lengths run from empty, through cuts inside and exactly at the 12-byte OpenType
    // table-directory header, to cuts that end further into the file.
    for (size_t length : { (size_t) 0, (size_t) 3, (size_t) 11, (size_t) 12, (size_t) 100, (size_t) 400, (size_t) 2000 })
    {
        // A copy of exactly that length, so that reading one byte too far is a heap overflow
        // the sanitizer builds see.
        juce::HeapBlock<char> cut (juce::jmax ((size_t) 1, length));
        std::memcpy (cut, BinaryData::BebasNeueRegular_otf, length);
        EXPECT_FALSE (EmbeddedFont::readFileMetrics (cut, length).has_value()) << length;
    }
}
