#include "editor/MixKnobLookAndFeel.h"

#include "editor/CutLabelText.h"

void MixKnobLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The name sits below the knob: the label spans the whole knob and more, and the text band
    // starts at 1/2.2 of its visible height.
    const auto area = getVisibleLabelArea (label);
    drawCutLabelText (g, label, area.getX(), (int) ((float) area.getHeight() / 2.2f),
                      area.getWidth(), area.getHeight() / 8, juce::Justification::centred);
}

void MixKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int height, float sliderPos,
                                           float, float, juce::Slider&)
{
    // The pointer turns 5 radians in all, clockwise, centred on "up"; the slider's own rotary
    // angles are not used.
    const auto angle = 5.0f * sliderPos - 2.5f;

    const auto knob = knobImage.imageFor (g);
    const auto pointer = pointerImage.imageFor (g);

    juce::Graphics::ScopedSaveState state (g);
    g.drawImage (knob, 0, 0, 204, 204, 0, 0, knob.getWidth(), knob.getHeight());
    g.addTransform (juce::AffineTransform::rotation (angle, 102.0f, 102.0f));

    const auto pointerY = (int) ((double) (height / -3) + 15.1);
    g.drawImage (pointer, 0, pointerY, 204, 204, 0, 0, pointer.getWidth(), pointer.getHeight());
}
