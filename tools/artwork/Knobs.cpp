#include "ArtworkCommon.h"

// Knob bodies and the shared pointer. A knob is shaded pixel by pixel in the coordinates of
// the size it is shown at (its "screen" square), so its proportions hold although the picture
// is stored larger and not quite square.
namespace artwork
{
    namespace
    {
        struct KnobDesign
        {
            int imageWidth, imageHeight;
            float screenSize;   // side of the square the editor draws the picture into
            float skirtRadius;  // outer edge of the knurled skirt, screen pixels
            float capRadius;    // edge of the cap, where the pointer tip sits
            int ridges;         // knurl ridges around the skirt
            float shadowOffset; // drop shadow offset towards the lower right
            float shadowBlur;
            int64_t seed;
        };

        juce::Image paintKnob (const KnobDesign& d)
        {
            auto image = makeTransparentImage (d.imageWidth, d.imageHeight);
            ValueNoise noise (d.seed);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            const auto sxScale = d.screenSize / (float) d.imageWidth;
            const auto syScale = d.screenSize / (float) d.imageHeight;
            const auto aa = 1.2f * sxScale; // edge softness: a little over one stored pixel
            const auto centre = d.screenSize * 0.5f;
            const auto lx = std::cos (lightAngle), ly = std::sin (lightAngle);

            for (int py = 0; py < d.imageHeight; ++py)
            {
                for (int px = 0; px < d.imageWidth; ++px)
                {
                    auto x = ((float) px + 0.5f) * sxScale - centre;
                    auto y = ((float) py + 0.5f) * syScale - centre;
                    auto r = std::sqrt (x * x + y * y);
                    auto theta = std::atan2 (y, x);
                    auto rx = r > 0.0f ? x / r : 0.0f, ry = r > 0.0f ? y / r : 0.0f;
                    auto facing = rx * lx + ry * ly;         // +1 on the lit side
                    auto tangentFacing = -ry * lx + rx * ly; // tangent . light

                    // Drop shadow: a blurred disc shifted away from the light.
                    auto sdx = x - d.shadowOffset, sdy = y - d.shadowOffset * 1.3f;
                    auto sd = std::sqrt (sdx * sdx + sdy * sdy);
                    auto shadowAlpha = 0.6f * (1.0f - smoothStep (d.skirtRadius - d.shadowBlur * 0.5f, d.skirtRadius + d.shadowBlur, sd));

                    float brightness = 0.0f;
                    auto coverage = 1.0f - smoothStep (d.skirtRadius - aa, d.skirtRadius + aa, r);

                    if (r >= d.capRadius)
                    {
                        // Knurled skirt: radial grooves whose walls catch the light on one side.
                        auto phase = (float) d.ridges * theta;
                        auto wall = std::sin (phase);
                        auto crest = 0.5f + 0.5f * std::cos (phase);
                        auto along = (r - d.capRadius) / (d.skirtRadius - d.capRadius); // 0 inner .. 1 outer
                        brightness = 0.42f + 0.20f * facing * (0.4f + 0.6f * along)
                                     + 0.22f * wall * tangentFacing
                                     + 0.08f * crest
                                     + 0.05f * (noise.at (theta * 40.0f, r * 0.6f) - 0.5f);

                        // Chamfered outer edge: a thin bright lip on the lit side, dark opposite.
                        auto lip = smoothStep (d.skirtRadius - 3.0f, d.skirtRadius - 1.2f, r)
                                   * (1.0f - smoothStep (d.skirtRadius - 1.2f, d.skirtRadius, r));
                        brightness += 0.35f * lip * facing;

                        // Groove between skirt and cap.
                        auto groove = 1.0f - smoothStep (d.capRadius, d.capRadius + 1.6f, r);
                        brightness *= 1.0f - 0.75f * groove;
                        brightness = juce::jmap (smoothStep (d.skirtRadius - 0.8f, d.skirtRadius + 0.5f, r),
                                                 brightness, 0.2f);
                    }
                    else
                    {
                        // Cap: dark anodised, spun finish: concentric tool marks and the bow-tie
                        // sheen that spun metal shows along the line towards the light.
                        auto rings = noise.at (r * 2.2f, 7.0f) - 0.5f;
                        auto sheen = std::pow (std::abs (std::cos (theta - lightAngle)), 10.0f);
                        brightness = 0.12f + 0.06f * (1.0f - r / d.capRadius)
                                     + 0.16f * sheen + 0.035f * rings
                                     + 0.02f * (noise.at (px * 0.7f, py * 0.7f) - 0.5f);

                        // Bevelled edge of the cap.
                        auto bevel = smoothStep (d.capRadius - 3.0f, d.capRadius - 0.5f, r);
                        brightness += bevel * (0.30f * facing + 0.06f);

                        // Seam where the cap meets the groove.
                        brightness *= 1.0f - 0.6f * smoothStep (d.capRadius - 0.6f, d.capRadius, r);
                    }

                    auto knob = metalPixel (brightness, coverage);
                    auto outAlpha = coverage + shadowAlpha * (1.0f - coverage);
                    auto shadow = juce::PixelARGB ((juce::uint8) juce::roundToInt (outAlpha * 255.0f), 0, 0, 0);
                    // Knob over shadow: premultiplied colour stays the knob's; alpha is the union.
                    juce::PixelARGB result (shadow.getAlpha(), knob.getRed(), knob.getGreen(), knob.getBlue());
                    *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (px, py)) = result;
                }
            }

