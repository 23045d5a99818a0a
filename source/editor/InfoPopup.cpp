#include "editor/VrakEditorContent.h"

namespace
{
    // The project's version (from CMake), the same string the saved state carries.
    constexpr const char* productVersion = JucePlugin_VersionString;

    // The people and the project whose work ships inside the plug-in: the authors of the two
    // embedded fonts and the framework it is built on.
    constexpr const char* credits = "Peter Wiegel, Ryoichi Tsunekawa, the JUCE team";
}

void VrakEditorContent::InfoPopup::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xee1a1a1a));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0x55ffffff));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (11.0f));

    const auto text = juce::String ("VRAK v") + productVersion
                      + "\nBy Ossel Sound"
                      + "\nCredits: " + credits
                      + "\nCode: includes MIT, ISC licensed code";

    const auto area = getLocalBounds().withTrimmedLeft (8).withTrimmedRight (8).withTrimmedTop (5).withTrimmedBottom (5);
    g.drawFittedText (text, area, juce::Justification::centredLeft, 5, 0.0f);
}
