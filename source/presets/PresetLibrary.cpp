#include "presets/PresetLibrary.h"

#include "presets/PresetFileNames.h"
#include "processor/VrakProcessor.h"

#include <algorithm>
#include <optional>

namespace
{
    bool listsFileName (const juce::Array<juce::File>& files, const juce::String& fileName)
    {
        return std::any_of (files.begin(), files.end(),
                            [&fileName] (const juce::File& f) { return f.getFileName() == fileName; });
    }

    // Writes the block as the whole content of a new file. The stream is unbuffered so that a
    // short write (a disk that fills up on the way) shows: the framework's buffered stream
    // reports no error for one, which would pass a truncated file off as saved. The rest is
    // tried again, which then gives the system's reason.
    juce::Result writeWholeFile (const juce::File& file, const juce::MemoryBlock& block)
    {
        juce::FileOutputStream out (file, 0);

        if (! out.openedOk())
            return out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("the file could not be created");

        const auto* data = static_cast<const char*> (block.getData());
        const auto size = (juce::int64) block.getSize();

        while (out.getPosition() < size)
        {
            const auto before = out.getPosition();

            if (out.write (data + before, (size_t) (size - before)))
                continue;

            if (out.getStatus().failed())
                return out.getStatus();

            if (out.getPosition() == before)
                return juce::Result::fail ("the file could not be written");
        }

        out.flush();
        return out.getStatus();
    }
}

PresetLibrary::PresetLibrary (VrakProcessor& processorToControl, PresetFolders foldersToUse)
    : processor (processorToControl),
      folders (std::move (foldersToUse))
{
}

juce::File PresetLibrary::getUserPresetFolder() const
{
    return folders.createUserFolder();
}

//==============================================================================
void PresetLibrary::captureDefaultState()
{
    defaultState.reset();
    processor.getStateInformation (defaultState);
}

void PresetLibrary::restoreDefaultPreset()
{
    if (! defaultState.isEmpty())
    {
        processor.setStateInformation (defaultState.getData(), (int) defaultState.getSize());
        processor.changeProgramName (0, defaultPresetName);
    }

    currentPresetIndex = 0;
}

//==============================================================================
void PresetLibrary::rebuildPresetList()
{
    presetFiles = PresetFileNames::presetFilesIn (folders.shared);

    const auto userFolder = folders.createUserFolder();

    // Exact, case-sensitive file names: a user file is hidden only by a file of exactly the same
    // name listed before it (from the shared folder or earlier in the user folder).
    for (const auto& file : PresetFileNames::presetFilesIn (userFolder))
        if (! listsFileName (presetFiles, file.getFileName()))
            presetFiles.add (file);

    // Whole paths decide, so the two folders stay grouped. Paths equal but for letter case keep
    // an exact order so that the list does not depend on the order the folder was read in.
    std::sort (presetFiles.begin(), presetFiles.end(), [] (const juce::File& a, const juce::File& b) {
        const auto& pathA = a.getFullPathName();
        const auto& pathB = b.getFullPathName();
        const auto ignoringCase = pathA.compareIgnoreCase (pathB);
        return ignoringCase != 0 ? ignoringCase < 0 : pathA.compare (pathB) < 0;
    });

    currentPresetIndex = -1;
}

void PresetLibrary::selectPreset (int position)
{
    const auto numFiles = presetFiles.size();

    if (numFiles == 0)
        return;

    // Truncating remainder: -1 wraps to n, n + 1 to 0, -2 (previous from nothing) to n - 1.
    const auto numPositions = numFiles + 1;
    currentPresetIndex = (numPositions + position % numPositions) % numPositions;

    if (currentPresetIndex == 0)
        restoreDefaultPreset();
    else
        applyPresetFile (presetFiles.getReference (currentPresetIndex - 1));
}

void PresetLibrary::selectPreviousPreset()
{
    if (presetFiles.isEmpty())
        rebuildPresetList();

    selectPreset (currentPresetIndex - 1);
}

void PresetLibrary::selectNextPreset()
{
    if (presetFiles.isEmpty())
        rebuildPresetList();

    selectPreset (currentPresetIndex + 1);
}

//==============================================================================
PresetMenuModel PresetLibrary::createPresetMenu()
{
    rebuildPresetList();

    PresetMenuModel menu;
    menu.items.push_back ({ PresetMenuModel::ItemKind::defaultPreset, 1, defaultPresetName, {} });
    menu.items.push_back ({ PresetMenuModel::ItemKind::separator, 0, {}, {} });

    int id = 2;

    for (const auto& file : presetFiles)
        menu.items.push_back ({ PresetMenuModel::ItemKind::presetFile, id++, PresetFileNames::presetNameOf (file), file });

    menu.items.push_back ({ PresetMenuModel::ItemKind::loadPresetDialog, id, loadPresetItemText, {} });
    return menu;
}

