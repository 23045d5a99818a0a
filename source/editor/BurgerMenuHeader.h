#pragma once

#include "processor/VrakProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Owner of the preset file dialog and of the callback that runs after a preset was loaded
// through it. It is never shown.
class BurgerMenuHeader : public juce::Component
{
public:
    BurgerMenuHeader (std::function<void()> presetLoaded, std::unique_ptr<juce::FileChooser> chooser,
                      VrakProcessor& processorToUse);

    std::function<void()> onPresetLoaded;
    std::unique_ptr<juce::FileChooser> fileChooser;
    VrakProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BurgerMenuHeader)
};
