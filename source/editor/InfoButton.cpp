/*
 * Draws the info button as a circled "i" whose brightness follows hover, and reports each hover
 * change through onHoverChanged.
 */
#include "editor/VrakEditorContent.h"

void VrakEditorContent::InfoButton::mouseEnter (const juce::MouseEvent&)
{
    // The repaint on enter and exit is what switches paint between its two alpha levels.
    repaint();

    if (onHoverChanged)
        onHoverChanged (true);
}

void VrakEditorContent::InfoButton::mouseExit (const juce::MouseEvent&)
{
    repaint();

    if (onHoverChanged)
        onHoverChanged (false);
}

void VrakEditorContent::InfoButton::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (juce::Colours::white.withAlpha (isMouseOver() ? 0.9f : 0.45f));
    g.drawEllipse (area, 1.2f);
    g.setFont (juce::Font (area.getHeight() * 0.6f, juce::Font::plain));
    g.drawText ("i", area, juce::Justification::centred, true);
}
