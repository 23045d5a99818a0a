#include "editor/VrakEditorContent.h"

VrakEditorContent::AttachedRotarySlider::AttachedRotarySlider (juce::RangedAudioParameter& parameter)
    : label ({}, parameter.getName (256)),
      slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      attachment (parameter, slider, nullptr)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colour (0xf2ffffff));
    addAndMakeVisible (label);
    addAndMakeVisible (slider);

    // For screen readers: the knob is named after its parameter and reads its value as the
    // host shows it, with the unit ("20.00 dB"); the drawn name would only repeat the title.
    slider.setTitle (parameter.getName (256));
    if (parameter.getLabel().isNotEmpty())
        slider.setTextValueSuffix (" " + parameter.getLabel());
    label.setAccessible (false);
}

VrakEditorContent::AttachedRotarySlider::~AttachedRotarySlider()
{
    label.setLookAndFeel (nullptr);
    slider.setLookAndFeel (nullptr);
}

void VrakEditorContent::AttachedRotarySlider::resized()
{
    // The label covers the knob and reaches past the bottom edge; its look-and-feel draws the
    // name in a band below the knob picture.
    const auto w = getWidth(), h = getHeight();
    label.setBounds (0, h / 16, w, h);
    slider.setBounds (0, 0, w, h / 2);
}