            return image;
        }
    }

    // The mix knob is shown in a 204 x 204 square whose lowest 10 pixels are cut off by its
    // 194-pixel-high slider: everything, shadow included, stays above y = 194.
    juce::Image paintMixKnob()
    {
        return paintKnob ({ 862, 864, 204.0f, 84.0f, 63.0f, 64, 2.0f, 5.0f, 0x6d6978 });
    }

    juce::Image paintSmallKnob()
    {
        return paintKnob ({ 435, 435, 108.0f, 51.0f, 45.0f, 30, 1.5f, 3.0f, 0x736d616c });
    }

    // The pointer is one picture for both knobs. The look-and-feels map it differently:
    //  - mix knob: whole picture into (0, -48, 204, 204), pivot (102, 102) -> picture (377, 550.7),
    //    3.696 x 3.672 picture pixels per screen pixel;
    //  - small knob: picture rectangle (169, 168, 418, 416) into (0, -30, 108, 108), pivot (54, 54)
    //    -> picture (378, 491.6), 3.870 x 3.852 picture pixels per screen pixel.
    // A tip at picture y = 320 therefore lies 62.8 screen pixels from the mix knob's centre and
    // 44.5 from the small knob's centre: on the edge of each cap (63 and 45).
    juce::Image paintPointer()
    {
        auto image = makeTransparentImage (754, 749);
        juce::Graphics g (image);

        const float cx = 377.5f, tipY = 321.0f, baseY = 432.0f;
        const float tipHalf = 7.0f, baseHalf = 5.0f;

        juce::Path pointer;
        pointer.startNewSubPath (cx - tipHalf, tipY + tipHalf);
        pointer.quadraticTo (cx - tipHalf, tipY, cx, tipY);
        pointer.quadraticTo (cx + tipHalf, tipY, cx + tipHalf, tipY + tipHalf);
        pointer.lineTo (cx + baseHalf, baseY - baseHalf);
        pointer.quadraticTo (cx + baseHalf, baseY, cx, baseY);
        pointer.quadraticTo (cx - baseHalf, baseY, cx - baseHalf, baseY - baseHalf);
        pointer.closeSubPath();

        // A centred dark halo rather than an offset shadow: the pointer turns, the lamp does not.
        drawSoftShadow (g, pointer, juce::Colours::black.withAlpha (0.85f), 10, {});

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffffbf2), cx - tipHalf, tipY,
                                                 juce::Colour (0xffd8d2c4), cx + tipHalf, baseY, false));
        g.fillPath (pointer);
        g.setColour (juce::Colour (0x60000000));
        g.strokePath (pointer, juce::PathStrokeType (1.5f));
        return image;
    }
}
