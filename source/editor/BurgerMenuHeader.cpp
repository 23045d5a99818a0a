/*
 * Opens the preset save and load dialogs asynchronously and hands each answer to a handler made by
 * the preset library. Each show call assigns a new chooser, which destroys the one held before.
 * The load path calls onPresetLoaded afterwards only while the header still exists and a file was
 * actually chosen.
 */
#include "editor/BurgerMenuHeader.h"

#include "presets/PresetFileNames.h"

// The chooser passed in is held only until the first show call replaces it.
BurgerMenuHeader::BurgerMenuHeader (std::function<void()> presetLoaded, std::unique_ptr<juce::FileChooser> chooser,
                                    VrakProcessor& processorToUse)
    : onPresetLoaded (std::move (presetLoaded)),
      fileChooser (std::move (chooser)),
      processor (processorToUse)
{
}

void BurgerMenuHeader::showSavePresetChooser (PresetLibrary& library)
{
    fileChooser = std::make_unique<juce::FileChooser> (PresetLibrary::saveDialogTitle,
                                                       library.getSuggestedSaveFile(),
                                                       PresetFileNames::wildcardPattern,
                                                       true, false, nullptr);

    // The answer comes as a message; the handler holds the library weakly, and destroying this
    // header destroys the chooser, which drops a pending answer.
    fileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                              [save = library.makeSaveAnswerHandler()] (const juce::FileChooser& chooser) {
                                  // getResult is an empty File when the dialog is cancelled; the
                                  // save handler receives it either way.
                                  save (chooser.getResult());
                              });
}

void BurgerMenuHeader::showLoadPresetChooser (PresetLibrary& library)
{
    fileChooser = std::make_unique<juce::FileChooser> (PresetLibrary::loadDialogTitle,
                                                       library.getUserPresetFolder(),
                                                       PresetFileNames::wildcardPattern,
                                                       true, false, nullptr);

    // The lambda holds a SafePointer rather than this, since the answer may arrive after the
    // header is gone.
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [load = library.makeLoadAnswerHandler(),
                               self = juce::Component::SafePointer<BurgerMenuHeader> (this)] (const juce::FileChooser& chooser) {
                                  const auto chosen = chooser.getResult();
                                  // The load handler runs even on cancel, with an empty File; only
                                  // the callback below is skipped then.
                                  load (chosen);

                                  // Three checks: the header still exists, a file was chosen (an
                                  // empty File means cancel), and a callback is set.
                                  if (self != nullptr && chosen != juce::File() && self->onPresetLoaded)
                                      self->onPresetLoaded();
                              });
}
