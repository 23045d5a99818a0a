#pragma once

#include "editor/EmbeddedFont.h"

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The editor's pictures and fonts, made from the embedded data once per process and shared by
// every editor of every instance (the images are shared handles). Each picture is kept at the
// size it is drawn at scale 1 and at scale 2, pre-scaled from the full-size artwork with the
// framework's own resampler, so that drawing them 1:1 gives the pixels scaling at paint time
// gave; a size is decoded when first drawn. The knob pointer turns, so it stays at full size.
//
// Message thread only. Freed when the framework shuts down (or by deleteInstance in tests and
// benchmarks, which then measure a fresh process).
class EditorArtwork : private juce::DeletedAtShutdown
{
public:
    enum class Picture
    {
        backdrop,    // the background with the spider over it, 600 x 800
        mixKnob,     // 204 x 204
        smallKnob,   // 108 x 108
        sliderThumb, // 93 x 95
        sliderTrack, // 186 x 38
        pointer      // full size, 754 x 749, at both scales
    };

    static constexpr int numPictures = 6;

    EditorArtwork();
    ~EditorArtwork() override;

    // The picture for drawing at a physical pixel scale: up to 1 the scale-1 size, above it the
    // size with twice the pixels. Decoded here the first time.
    juce::Image get (Picture picture, float physicalScale);

    // Whether a picture is decoded at a scale yet (1 or 2).
    bool isDecoded (Picture picture, int scale) const;

    EmbeddedFont titleFont, displayFont;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (EditorArtwork)

private:
    std::array<std::array<juce::Image, 2>, numPictures> images;

    JUCE_DECLARE_NON_COPYABLE (EditorArtwork)
};

// A picture as a look-and-feel or the content draws it: one of the shared pictures, fetched at
// the scale of the graphics context it is drawn into, or a single image at every scale.
class ScaledPicture
{
public:
    ScaledPicture() = default;
    ScaledPicture (juce::Image singleImage); // implicit: tests hand in their own images
    explicit ScaledPicture (EditorArtwork::Picture sharedPicture);

    // The image to draw into g, whole, over the picture's designed area; invalid if none.
    juce::Image imageFor (juce::Graphics& g) const;

private:
    juce::Image single;
    bool shared = false;
    EditorArtwork::Picture picture {};
};
