/*
 * Draws label text clipped below a horizontal cut, and finds the area a full repaint paints a
 * label in.
 */
#include "editor/CutLabelText.h"

void drawCutLabelText (juce::Graphics& g, juce::Label& label, int x, int y, int width, int height,
                       juce::Justification justification)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setFont (label.getFont());
    g.setColour (label.findColour (juce::Label::textColourId, false));
    // For y = 0 and height 38 the fade spans 28.12 to 28.88, so the cut lands at 28.5.
    clipAboveFade (g, (float) y + 0.74f * (float) height, (float) y + 0.76f * (float) height);
    g.drawText (label.getText(), x, y, width, height, justification, false);
}

void clipAboveFade (juce::Graphics& g, float fadeStartY, float fadeEndY)
{
    const auto cutY = 0.5f * (fadeStartY + fadeEndY);
    auto visible = g.getClipBounds().toFloat();
    // jmin lowers the bottom to cutY; jmax stops it rising above the top when cutY lies above the
    // clip, which leaves an empty area.
    visible.setBottom (juce::jmax (visible.getY(), juce::jmin (visible.getBottom(), cutY)));

    juce::Path above;
    above.addRectangle (visible);
    g.reduceClipRegion (above);
}

juce::Rectangle<int> getVisibleLabelArea (const juce::Label& label)
{
    auto area = label.getLocalBounds();

    // The parent's bounds are shifted into label coordinates before intersecting; without a parent
    // the label's own bounds stand.
    if (auto* parent = label.getParentComponent())
        area = area.getIntersection (parent->getLocalBounds() - label.getPosition());

    return area;
}
