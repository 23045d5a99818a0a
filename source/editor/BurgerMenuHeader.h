#pragma once

#include "presets/PresetLibrary.h"
#include "processor/VrakProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Owner of the preset file dialogs and of the callback that runs after a preset was loaded
// through one. It is never shown. At most one dialog exists at a time: opening another
// replaces (and so closes) the previous one.
class BurgerMenuHeader : public juce::Component
{
public:
    BurgerMenuHeader (std::function<void()> presetLoaded, std::unique_ptr<juce::FileChooser> chooser,
                      VrakProcessor& processorToUse);

    // The save dialog, launched asynchronously in the user preset folder with the library's
    // suggested file; its answer saves the state current at that moment.
    void showSavePresetChooser (PresetLibrary& library);

    // The load dialog, launched asynchronously in the user preset folder; its answer loads the
    // chosen file and then calls onPresetLoaded.
    void showLoadPresetChooser (PresetLibrary& library);

    std::function<void()> onPresetLoaded;
    std::unique_ptr<juce::FileChooser> fileChooser;
    VrakProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BurgerMenuHeader)
};
