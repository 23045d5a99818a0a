#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdint>
#include <vector>

// Helpers shared by the artwork painters. Every random value comes from a fixed seed so that
// each run writes the same bytes.
namespace artwork
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // Light falls from the upper left in every picture; this is the direction towards the lamp
    // in screen coordinates (y grows downwards).
    constexpr float lightAngle = -2.35619449f; // -135 degrees

    inline float clamp01 (float v) { return juce::jlimit (0.0f, 1.0f, v); }

    inline float smoothStep (float edge0, float edge1, float x)
    {
        auto t = clamp01 ((x - edge0) / (edge1 - edge0));
        return t * t * (3.0f - 2.0f * t);
    }

    // Smooth 2-D value noise on an integer lattice, values in [0, 1].
    class ValueNoise
    {
    public:
        ValueNoise (int64_t seed, int size = 256) : mask (size - 1),
                                                    values ((size_t) (size * size))
        {
            juce::Random random (seed);
            for (auto& v : values)
                v = random.nextFloat();
        }

        float at (float x, float y) const
        {
            auto fx = std::floor (x), fy = std::floor (y);
            auto ix = (int) fx, iy = (int) fy;
            auto tx = x - fx, ty = y - fy;
            tx = tx * tx * (3.0f - 2.0f * tx);
            ty = ty * ty * (3.0f - 2.0f * ty);
            auto a = lattice (ix, iy), b = lattice (ix + 1, iy);
            auto c = lattice (ix, iy + 1), d = lattice (ix + 1, iy + 1);
            return juce::jmap (ty, juce::jmap (tx, a, b), juce::jmap (tx, c, d));
        }

        // Sum of octaves, each at twice the frequency and half the weight; result in [0, 1].
        float fractal (float x, float y, int octaves) const
        {
            float sum = 0.0f, weight = 1.0f, total = 0.0f;
            for (int i = 0; i < octaves; ++i)
            {
                sum += weight * at (x, y);
                total += weight;
                x *= 2.0f;
                y *= 2.0f;
                weight *= 0.5f;
            }
            return sum / total;
        }

    private:
        float lattice (int x, int y) const { return values[(size_t) ((y & mask) * (mask + 1) + (x & mask))]; }

        int mask;
        std::vector<float> values;
    };

    inline juce::Image makeTransparentImage (int width, int height)
    {
        return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    }

    // Grey metal tone from a brightness in [0, 1], with a slight cold tint.
    inline juce::PixelARGB metalPixel (float brightness, float alpha, float tint = 0.03f)
    {
        auto v = clamp01 (brightness);
        auto a = clamp01 (alpha);
        auto r = clamp01 (v * (1.0f - tint));
        auto g = clamp01 (v);
        auto b = clamp01 (v * (1.0f + tint));
        auto to8 = [] (float f) { return (juce::uint8) juce::roundToInt (f * 255.0f); };
        juce::PixelARGB p (to8 (a), to8 (r * a), to8 (g * a), to8 (b * a)); // premultiplied
        return p;
    }

    // Blends a straight-alpha colour over a premultiplied pixel.
    inline void blendOver (juce::PixelARGB& dst, juce::PixelARGB premultipliedSrc)
    {
        dst.blend (premultipliedSrc);
    }

    // Soft drop shadow of a path, drawn into g.
    inline void drawSoftShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour,
                                int radius, juce::Point<int> offset)
    {
        juce::DropShadow (colour, radius, offset).drawForPath (g, path);
    }

    juce::Image paintBackground();
    juce::Image paintSpider();
    juce::Image paintMixKnob();
    juce::Image paintSmallKnob();
    juce::Image paintPointer();
    juce::Image paintSliderThumb();
    juce::Image paintSliderTrack();
}
