/*
 * Builds the Mix, Bite, Stereo and Drive knobs and the Sub Clean slider from the multi-band
 * parameters, gives them their look-and-feels and places them. The knobs are added to the parent,
 * not to this group, so their bounds are in the parent's coordinates. Only the Sub Clean slider is
 * this group's own child.
 */
#include "editor/VrakEditorContent.h"

VrakEditorContent::MultiBandControls::MultiBandControls (juce::Component& parent, MultiBandParameters& parameters)
    : biteKnob (*parameters.biteMix),
      stereoKnob (*parameters.stereoMix),
      mixKnob (*parameters.distortionMix),
      driveKnob (*parameters.distortionInGain),
      subCleanSlider (parent, *parameters.multiBandFreq)
{
    mixKnob.slider.setLookAndFeel (&mixKnobLookAndFeel);
    mixKnob.label.setLookAndFeel (&mixKnobLookAndFeel);

    // Bite, Drive and Stereo share the one small-knob look-and-feel; Mix alone has its own.
    for (auto* knob : { &biteKnob, &driveKnob, &stereoKnob })
    {
        knob->slider.setLookAndFeel (&smallKnobLookAndFeel);
        knob->label.setLookAndFeel (&smallKnobLookAndFeel);
    }

    parent.addAndMakeVisible (biteKnob);
    parent.addAndMakeVisible (driveKnob);
    parent.addAndMakeVisible (stereoKnob);
    parent.addAndMakeVisible (mixKnob);
    addAndMakeVisible (subCleanSlider);
}

VrakEditorContent::MultiBandControls::~MultiBandControls()
{
    // The slider and label of each knob are detached from the look-and-feels that this group owns
    // as members.
    for (auto* knob : { &biteKnob, &driveKnob, &stereoKnob, &mixKnob })
    {
        knob->slider.setLookAndFeel (nullptr);
        knob->label.setLookAndFeel (nullptr);
    }
}

void VrakEditorContent::MultiBandControls::resized()
{
    // Knobs are children of the content: content coordinates. The Sub Clean slider is this
    // group's child and places its parts in the content from its own bounds.
    mixKnob.setBounds (53, 307, 204, 388);
    biteKnob.setBounds (282, 279, 108, 217);
    stereoKnob.setBounds (432, 279, 108, 217);
    driveKnob.setBounds (282, 442, 108, 217);
    subCleanSlider.setBounds (195, 600, 204, 115);
}
