#pragma once

#include "presets/PresetFolders.h"
#include "presets/PresetMenuModel.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

class VrakProcessor;

// Finds, lists, steps through, loads and saves preset files for one processor, and keeps the
// default preset captured when the editor opened. It knows nothing about components: the editor
// forwards its buttons, menu and dialogs to it (see the answer handlers below for the deferred
// ones). Message thread only.
//
// Positions: currentPresetIndex 0 is the default preset, k in 1..n is entry k-1 of the preset
// list, -1 means nothing is selected (after construction and after every rebuild).
class PresetLibrary
{
public:
    static constexpr const char* defaultPresetName = "Default Preset";
    static constexpr const char* loadPresetItemText = "Load Preset...";
    static constexpr const char* saveDialogTitle = "Please select where to save the VrakPreset...";
    static constexpr const char* loadDialogTitle = "Please select the VrakPreset you want to load...";

    // A state block is a few hundred bytes; larger files are refused before they are read.
    static constexpr juce::int64 maximumPresetFileBytes = 1 << 20;

    explicit PresetLibrary (VrakProcessor& processorToControl,
                            PresetFolders foldersToUse = PresetFolders::standard());

    //==============================================================================
    const PresetFolders& getFolders() const noexcept { return folders; }

    // The user preset folder, created if missing: the start folder of both dialogs.
    juce::File getUserPresetFolder() const;

    //==============================================================================
    // Takes the processor's current state as the default preset. The editor calls it once, at
    // the end of its construction when every parameter attachment is in place, then rebuilds.
    void captureDefaultState();
    const juce::MemoryBlock& getDefaultState() const noexcept { return defaultState; }

    // Loads the captured default state (if any) under the name "Default Preset"; the index
    // becomes 0 either way.
    void restoreDefaultPreset();

    //==============================================================================
    // Rescans both folders: the shared folder's preset files, then the user folder's files whose
    // exact file name is not listed yet, sorted by full path ignoring letter case. Index -1.
    void rebuildPresetList();

    const juce::Array<juce::File>& getPresetFiles() const noexcept { return presetFiles; }
    int getCurrentPresetIndex() const noexcept { return currentPresetIndex; }

    // Wraps the position into 0..n and loads that preset; the index moves even when the file
    // cannot be loaded. With an empty list nothing happens.
    void selectPreset (int position);

    // The previous and next buttons: rebuild first when the list is empty, then step by one.
    void selectPreviousPreset();
    void selectNextPreset();

    //==============================================================================
    // The preset menu's actions once the editor knows which one the user chose.
    enum class MenuAnswer
    {
        done,          // handled here (or nothing to do)
        openLoadDialog // the editor shows the load dialog (loadDialogTitle, getUserPresetFolder,
                       // PresetFileNames::wildcardPattern) and passes its answer to a load handler
    };

    // Rebuilds the list (so the index is -1 even if the menu is dismissed) and describes the
    // menu: "Default Preset", a separator, one item per preset file, "Load Preset...".
    PresetMenuModel createPresetMenu();

    // Acts on the chosen item of a menu built by createPresetMenu. A file item selects that
    // file's position in the current list; 0 (dismissed) and unknown ids do nothing.
    MenuAnswer handlePresetMenuAnswer (const PresetMenuModel& menu, int itemId);

    //==============================================================================
    // Loads a preset file from anywhere (the load dialog) and names the preset after the file;
    // the index stays. Files that are missing, empty, larger than maximumPresetFileBytes or not
    // accepted by the processor change nothing. Returns true when the preset was loaded.
    bool loadPresetFile (const juce::File& file);

    // The bytes of a preset file as loading reads them, or nothing when the file is missing,
    // empty, larger than maximumPresetFileBytes or cannot be read completely. Any thread.
    static std::optional<juce::MemoryBlock> readPresetFile (const juce::File& file);

    // The file the save dialog suggests: the current preset name made into a legal file name,
    // in the user preset folder (created if missing).
    juce::File getSuggestedSaveFile() const;

    // Writes exactly the processor's current state bytes to the file, through a temporary
    // sibling so that a failed write leaves an existing file intact. An existing file that is
    // read-only is left alone too. The list and the index stay as they are. The result's error
    // message is the reason for a failure, fit to follow "Could not save <file>: ".
    juce::Result savePreset (const juce::File& target) const;

    // Tells the user that a preset was not saved: one line naming the file and the reason. The
    // editor shows it in a message box; the save answer handler calls it. A failed save is the
    // one failure the user hears of, because it would otherwise look like success.
    std::function<void (const juce::String& message)> onSaveFailed;

    //==============================================================================
    // Menu and dialog answers arrive later, as messages. These handlers hold the library only
    // weakly: once it is destroyed (the editor closed), calling them does nothing, so the editor
    // can hand them to showMenuAsync / launchAsync without further checks. An editor that also
    // needs itself in the callback (to open the load dialog) holds a
    // juce::Component::SafePointer to itself next to the handler.
    std::function<MenuAnswer (int itemId)> makeMenuAnswerHandler (PresetMenuModel menu);

    // For the load dialog: loads the chosen file; an empty file (dialog cancelled) does nothing.
    std::function<void (const juce::File&)> makeLoadAnswerHandler();

    // For the save dialog: takes the state at the moment of the answer and saves it; a name
    // without any extension gets ".VrakPreset" so that the preset shows up in the list. A save
    // that fails is reported through onSaveFailed.
    std::function<void (const juce::File&)> makeSaveAnswerHandler();

private:
    VrakProcessor& processor;
    PresetFolders folders;

    juce::Array<juce::File> presetFiles;
    int currentPresetIndex = -1;
    juce::MemoryBlock defaultState;

    bool applyPresetFile (const juce::File& file);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetLibrary)
    JUCE_DECLARE_NON_COPYABLE (PresetLibrary)
};
