#include "BinaryData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

TEST (EditorResources, EachPictureDecodesToItsDesignedPixelSize)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
        int width, height;
    };

    const Case cases[] = {
        { "bg_png", BinaryData::bg_png, BinaryData::bg_pngSize, 1800, 2400 },
        { "spider_png", BinaryData::spider_png, BinaryData::spider_pngSize, 850, 1714 },
        { "mixKnob_png", BinaryData::mixKnob_png, BinaryData::mixKnob_pngSize, 862, 864 },
        { "polygon_png", BinaryData::polygon_png, BinaryData::polygon_pngSize, 754, 749 },
        { "smallKnob_png", BinaryData::smallKnob_png, BinaryData::smallKnob_pngSize, 435, 435 },
        { "Slider_part1_png", BinaryData::Slider_part1_png, BinaryData::Slider_part1_pngSize, 1202, 969 },
        { "Slider_part2_png", BinaryData::Slider_part2_png, BinaryData::Slider_part2_pngSize, 1924, 364 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MemoryInputStream stream (c.data, (size_t) c.size, false);
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.canUnderstand (stream));
        stream.setPosition (0);

        auto image = png.decodeImage (stream);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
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
        auto typeface = juce::Typeface::createSystemTypefaceFor (c.data, (size_t) c.size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_TRUE (typeface->getName().startsWithIgnoreCase (c.family)) << typeface->getName();

        // A face that loaded but has no outlines would draw nothing.
        juce::Font font (typeface);
        font.setHeight (20.0f);
        EXPECT_GT (font.getStringWidthFloat ("VRAK"), 10.0f);
    }
}
