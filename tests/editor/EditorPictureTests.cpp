#include "EditorTestSupport.h"

#include "editor/EditorArtwork.h"

#include "EditorReferencePictures.h"

#include <gtest/gtest.h>

// The editor as it paints now against reference pictures of it kept in the tree
// (tests/editor/reference, made only by its script). The artwork is pre-scaled by the
// framework's resampler, so the two should agree to within rounding: at least 99.5 % of the
// pixels within 2 levels of 8 bits in every channel, at most 0.1 % more than 16 levels off.
namespace
{
    struct Difference
    {
        double within2 = 0.0;  // share of pixels with every channel within 2 levels
        double beyond16 = 0.0; // share of pixels with a channel more than 16 levels off
    };

    Difference compare (const juce::Image& painted, const juce::Image& reference)
    {
        const juce::Image::BitmapData a (painted, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData b (reference, juce::Image::BitmapData::readOnly);
        int within2 = 0, beyond16 = 0;

        for (int y = 0; y < painted.getHeight(); ++y)
        {
            for (int x = 0; x < painted.getWidth(); ++x)
            {
                const auto p = a.getPixelColour (x, y), q = b.getPixelColour (x, y);
                const auto worst = juce::jmax (std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                               std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
                within2 += worst <= 2 ? 1 : 0;
                beyond16 += worst > 16 ? 1 : 0;
            }
        }

        const auto total = (double) painted.getWidth() * painted.getHeight();
        return { within2 / total, beyond16 / total };
    }

    juce::Image paintEditorAt (editortest::OpenEditor& open, int scale)
    {
        open.editor->setSize (600 * scale, 800 * scale);
        return open.editor->createComponentSnapshot (open.editor->getLocalBounds(), true, 1.0f);
    }
}

TEST (EditorPicture, MatchesTheReferenceAtScaleOneAndTwo)
{
#if JUCE_WINDOWS
    // The references hold the text as FreeType's outlines give it; GDI's differ at the glyph
    // edges. Under Windows the text is compared by its glyph bounds (tools/snapshot/compare-text-bounds.py).
    GTEST_SKIP() << "the reference pictures are Linux's";
#endif

    struct Case
    {
        int scale;
        const char* data;
        int size;
    };

    const Case cases[] = {
        { 1, EditorReferencePictures::editor600x800_png, EditorReferencePictures::editor600x800_pngSize },
        { 2, EditorReferencePictures::editor1200x1600_png, EditorReferencePictures::editor1200x1600_pngSize },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE ("scale " + juce::String (c.scale));
        const auto reference = juce::ImageFileFormat::loadFrom (c.data, (size_t) c.size);
        ASSERT_TRUE (reference.isValid());

        editortest::OpenEditor open;
        const auto painted = paintEditorAt (open, c.scale);
        ASSERT_EQ (painted.getBounds(), reference.getBounds());

        const auto difference = compare (painted, reference);
        EXPECT_GE (difference.within2, 0.995);
        EXPECT_LE (difference.beyond16, 0.001);
    }
}

// The comparison itself must see a change a user would: the same picture with the title area
// blanked, or shifted by two pixels, fails it.
TEST (EditorPicture, TheComparisonSeesAMovedOrMissingPart)
{
    const auto reference = juce::ImageFileFormat::loadFrom (EditorReferencePictures::editor600x800_png,
                                                            (size_t) EditorReferencePictures::editor600x800_pngSize);
    ASSERT_TRUE (reference.isValid());

    auto blanked = reference.createCopy();
    juce::Graphics (blanked).fillRect (165, 50, 269, 132);

    auto shifted = juce::Image (juce::Image::ARGB, 600, 800, true);
    juce::Graphics (shifted).drawImageAt (reference, 2, 0);

    EXPECT_GT (compare (blanked, reference).beyond16, 0.001);
    EXPECT_LT (compare (shifted, reference).within2, 0.995);
}

// Every editor in the process draws from one decoding of each picture, and an editor at scale 1
// leaves the scale-2 pictures undecoded.
TEST (EditorPicture, EditorsShareTheDecodedPicturesOfTheirScale)
{
    EditorArtwork::deleteInstance();
    editortest::OpenEditor first, second;
    const auto firstPicture = paintEditorAt (first, 1);
    const auto secondPicture = paintEditorAt (second, 1);
    EXPECT_GE (compare (firstPicture, secondPicture).within2, 1.0);

    auto* artwork = EditorArtwork::getInstanceWithoutCreating();
    ASSERT_NE (artwork, nullptr);

    for (int index = 0; index < EditorArtwork::numPictures; ++index)
    {
        SCOPED_TRACE (index);
        EXPECT_TRUE (artwork->isDecoded ((EditorArtwork::Picture) index, 1));
        EXPECT_FALSE (artwork->isDecoded ((EditorArtwork::Picture) index, 2));
    }

    // Both editors' knob pictures are the same pixels, not two copies.
    juce::Image scratch (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (scratch);
    auto& firstKnob = first.content().multiBandControls.mixKnobLookAndFeel.knobImage;
    auto& secondKnob = second.content().multiBandControls.mixKnobLookAndFeel.knobImage;
    EXPECT_EQ (firstKnob.imageFor (g).getPixelData(), secondKnob.imageFor (g).getPixelData());

    paintEditorAt (second, 2);
    EXPECT_TRUE (artwork->isDecoded (EditorArtwork::Picture::backdrop, 2));
    EXPECT_TRUE (artwork->isDecoded (EditorArtwork::Picture::mixKnob, 2));
}
