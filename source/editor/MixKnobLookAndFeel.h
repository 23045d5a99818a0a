#pragma once

#include "editor/EditorArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the large mix knob from its body picture and the shared pointer picture, and its name
// label with the cut-off text.
class MixKnobLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    ScaledPicture knobImage;    // drawn whole over the knob
    ScaledPicture pointerImage; // 754 x 749, the full-size pointer
};
