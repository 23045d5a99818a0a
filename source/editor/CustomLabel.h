#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label drawn with the cut-off text inside a fixed 204 x 38 box; the label's own bounds clip
// it, so long texts are cut at the right edge rather than shortened.
class CustomLabel : public juce::Label
{
public:
    CustomLabel (const juce::String& name, const juce::String& text);

    void paint (juce::Graphics& g) override;
};
