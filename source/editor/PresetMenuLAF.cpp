/*
 * Gives the preset popup menu a black background with a faint one-pixel white outline, and the
 * font held in menuFont.
 */
#include "editor/VrakEditorContent.h"

void VrakEditorContent::PresetMenuLAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0x55ffffff));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font VrakEditorContent::PresetMenuLAF::getPopupMenuFont()
{
    return menuFont;
}