PresetLibrary::MenuAnswer PresetLibrary::handlePresetMenuAnswer (const PresetMenuModel& menu, int itemId)
{
    const auto* item = menu.findItem (itemId);

    if (item == nullptr)
        return MenuAnswer::done;

    switch (item->kind)
    {
        case PresetMenuModel::ItemKind::defaultPreset:
            restoreDefaultPreset();
            break;

        case PresetMenuModel::ItemKind::presetFile:
            // Looked up by file rather than by id: if the list was rebuilt while the menu was
            // open, the id may no longer point at the file the user saw.
            if (const auto entry = presetFiles.indexOf (item->file); entry >= 0)
                selectPreset (entry + 1);
            break;

        case PresetMenuModel::ItemKind::loadPresetDialog:
            return MenuAnswer::openLoadDialog;

        case PresetMenuModel::ItemKind::separator:
            break;
    }

    return MenuAnswer::done;
}

//==============================================================================
// The size is checked before the file is opened (which also keeps named pipes, whose size is 0,
// from blocking the open) and again on the open stream, in case the file changed in between.
std::optional<juce::MemoryBlock> PresetLibrary::readPresetFile (const juce::File& file)
{
    auto acceptable = [] (juce::int64 size) { return size >= 1 && size <= maximumPresetFileBytes; };

    if (! file.existsAsFile() || ! acceptable (file.getSize()))
        return std::nullopt;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return std::nullopt;

    const auto size = in.getTotalLength();

    if (! acceptable (size))
        return std::nullopt;

    juce::MemoryBlock block ((size_t) size, true);

    if (in.read (block.getData(), (int) size) != (int) size)
        return std::nullopt;

    return block;
}

bool PresetLibrary::loadPresetFile (const juce::File& file)
{
    return applyPresetFile (file);
}

bool PresetLibrary::applyPresetFile (const juce::File& file)
{
    const auto block = readPresetFile (file);

    if (! block.has_value())
        return false;

    // Only an accepted preset takes the file's name, so a damaged file does not pretend to be loaded.
    if (! processor.restoreState (block->getData(), (int) block->getSize()))
        return false;

    processor.changeProgramName (0, PresetFileNames::presetNameOf (file));
    return true;
}

juce::File PresetLibrary::getSuggestedSaveFile() const
{
    return PresetFileNames::suggestedFileFor (getUserPresetFolder(), processor.getProgramName (0));
}

juce::Result PresetLibrary::savePreset (const juce::File& target) const
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    if (target == juce::File())
        return juce::Result::fail ("no file was chosen");

    if (target.isDirectory())
        return juce::Result::fail ("it is a folder");

    if (state.isEmpty())
        return juce::Result::fail ("the plug-in gave no state to save");

    // Replacing a file by renaming another one over it needs no write access to the file
    // itself: without this check a file the user made read-only would be replaced.
    if (target.existsAsFile() && ! target.hasWriteAccess())
        return juce::Result::fail ("the file is read-only");

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    if (const auto written = writeWholeFile (temporary.getFile(), state); written.failed())
        return written;

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the file could not be replaced");

    return juce::Result::ok();
}

//==============================================================================
std::function<PresetLibrary::MenuAnswer (int)> PresetLibrary::makeMenuAnswerHandler (PresetMenuModel menu)
{
    return [library = juce::WeakReference<PresetLibrary> (this), menu = std::move (menu)] (int itemId) {
        if (auto* target = library.get())
            return target->handlePresetMenuAnswer (menu, itemId);

        return MenuAnswer::done;
    };
}

std::function<void (const juce::File&)> PresetLibrary::makeLoadAnswerHandler()
{
    return [library = juce::WeakReference<PresetLibrary> (this)] (const juce::File& chosen) {
        if (auto* target = library.get(); target != nullptr && chosen != juce::File())
            target->loadPresetFile (chosen);
    };
}

std::function<void (const juce::File&)> PresetLibrary::makeSaveAnswerHandler()
{
    return [library = juce::WeakReference<PresetLibrary> (this)] (const juce::File& chosen) {
        auto* target = library.get();

        if (target == nullptr || chosen == juce::File())
            return;

        const auto file = PresetFileNames::withPresetExtensionIfMissing (chosen);
        const auto saved = target->savePreset (file);

        if (saved.failed() && target->onSaveFailed != nullptr)
            target->onSaveFailed ("Could not save " + file.getFullPathName() + ": " + saved.getErrorMessage());
    };
}
