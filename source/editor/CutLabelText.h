#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws a label's text in its own text colour, cut off sharply at three quarters of the given
// box height, so that the lowest quarter of the glyphs is missing.
void drawCutLabelText (juce::Graphics& g, juce::Label& label, int x, int y, int width, int height,
                       juce::Justification justification);

// Limits further drawing to the part above the fade from fadeStartY to fadeEndY, cutting at the
// middle of it. The fade is under a pixel wide at the editor's normal size; a colour gradient
// that short renders wholly in its end colour (the renderer's lookup table then has a single
// entry), which would hide the text, so the cut is made with an anti-aliased clip instead.
void clipAboveFade (juce::Graphics& g, float fadeStartY, float fadeEndY);

// The part of a label that a full repaint draws: its local bounds, less whatever its parent
// cuts off. Label drawing that places text relative to the painted area uses this instead of
// the current clip, so that a partial repaint draws the text where a full one does.
juce::Rectangle<int> getVisibleLabelArea (const juce::Label& label);
