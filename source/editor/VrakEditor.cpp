#include "editor/VrakEditor.h"

#include "editor/DummyResizableCornerComponent.h"

namespace
{
    VrakEditor::ScaleState& sharedScaleState()
    {
        static VrakEditor::ScaleState state;
        return state;
    }
}

VrakEditor::VrakEditor (VrakProcessor& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      processor (processorToUse),
      content (processorToUse)
{
    setSize (600, 800);
    content.setBounds (getLocalBounds());

    // A placeholder corner makes setConstrainer install the framework's own corner, bound to
    // our constrainer, always on top and hidden in full-screen and kiosk mode.
    resizableCorner.reset (new DummyResizableCornerComponent (this, &constrainer));
    addAndMakeVisible (resizableCorner.get());

    constrainer.setFixedAspectRatio (0.75);
    constrainer.setMinimumSize (600, 800);
    constrainer.setMaximumSize (1200, 1600);
    setConstrainer (&constrainer);

    addAndMakeVisible (content);
}

VrakEditor::~VrakEditor() = default;

void VrakEditor::paint (juce::Graphics& g)
{
    // The content is opaque and, scaled, covers the window at every allowed size. The framework
    // only leaves out the parent's paint behind opaque children that are not transformed, so
    // this paints the picture only while the content does not cover the window.
    if (! content.getBoundsInParent().contains (getLocalBounds()))
        content.paint (g);
}

void VrakEditor::resized()
{
    auto& state = sharedScaleState();
    const auto w = getWidth(), h = getHeight();
    float sx = 0.0f, sy = 0.0f;

    if (state.lastWidth < w && state.lastHeight < h)
    {
        sx = state.scaleX + (float) (w - state.lastWidth) / 600.0f;
        sy = state.scaleY + (float) (h - state.lastHeight) / 800.0f;
        state = { w, h, sx, sy };
    }
    else if (state.lastWidth == w || state.lastHeight == h)
    {
        sx = state.scaleX;
        sy = state.scaleY;
    }
    else if (state.lastWidth > w && state.lastHeight > h)
    {
        sx = state.scaleX - (float) (state.lastWidth - w) / 600.0f;
        sy = state.scaleY - (float) (state.lastHeight - h) / 800.0f;
        state = { w, h, sx, sy };
    }
    else
    {
        // One side grew and the other shrank: keep the content's transform as it is.
        return;
    }

    if (sx < 1.0f)
        sx = state.scaleX = 1.0f;

    if (sy < 1.0f)
        sy = state.scaleY = 1.0f;

    content.setTransform (juce::AffineTransform::scale (sx, sy));
}

VrakEditor::ScaleState VrakEditor::getScaleState()
{
    return sharedScaleState();
}

void VrakEditor::setScaleState (ScaleState newState)
{
    sharedScaleState() = newState;
}
