/*
 * Draws with the knob and slider look-and-feels into offscreen images and checks where pixels
 * land. The pointer picture, decoded from an embedded pixel file, is drawn at seven positions per
 * knob. Its farthest bright pixel is then located to test the pointer's distance and angle from
 * the pivot. The thumb test finds the opaque run on the slider's middle row. Other cases check
 * that nothing is drawn without pictures, that label text is cut at three quarters of its box, and
 * that a clipped repaint matches a full one pixel for pixel.
 */
#include "editor/CutLabelText.h"
#include "editor/LinearSliderLookAndFeel.h"
#include "editor/MixKnobLookAndFeel.h"
#include "editor/PixelFile.h"
#include "editor/SmallKnobLookAndFeel.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Wraps PixelFile::read so the int sizes from BinaryData can be passed straight in; data that
    // does not decode comes back as an image that fails isValid.
    juce::Image decode (const char* data, int size)
    {
        return PixelFile::read (data, (size_t) size);
    }

    // found stays false when no pixel passes the alpha and brightness filter, so an empty drawing
    // fails the caller's ASSERT instead of reporting a distance of 0.
    struct Tip
    {
        float distance = 0.0f;
        float angle = 0.0f; // radians, clockwise from "up"
        bool found = false;
    };

    // The pointer's farthest light pixel from the pivot.
    Tip findPointerTip (const juce::Image& image, juce::Point<float> pivot)
    {
        Tip tip;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                auto c = image.getPixelAt (x, y);
                // Only nearly opaque, bright pixels count as the pointer, so faint anti-aliased
                // fringes do not move the tip.
                if (c.getAlpha() < 200 || c.getBrightness() < 0.7f)
                    continue;

                // Uses pixel centres, so each distance is measured to the middle of a pixel, not
                // its top-left corner.
                juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
                auto d = p.getDistanceFrom (pivot);
                // Strictly greater, so of equally distant pixels the first in scan order wins. The
                // angle is atan2 (dx, -dy) with y pointing down: a pixel straight above the pivot
                // gives 0, and one straight to its right gives +pi/2, so the angle grows
                // clockwise.
                if (d > tip.distance)
                    tip = { d, std::atan2 (p.x - pivot.x, pivot.y - p.y), true };
            }
        }
        return tip;
    }

    float angleDifference (float a, float b)
    {
        // remainder wraps the difference into [-pi, pi], so angles on either side of the seam
        // compare as close. For 3.1 and -3.1 the raw difference is 6.2, which wraps to about
        // -0.083 and becomes 0.083.
        return std::abs (std::remainder (a - b, juce::MathConstants<float>::twoPi));
    }
}

// Only the pointer is drawn (no knob body), so its tip can be found; the tip must lie on the
// edge of the knob's cap, in the direction 5 * position - 2.5 radians from "up".
TEST (KnobLookAndFeels, PointerTipSitsOnTheCapEdgeAtEveryAngle)
{
    const auto pointer = decode (BinaryData::pointer_vrpx, BinaryData::pointer_vrpxSize);
    ASSERT_TRUE (pointer.isValid());

    MixKnobLookAndFeel mix;
    mix.pointerImage = pointer;
    SmallKnobLookAndFeel small;
    small.pointerImage = pointer;
    juce::Slider slider;

    struct Case
    {
        const char* name;
        juce::LookAndFeel_V2& lookAndFeel;
        int width, height;
        juce::Point<float> pivot;
        float capRadius;
    };

    const Case cases[] = {
        { "mix knob, 204 x 194 slider", mix, 204, 194, { 102.0f, 102.0f }, 63.0f },
        { "small knob, 108 x 108 slider", small, 108, 108, { 54.0f, 54.0f }, 45.0f },
    };

    for (auto& c : cases)
    {
        for (float position : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f })
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (position));
            // Cleared to transparent, so every bright pixel found afterwards came from the
            // pointer.
            juce::Image image (juce::Image::ARGB, c.width, c.height, true);
            {
                juce::Graphics g (image);
                // Start and end angles are passed as 0, so the expected angle of 5 * position -
                // 2.5 does not depend on them. Position 0 points 2.5 radians anticlockwise from
                // up, 0.5 points straight up, and 1 points 2.5 radians clockwise.
                c.lookAndFeel.drawRotarySlider (g, 0, 0, c.width, c.height, position, 0.0f, 0.0f, slider);
            }

            auto tip = findPointerTip (image, c.pivot);
            ASSERT_TRUE (tip.found);
            // Two pixels of slack cover the pointer's anti-aliased end; the 0.06 radians allowed
            // on the next line is about 3.4 degrees.
            EXPECT_NEAR (tip.distance, c.capRadius, 2.0f);
            EXPECT_LT (angleDifference (tip.angle, 5.0f * position - 2.5f), 0.06f);
        }
    }
}

