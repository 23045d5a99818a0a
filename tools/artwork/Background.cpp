#include "ArtworkCommon.h"

// The 1800 x 2400 background: a dark cast plate with a horizontal brushed finish, lit from
// the upper left, with recessed wells and scales behind the knobs and an engraved panel behind
// the Sub Clean slider. The overlays are drawn in the editor's 600 x 800 coordinates.
namespace artwork
{
    namespace
    {
        constexpr int width = 1800, height = 2400;
        constexpr float designScale = 3.0f;

        struct Knob
        {
            float cx, cy, radius;
        };

        // Centres and skirt radii of the knobs as the editor places them.
        constexpr Knob knobs[] = {
            { 155.0f, 409.0f, 84.0f }, // Mix
            { 336.0f, 333.0f, 51.0f }, // Bite
            { 486.0f, 333.0f, 51.0f }, // Stereo
            { 336.0f, 496.0f, 51.0f }, // Drive
            { 486.0f, 496.0f, 51.0f }, // Weight
        };

        void paintBrushedPlate (juce::Image& image)
        {
            ValueNoise streaks (0x5eed0001), fibres (0x5eed0002), mottle (0x5eed0003);
            juce::Random grain (0x5eed0004);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int py = 0; py < height; ++py)
            {
                for (int px = 0; px < width; ++px)
                {
                    auto x = (float) px, y = (float) py;
                    // Brushing runs horizontally: the noise changes slowly along x, fast along y.
                    auto brushed = 0.65f * streaks.fractal (x / 320.0f, y / 1.3f, 3)
                                   + 0.35f * fibres.at (x / 45.0f, y / 0.75f);
                    auto cast = mottle.fractal (x / 260.0f, y / 260.0f, 4);
                    auto fine = grain.nextFloat();

                    auto u = x / (float) width, v = y / (float) height;
                    auto lampDistance = std::hypot (u - 0.15f, (v - 0.08f) * 0.75f);
                    auto lamp = 0.075f * std::exp (-lampDistance * lampDistance / 0.32f);
                    auto edge = std::hypot ((u - 0.5f) * 1.6f, (v - 0.5f) * 1.25f);
                    auto vignette = 1.0f - 0.45f * smoothStep (0.35f, 1.05f, edge);

                    auto brightness = (0.125f + lamp
                                       + 0.045f * (brushed - 0.5f)
                                       + 0.025f * (cast - 0.5f)
                                       + 0.014f * (fine - 0.5f))
                                      * vignette;

                    *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (px, py)) = metalPixel (brightness, 1.0f, 0.06f);
                }
            }
        }

        // An engraved line: dark on the side away from the light, a fine highlight offset
        // towards the lower right where the far wall of the cut catches the light.
        void engrave (juce::Graphics& g, const juce::Path& path, float thickness)
        {
            g.setColour (juce::Colour (0x30ffffff));
            g.strokePath (path, juce::PathStrokeType (thickness), juce::AffineTransform::translation (0.6f, 0.6f));
            g.setColour (juce::Colour (0xb0000000));
            g.strokePath (path, juce::PathStrokeType (thickness));
        }

        void paintFrame (juce::Graphics& g)
        {
            juce::Path frame;
            frame.addRoundedRectangle (juce::Rectangle<float> (6.0f, 44.0f, 588.0f, 750.0f), 10.0f);
            engrave (g, frame, 0.9f);
        }

        void paintScrew (juce::Graphics& g, float cx, float cy, float slotAngle)
        {
            const float r = 5.5f;
            juce::Path head;
            head.addEllipse (cx - r, cy - r, 2 * r, 2 * r);
            drawSoftShadow (g, head, juce::Colours::black.withAlpha (0.7f), 3, { 1, 1 });
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9da3), cx - r, cy - r,
                                                     juce::Colour (0xff2c2e32), cx + r, cy + r, false));
            g.fillPath (head);

            juce::Path slot;
            slot.addRectangle (-r * 0.8f, -0.7f, r * 1.6f, 1.4f);
            slot.applyTransform (juce::AffineTransform::rotation (slotAngle).translated (cx, cy));
            g.setColour (juce::Colour (0xff0c0c0c));
            g.fillPath (slot);
            g.setColour (juce::Colour (0x40ffffff));
            g.strokePath (slot, juce::PathStrokeType (0.3f), juce::AffineTransform::translation (0.35f, 0.35f));
            g.setColour (juce::Colour (0x60000000));
            g.drawEllipse (cx - r, cy - r, 2 * r, 2 * r, 0.5f);
        }

        void paintKnobWell (juce::Graphics& g, const Knob& k)
        {
            auto wellRadius = k.radius + 4.0f;
            auto well = juce::Rectangle<float> (2 * wellRadius, 2 * wellRadius).withCentre ({ k.cx, k.cy });

            // Recess: darker towards the lit side, whose wall hides the floor from the lamp.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xa0000000), well.getX(), well.getY(),
                                                     juce::Colour (0x50000000), well.getRight(), well.getBottom(), false));
            g.fillEllipse (well);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffffff), well.getX(), well.getY(),
                                                     juce::Colour (0x48ffffff), well.getRight(), well.getBottom(), false));
            g.drawEllipse (well.expanded (0.6f), 1.0f);

            // Scale: eleven marks over the pointer's travel of -2.5 to +2.5 radians from "up".
            auto inner = k.radius + 8.0f;
            for (int i = 0; i <= 10; ++i)
            {
                auto angle = -2.5f + 0.5f * (float) i;
                auto major = (i % 5) == 0;
                auto outer = inner + (major ? 7.0f : 4.5f);
                auto s = std::sin (angle), c = -std::cos (angle);
                juce::Line<float> mark (k.cx + s * inner, k.cy + c * inner, k.cx + s * outer, k.cy + c * outer);
                g.setColour (juce::Colour (0x90000000));
                g.drawLine (mark.withShortenedStart (0.0f).withShortenedEnd (0.0f), major ? 2.2f : 1.6f);
                g.setColour (major ? juce::Colour (0xffd9dadc) : juce::Colour (0xb0b4b6ba));
                g.drawLine (mark, major ? 1.4f : 1.0f);
            }
        }

        void paintSubCleanPanel (juce::Graphics& g)
        {
            juce::Path panel;
            panel.addRoundedRectangle (juce::Rectangle<float> (188.0f, 598.0f, 218.0f, 132.0f), 8.0f);
            g.setColour (juce::Colour (0x38000000));
            g.fillPath (panel);
            engrave (g, panel, 0.8f);
        }
    }

    juce::Image paintBackground()
    {
        auto image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        paintBrushedPlate (image);

        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (designScale));
        paintFrame (g);
        paintScrew (g, 16.0f, 400.0f, 0.6f);
        paintScrew (g, 584.0f, 400.0f, 2.1f);
        paintScrew (g, 16.0f, 782.0f, 1.2f);
        for (auto& k : knobs)
            paintKnobWell (g, k);
        paintSubCleanPanel (g);
        return image;
    }
}
