/*
 * Draws the small knobs from pictures. The knob face is drawn at a fixed 108 x 108, and the
 * pointer is turned by the slider position. The label text goes through drawCutLabelText.
 */
#include "editor/SmallKnobLookAndFeel.h"

#include "editor/CutLabelText.h"

void SmallKnobLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto area = getVisibleLabelArea (label);
    drawCutLabelText (g, label, area.getX(), area.getHeight() / 2, area.getWidth(), area.getHeight() / 8,
                      juce::Justification::centred);
}

void SmallKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float, float, juce::Slider&)
{
    // sliderPos runs from 0 to 1, giving -2.5 to +2.5 radians; 0.5 gives 0.
    const auto angle = 5.0f * sliderPos - 2.5f;

    const auto knob = knobImage.imageFor (g);
    const auto pointer = pointerImage.imageFor (g);

    // Restores the graphics state on return, so the rotation does not reach later drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.drawImage (knob, 0, 0, 108, 108, 0, 0, knob.getWidth(), knob.getHeight());
    g.addTransform (juce::AffineTransform::rotation (angle, (float) width * 0.5f, (float) height * 0.5f));

    // Lifted by height / 3.5: with y = 0 and height 108 this gives -30.857, truncated to -30.
    const auto pointerY = (int) ((double) y - (double) height / 3.5);
    // The cap's part of the full-size pointer, in its pixels.
    g.drawImage (pointer, x, pointerY, width, height, 169, 168, 418, 416);
}
