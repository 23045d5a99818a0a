/*
 * Builds the editor's three-step crossover slider: a horizontal slider attached to a parameter,
 * with a name label above it and three frequency labels below. All of them are added to the parent
 * component rather than to this one. The slider notifies this object of each change, and the label
 * of the selected step is then brightened while the others are dimmed. Screen readers hear the
 * frequency of the step instead of the parameter's step number.
 */
#include "editor/VrakEditorContent.h"

VrakEditorContent::AttachedHorizontalSlider::AttachedHorizontalSlider (juce::Component& parent,
                                                                       juce::RangedAudioParameter& parameter)
    : slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox),
      nameLabel ({}, parameter.getName (256)),
      lowLabel ({}, "80hz"),
      midLabel ({}, "120hz"),
      highLabel ({}, "160hz"),
      attachment (parameter, slider, nullptr)
{
    nameLabel.setColour (juce::Label::textColourId, brightColour);
    slider.setLookAndFeel (&linearLookAndFeel);
    slider.addListener (this);

    nameLabel.setJustificationType (juce::Justification::centred);
    lowLabel.setJustificationType (juce::Justification::left);
    midLabel.setJustificationType (juce::Justification::centred);
    highLabel.setJustificationType (juce::Justification::right);

    parent.addAndMakeVisible (nameLabel);
    parent.addAndMakeVisible (lowLabel);
    parent.addAndMakeVisible (midLabel);
    parent.addAndMakeVisible (highLabel);
    parent.addAndMakeVisible (slider);
    slider.setAlwaysOnTop (true);

    // The listener reports only later changes, so the labels are coloured once here for the
    // starting position.
    updateFrequencyLabels ((int) slider.getValue());

    // For screen readers: the slider reads the crossover frequency it selects, as the labels
    // show it (the parameter's own text is the step, 0, 1 or 2), and takes one back.
    slider.setTitle (parameter.getName (256));
    slider.textFromValueFunction = [] (double position) {
        // The position is rounded and clamped to 0..2 before the frequency table is indexed, so an
        // in-between value still names a step.
        return juce::String (frequencyAt (juce::jlimit (0, 2, juce::roundToInt (position)))) + " Hz";
    };
    slider.valueFromTextFunction = [this] (const juce::String& text) {
        // getIntValue reads the leading number, so text such as "120 Hz" selects a step only when
        // that step's frequency is 120.
        const auto hz = text.getIntValue();
        for (int position = 0; position < 3; ++position)
            if (frequencyAt (position) == hz)
                return (double) position;
        return slider.getValue(); // not one of the three: no change
    };
    // The labels are hidden from accessibility because the slider already speaks its title and
    // frequency.
    for (auto* label : { &nameLabel, &lowLabel, &midLabel, &highLabel })
        label->setAccessible (false);
}

VrakEditorContent::AttachedHorizontalSlider::~AttachedHorizontalSlider()
{
    // The slider is unhooked from this object and from linearLookAndFeel before the members they
    // belong to are destroyed.
    slider.removeListener (this);
    slider.setLookAndFeel (nullptr);
}

int VrakEditorContent::AttachedHorizontalSlider::frequencyAt (int position)
{
    return SubClean::frequenciesHz[(std::size_t) position];
}

void VrakEditorContent::AttachedHorizontalSlider::resized()
{
    // The slider and labels live in the parent, so this component's bounds within its group
    // are used as parent coordinates.
    const auto x = getX(), y = getY(), w = getWidth(), h = getHeight();
    // With y 0 and h 60, the name label covers rows 0 to 20 and the slider rows 20 to 40, and the
    // frequency labels start at 40 with a height of 30. The three labels share one rectangle and
    // differ only in justification.
    slider.setBounds (x, y + h / 3, w, h / 3);
    nameLabel.setBounds (x, y, w, h / 3);

    const auto labelsY = (int) ((float) y + 2.0f * (float) h / 3.0f);
    for (auto* label : { &lowLabel, &midLabel, &highLabel })
        label->setBounds (x, labelsY, w, h / 2);
}

void VrakEditorContent::AttachedHorizontalSlider::updateFrequencyLabels (int position)
{
    // A value outside the three steps leaves the colours as they were.
    if (position < 0 || position > 2)
        return;

    lowLabel.setColour (juce::Label::textColourId, position == 0 ? brightColour : dimColour);
    midLabel.setColour (juce::Label::textColourId, position == 1 ? brightColour : dimColour);
    highLabel.setColour (juce::Label::textColourId, position == 2 ? brightColour : dimColour);
}

void VrakEditorContent::AttachedHorizontalSlider::sliderValueChanged (juce::Slider* changedSlider)
{
    updateFrequencyLabels ((int) changedSlider->getValue());
}
