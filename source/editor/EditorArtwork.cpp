/*
 * Decodes the editor's embedded pictures lazily into a per-process cache indexed by picture and by
 * one of two scale slots, and loads the two embedded fonts when the singleton is created. get
 * picks the slot from the physical pixel scale, decodes on first request, and lets the pointer's
 * single file fill both slots. ScaledPicture either returns a fixed image or asks the singleton
 * for the slot matching the graphics context it is drawn into.
 */
#include "editor/EditorArtwork.h"

#include "editor/PixelFile.h"

#include "BinaryData.h"

JUCE_IMPLEMENT_SINGLETON (EditorArtwork)

namespace
{
    // A pointer into the embedded data and its byte count, as handed to PixelFile::read.
    struct EmbeddedPixels
    {
        const char* data;
        int size;
    };

    // Each picture's pixel files, at scale 1 and at scale 2.
    std::array<EmbeddedPixels, 2> embeddedPixelsOf (EditorArtwork::Picture picture)
    {
        using P = EditorArtwork::Picture;

        switch (picture)
        {
            case P::backdrop: return { { { BinaryData::backdrop_1x_vrpx, BinaryData::backdrop_1x_vrpxSize },
                                         { BinaryData::backdrop_2x_vrpx, BinaryData::backdrop_2x_vrpxSize } } };
            case P::mixKnob: return { { { BinaryData::mixKnob_1x_vrpx, BinaryData::mixKnob_1x_vrpxSize },
                                        { BinaryData::mixKnob_2x_vrpx, BinaryData::mixKnob_2x_vrpxSize } } };
            case P::smallKnob: return { { { BinaryData::smallKnob_1x_vrpx, BinaryData::smallKnob_1x_vrpxSize },
                                          { BinaryData::smallKnob_2x_vrpx, BinaryData::smallKnob_2x_vrpxSize } } };
            case P::sliderThumb: return { { { BinaryData::sliderThumb_1x_vrpx, BinaryData::sliderThumb_1x_vrpxSize },
                                            { BinaryData::sliderThumb_2x_vrpx, BinaryData::sliderThumb_2x_vrpxSize } } };
            case P::sliderTrack: return { { { BinaryData::sliderTrack_1x_vrpx, BinaryData::sliderTrack_1x_vrpxSize },
                                            { BinaryData::sliderTrack_2x_vrpx, BinaryData::sliderTrack_2x_vrpxSize } } };
            case P::pointer: return { { { BinaryData::pointer_vrpx, BinaryData::pointer_vrpxSize },
                                        { BinaryData::pointer_vrpx, BinaryData::pointer_vrpxSize } } };
        }

        // Reached only for a value outside the enumerators; the empty array then holds null data
        // and size 0.
        return {};
    }

    int scaleIndex (float physicalScale)
    {
        // A little above 1 still draws the scale-1 size: rounding in a host's transform must
        // not switch to the larger picture.
        return physicalScale > 1.001f ? 1 : 0;
    }
}

EditorArtwork::EditorArtwork()
    : titleFont (BinaryData::Blankenburg_UNZ1A_ttf, (size_t) BinaryData::Blankenburg_UNZ1A_ttfSize),
      displayFont (BinaryData::BebasNeueRegular_otf, (size_t) BinaryData::BebasNeueRegular_otfSize)
{
}

EditorArtwork::~EditorArtwork()
{
    clearSingletonInstance();
}

juce::Image EditorArtwork::get (Picture picture, float physicalScale)
{
    // Example: a scale of 1.5 gives index 1, the 2x file; 1.0005 gives index 0.
    const auto index = (size_t) scaleIndex (physicalScale);
    // A reference into the cache, so the assignment below stores the decoded picture for every
    // later call.
    auto& image = images[(size_t) picture][index];

    if (! image.isValid())
    {
        // The pointer's one file serves both scales: decode it once.
        if (picture == Picture::pointer && images[(size_t) picture][1 - index].isValid())
            image = images[(size_t) picture][1 - index];
        else
        {
            const auto pixels = embeddedPixelsOf (picture)[index];
            image = PixelFile::read (pixels.data, (size_t) pixels.size);
        }
    }

    return image;
}

bool EditorArtwork::isDecoded (Picture picture, int scale) const
{
    // An integer scale of 2 or more maps to the second slot, 1 or less to the first, matching the
    // slots get fills.
    return images[(size_t) picture][(size_t) (scale > 1 ? 1 : 0)].isValid();
}

//==============================================================================
ScaledPicture::ScaledPicture (juce::Image singleImage)
    : single (std::move (singleImage))
{
}

ScaledPicture::ScaledPicture (EditorArtwork::Picture sharedPicture)
    : shared (true),
      picture (sharedPicture)
{
}

juce::Image ScaledPicture::imageFor (juce::Graphics& g) const
{
    // A default-constructed ScaledPicture is not shared and holds a null image, so it yields an
    // invalid image.
    if (! shared)
        return single;

    // getInstance creates the singleton on first use, which also loads both fonts.
    return EditorArtwork::getInstance()->get (picture, g.getInternalContext().getPhysicalPixelScaleFactor());
}
