#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A resize corner that ignores the mouse. The editor holds one only while it is being built,
// so that installing its constrainer makes the framework put its standard corner in place.
class DummyResizableCornerComponent : public juce::ResizableCornerComponent
{
public:
    DummyResizableCornerComponent (juce::Component* componentToResize, juce::ComponentBoundsConstrainer* boundsConstrainer);

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    bool hitTest (int, int) override { return false; }
};