TEST (KnobLookAndFeels, WithoutPicturesNothingIsDrawn)
{
    MixKnobLookAndFeel mix;
    SmallKnobLookAndFeel small;
    LinearSliderLookAndFeel linear;
    juce::Slider slider;
    // 204 x 204 covers every area drawn below, including the 204 x 194 mix knob.
    juce::Image image (juce::Image::ARGB, 204, 204, true);
    {
        juce::Graphics g (image);
        // No picture is assigned to any of these look-and-feels.
        mix.drawRotarySlider (g, 0, 0, 204, 194, 0.3f, 0.0f, 0.0f, slider);
        small.drawRotarySlider (g, 0, 0, 108, 108, 0.7f, 0.0f, 0.0f, slider);
        // The horizontal track spans x 9 to 9 + 186 = 195, and 102 is its middle.
        linear.drawLinearSliderBackground (g, 9, 0, 186, 38, 102.0f, 9.0f, 195.0f, juce::Slider::LinearHorizontal, slider);
        linear.drawLinearSliderThumb (g, 9, 0, 186, 38, 102.0f, 9.0f, 195.0f, juce::Slider::LinearHorizontal, slider);
    }

    // Every pixel must stay fully transparent; a single stray pixel fails and reports its
    // coordinates.
    for (int y = 0; y < 204; ++y)
        for (int x = 0; x < 204; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

// The thumb picture is drawn from x = 2 * position / 2.75; its cap sits 28 pixels into the
// 93-pixel-wide thumb, so for the three slider positions 9, 102 and 195 the caps are centred at
// 6 + 28, 74 + 28 and 141 + 28.
TEST (SliderLookAndFeel, ThumbCapStandsAtTheThreeDetents)
{
    LinearSliderLookAndFeel linear;
    linear.thumbImage = decode (BinaryData::sliderThumb_1x_vrpx, BinaryData::sliderThumb_1x_vrpxSize);
    juce::Slider slider;

    struct Case
    {
        float position;
        int capCentre;
    };

    // The positions are the track's left end, middle and right end, and the expected centres
    // follow the rule above.
    for (auto c : { Case { 9.0f, 34 }, Case { 102.0f, 102 }, Case { 195.0f, 169 } })
    {
        SCOPED_TRACE (c.position);
        juce::Image image (juce::Image::ARGB, 204, 38, true);
        {
            juce::Graphics g (image);
            linear.drawLinearSliderThumb (g, 9, 0, 186, 38, c.position, 9.0f, 195.0f,
                                          juce::Slider::LinearHorizontal, slider);
        }

        // The cap is opaque along the slider's middle row; find its extent there.
        int left = -1, right = -1;
        for (int x = 0; x < 204; ++x)
        {
            // Row 19 is the middle of the 38-pixel height, and alpha above 250 keeps only the
            // solid body of the cap.
            if (image.getPixelAt (x, 19).getAlpha() > 250)
            {
                if (left < 0)
                    left = x;
                right = x;
            }
        }

        ASSERT_GE (left, 0);
        // The centre is taken as the midpoint of the leftmost and rightmost opaque pixels on that
        // row.
        EXPECT_NEAR ((left + right) / 2.0, c.capCentre, 1.5);
    }
}

TEST (CutLabelText, DrawsOnlyAboveThreeQuartersOfTheBox)
{
    juce::Label label ({}, "WWWW");
    label.setFont (juce::Font (40.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, juce::Colours::white);

    // Taller than the 40-pixel box, so rows 40 to 59 below it are checked as well.
    juce::Image image (juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g (image);
        drawCutLabelText (g, label, 0, 0, 200, 40, juce::Justification::centred);
    }

    // The cut is at 0.75 * 40 = 30: text above it, nothing from row 31 down.
    int inkAbove = 0;
    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            auto alpha = image.getPixelAt (x, y).getAlpha();
            // Row 30 falls in the counted region rather than the empty one; everything from row 31
            // down, including rows outside the box, must be untouched.
            if (y >= 31)
                ASSERT_EQ (alpha, 0) << x << ", " << y;
            else if (alpha > 200)
                ++inkAbove;
        }
    }

    // More than 300 solid pixels shows the text was really drawn, so a blank image cannot pass
    // just by being empty below the cut.
    EXPECT_GT (inkAbove, 300);
}

// A partial repaint must draw the name where a full repaint does: the text band is placed from
// the label's visible area, not from whatever part is being repainted.
TEST (KnobLookAndFeels, PartialRepaintDrawsTheNameWhereAFullOneDoes)
{
    SmallKnobLookAndFeel small;
    juce::Component knob;
    juce::Label label ({}, "BITE");
    label.setFont (juce::Font (21.89f));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    knob.setBounds (0, 0, 108, 217);
    knob.addAndMakeVisible (label);
    // The label starts 13 pixels down and is as tall as the knob, so its bottom 13 rows lie
    // outside the parent and its visible area is shorter than its bounds.
    label.setBounds (0, 13, 108, 217);
    label.setLookAndFeel (&small);

    auto paintLabel = [&] (juce::Rectangle<int> repaintArea) {
        juce::Image image (juce::Image::ARGB, 108, 217, true);
        juce::Graphics g (image);
        // Clipping the graphics to the area stands in for a partial repaint; drawLabel receives
        // only that clip.
        g.reduceClipRegion (repaintArea);
        small.drawLabel (g, label);
        return image;
    };

    const auto full = paintLabel (label.getLocalBounds());
    // Rows 95 to 134, a band across the middle of the label.
    const juce::Rectangle<int> partArea (0, 95, 108, 40);
    const auto part = paintLabel (partArea);

    int ink = 0;
    for (int y = partArea.getY(); y < partArea.getBottom(); ++y)
    {
        for (int x = 0; x < 108; ++x)
        {
            // Inside the band the clipped paint must equal the full paint exactly, ARGB for ARGB.
            ASSERT_EQ (part.getPixelAt (x, y).getARGB(), full.getPixelAt (x, y).getARGB()) << x << ", " << y;
            ink += full.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
        }
    }

    EXPECT_GT (ink, 50); // the name lies inside the compared band
    // Detaches the look-and-feel from the label before the test ends.
    label.setLookAndFeel (nullptr);
}
