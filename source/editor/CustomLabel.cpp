/*
 * Paints a label's text with the cut-off style in a fixed 204 x 38 box at its origin.
 */
#include "editor/CustomLabel.h"

#include "editor/CutLabelText.h"

CustomLabel::CustomLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
}

void CustomLabel::paint (juce::Graphics& g)
{
    drawCutLabelText (g, *this, 0, 0, 204, 38, getJustificationType());
}
