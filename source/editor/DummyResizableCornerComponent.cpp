/*
 * Passes the component and constrainer straight through to the framework's resize corner.
 */
#include "editor/DummyResizableCornerComponent.h"

DummyResizableCornerComponent::DummyResizableCornerComponent (juce::Component* componentToResize,
                                                              juce::ComponentBoundsConstrainer* boundsConstrainer)
    : juce::ResizableCornerComponent (componentToResize, boundsConstrainer)
{
}
