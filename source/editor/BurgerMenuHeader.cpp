#include "editor/BurgerMenuHeader.h"

BurgerMenuHeader::BurgerMenuHeader (std::function<void()> presetLoaded, std::unique_ptr<juce::FileChooser> chooser,
                                    VrakProcessor& processorToUse)
    : onPresetLoaded (std::move (presetLoaded)), fileChooser (std::move (chooser)), processor (processorToUse)
{
}
