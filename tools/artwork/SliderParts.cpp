#include "ArtworkCommon.h"

// Thumb and track of the three-position horizontal slider. Both are drawn in the coordinates
// they are shown at and scaled up into the stored picture size.
//
// The editor's slider is 204 x 38; its track area is (9, 0, 186, 38). The thumb picture goes
// into (tx, 0, 93, 95) with tx = 6, 74 or 141 for the three positions, and only its top 38
// rows lie inside the slider. A cap centred 28 pixels into the thumb picture thus stands at
// x = 34, 102 and 169 of the slider, i.e. 25, 93 and 160 of the track.
namespace artwork
{
    namespace
    {
        constexpr float thumbScreenWidth = 93.0f, thumbScreenHeight = 95.0f;
        constexpr float capCentreX = 28.0f, capCentreY = 19.0f;
        constexpr float trackScreenWidth = 186.0f, trackScreenHeight = 38.0f;
        constexpr float detents[] = { 25.0f, 93.0f, 160.0f };
    }

    juce::Image paintSliderThumb()
    {
        auto image = makeTransparentImage (1202, 969);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1202.0f / thumbScreenWidth, 969.0f / thumbScreenHeight));

        const juce::Rectangle<float> cap (capCentreX - 10.0f, capCentreY - 14.0f, 20.0f, 28.0f);
        juce::Path capPath;
        capPath.addRoundedRectangle (cap, 3.0f);

        // Soft shadow below and right of the cap (light from the upper left).
        for (int i = 6; i > 0; --i)
        {
            auto spread = (float) i * 0.6f;
            g.setColour (juce::Colours::black.withAlpha (0.07f));
            g.fillRoundedRectangle (cap.translated (1.2f, 1.8f).expanded (spread), 3.0f + spread);
        }

        // Body: brushed steel lit from the upper left.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc9ccd1), cap.getX(), cap.getY(),
                                                 juce::Colour (0xff5d6066), cap.getRight(), cap.getBottom(), false));
        g.fillPath (capPath);

        // Grip ridges across the cap, each with a lit upper edge and a dark lower edge.
        for (float y = cap.getY() + 4.0f; y < cap.getBottom() - 3.0f; y += 3.0f)
        {
            if (std::abs (y + 0.75f - capCentreY) < 2.0f)
                continue;
            g.setColour (juce::Colour (0x70ffffff));
            g.fillRect (juce::Rectangle<float> (cap.getX() + 2.5f, y, cap.getWidth() - 5.0f, 0.6f));
            g.setColour (juce::Colour (0x80000000));
            g.fillRect (juce::Rectangle<float> (cap.getX() + 2.5f, y + 0.7f, cap.getWidth() - 5.0f, 0.7f));
        }

        // Indicator line across the middle.
        g.setColour (juce::Colour (0xff141414));
        g.fillRect (juce::Rectangle<float> (cap.getX() + 1.5f, capCentreY - 1.0f, cap.getWidth() - 3.0f, 2.0f));
        g.setColour (juce::Colour (0xfffff6e8));
        g.fillRect (juce::Rectangle<float> (cap.getX() + 2.0f, capCentreY - 0.6f, cap.getWidth() - 4.0f, 1.2f));

        // Bevel: bright upper-left rim, dark lower-right rim.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xd0ffffff), cap.getX(), cap.getY(),
                                                 juce::Colour (0xa0000000), cap.getRight(), cap.getBottom(), false));
        g.strokePath (capPath, juce::PathStrokeType (0.8f));
        return image;
    }

    juce::Image paintSliderTrack()
    {
        auto image = makeTransparentImage (1924, 364);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (1924.0f / trackScreenWidth, 364.0f / trackScreenHeight));

        const juce::Rectangle<float> slot (detents[0] - 9.0f, 16.0f, detents[2] - detents[0] + 18.0f, 6.0f);

        // Detent marks above and below the slot.
        for (auto x : detents)
        {
            for (auto y : { 7.0f, 25.0f })
            {
                g.setColour (juce::Colour (0x90000000));
                g.fillRoundedRectangle ({ x - 0.6f, y + 0.5f, 1.6f, 6.0f }, 0.6f);
                g.setColour (juce::Colour (0xc0d8dade));
                g.fillRoundedRectangle ({ x - 0.8f, y, 1.6f, 6.0f }, 0.6f);
            }
        }

        // Machined slot: lit lower lip, shadowed upper wall, nearly black floor.
        g.setColour (juce::Colour (0x50ffffff));
        g.fillRoundedRectangle (slot.translated (0.0f, 0.8f).expanded (0.8f), 3.8f);
        g.setColour (juce::Colour (0xff050505));
        g.fillRoundedRectangle (slot, 3.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xc0000000), 0.0f, slot.getY(),
                                                 juce::Colour (0x00000000), 0.0f, slot.getY() + 3.5f, false));
        g.fillRoundedRectangle (slot, 3.0f);
        g.setColour (juce::Colour (0x28ffffff));
        g.fillRect (juce::Rectangle<float> (slot.getX() + 3.0f, slot.getBottom() - 1.2f, slot.getWidth() - 6.0f, 0.5f));
        return image;
    }
}
