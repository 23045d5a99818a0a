/*
 * Builds the Weight knob from the weight parameters, gives it the small-knob look-and-feel and
 * adds it to the parent, so its bounds in resized are the parent's coordinates. The destructor
 * detaches the look-and-feel again.
 */
#include "editor/VrakEditorContent.h"

VrakEditorContent::MultiBandWeightControls::MultiBandWeightControls (juce::Component& parent,
                                                                     WeightParameters& parameters)
    : weightKnob (*parameters.weightInGain)
{
    weightKnob.slider.setLookAndFeel (&smallKnobLookAndFeel);
    weightKnob.label.setLookAndFeel (&smallKnobLookAndFeel);
    parent.addAndMakeVisible (weightKnob);
}

VrakEditorContent::MultiBandWeightControls::~MultiBandWeightControls()
{
    weightKnob.slider.setLookAndFeel (nullptr);
    weightKnob.label.setLookAndFeel (nullptr);
}

void VrakEditorContent::MultiBandWeightControls::resized()
{
    weightKnob.setBounds (432, 442, 108, 217);
}
