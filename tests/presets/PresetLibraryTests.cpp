/*
 * Runs PresetLibrary against a real processor and two temporary folders. The tests cover listing
 * the shared and user folders, stepping and selecting by index, saving and loading state blocks,
 * the menu model, and answer handlers that outlive the library. Index -1 means nothing is
 * selected, 0 is the default preset captured when the library opens, and 1 to n are the listed
 * files. Each test opens the library the way the editor does, by constructing it, capturing the
 * default state and rebuilding the list, and then checks the index, the program name and the six
 * values.
 */
#include "presets/PresetFileNames.h"
#include "presets/PresetLibrary.h"
#include "presets/PresetTestSupport.h"
#include "presets/RestrictedFileAccess.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <vector>

namespace
{
    // These are four distinct sets of the six published values. startSettings is applied before
    // each library opens, so it is also the state captured as the default preset.
    const Settings startSettings { 12.5f, 24.0f, 30.0f, 75.0f, 2.0f, 6.0f };
    const Settings settingsA { 5.0f, 10.0f, 0.0f, 50.0f, 0.0f, 2.0f };
    const Settings settingsB { 20.0f, 30.0f, 10.0f, 90.0f, 1.0f, 12.0f };
    const Settings settingsC { 50.0f, 40.0f, 50.0f, 100.0f, 2.0f, 20.0f };

    // The shared and the user preset folder live in a fresh temporary folder; the processor
    // starts away from its defaults under the name "Start".
    class PresetLibraryTest : public ::testing::Test
    {
    protected:
        TemporaryFolder root;
        PresetFolders folders { root.child ("shared"), root.child ("user") };
        VrakProcessor processor { juce::AudioProcessorValueTreeState::ParameterLayout {} };
        // The library is held by pointer so a test can destroy it early, as a closing editor
        // would, and then open a new one.
        std::unique_ptr<PresetLibrary> library;

        void SetUp() override
        {
            applySettings (processor, startSettings);
            processor.changeProgramName (0, "Start");
        }

        // What the editor does as the last steps of opening.
        PresetLibrary& openLibrary()
        {
            // Construction alone captures no default and lists nothing, and the save-suggestion
            // test relies on that.
            library = std::make_unique<PresetLibrary> (processor, folders);
            library->captureDefaultState();
            library->rebuildPresetList();
            return *library;
        }

        static juce::File addPreset (const juce::File& folder, const juce::String& name, const Settings& settings)
        {
            // The block is built with "stored as" plus the name, text that differs from the stem,
            // so the name checks show that a loaded preset is named after its file.
            return writeBytes (folder.getChildFile (name + PresetFileNames::extension),
                               stateBlockFor (settings, "stored as " + name));
        }

        juce::StringArray listedPaths() const
        {
            juce::StringArray paths;

            for (const auto& file : library->getPresetFiles())
                paths.add (file.getFullPathName());

            return paths;
        }

        // A refused load may move the index but must leave the name and the six values as SetUp
        // set them.
        void expectUnchangedBut (int expectedIndex)
        {
            EXPECT_EQ (library->getCurrentPresetIndex(), expectedIndex);
            EXPECT_EQ (processor.getProgramName (0), "Start");
            expectSettings (processor, startSettings);
        }
    };
}

//==============================================================================
TEST_F (PresetLibraryTest, SteppingThroughTheListWrapsAroundTheDefaultPreset)
{
    // dismissMenu answers the menu with id 0, and chooseDefaultFromMenu answers with id 1, the
    // default preset's id.
    enum Action
    {
        previous,
        next,
        dismissMenu,
        chooseDefaultFromMenu,
        deleteSecondFile
    };

    struct Step
    {
        Action action;
        int expectedIndex;
        const char* expectedName;
    };

    struct Case
    {
        const char* description;
        int numFiles;
        std::vector<Step> steps;
    };

    // Stepping adds or subtracts one from the index and wraps modulo n + 1, where no selection
    // counts as -1. With three files, previous from -1 gives -2, which wraps to 2. With one file
    // it gives 0. With no files, stepping loads nothing and sets the index to -1. A file deleted
    // after listing still takes its index, but the sound stays.
    const Case cases[] = {
        { "three files: next from nothing selects the default preset", 3, { { next, 0, "Default Preset" } } },
        { "three files: previous from nothing selects the second file", 3, { { previous, 2, "B" } } },
        { "three files: next from the last file wraps to the default preset", 3, { { previous, 2, "B" }, { next, 3, "C" }, { next, 0, "Default Preset" } } },
        { "three files: previous from the default preset wraps to the last file", 3, { { next, 0, "Default Preset" }, { previous, 3, "C" } } },
        { "one file: previous from nothing selects the default preset", 1, { { previous, 0, "Default Preset" }, { previous, 1, "A" }, { next, 0, "Default Preset" } } },
        { "no files: previous and next do nothing, the menu still offers the default preset", 0, { { previous, -1, "Start" }, { next, -1, "Start" }, { chooseDefaultFromMenu, 0, "Default Preset" }, { next, -1, "Default Preset" } } },
        { "dismissing the menu forgets the selection", 3, { { previous, 2, "B" }, { dismissMenu, -1, "B" }, { next, 0, "Default Preset" } } },
        { "a file deleted after the list was built takes the index but loads nothing", 3, { { next, 0, "Default Preset" }, { next, 1, "A" }, { deleteSecondFile, 1, "A" }, { next, 2, "A" }, { next, 3, "C" } } },
    };

    const juce::StringArray names { "A", "B", "C" };
    const Settings fileSettings[] = { settingsA, settingsB, settingsC };

    // Names that are not among the files stand for the sound SetUp left, which is also the
    // captured default.
    auto settingsFor = [&] (const juce::String& name) {
        const auto file = names.indexOf (name);
        return file >= 0 ? fileSettings[file] : startSettings; // "Start" and "Default Preset"
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        // Each case starts from empty folders and a fresh library, so no files or selection carry
        // over from the case before.
        folders.shared.deleteRecursively();
        folders.user.deleteRecursively();

        for (int i = 0; i < c.numFiles; ++i)
            addPreset (folders.shared, names[i], fileSettings[i]);

        applySettings (processor, startSettings);
        processor.changeProgramName (0, "Start");
        openLibrary();
        ASSERT_EQ (library->getPresetFiles().size(), c.numFiles);
        ASSERT_EQ (library->getCurrentPresetIndex(), -1);

        int stepNumber = 0;

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE ("step " + std::to_string (++stepNumber));

            switch (step.action)
            {
                case previous: library->selectPreviousPreset(); break;
                case next: library->selectNextPreset(); break;
                // createPresetMenu rebuilds the list and so drops the selection to -1 before the
                // answer is handled. That is why dismissing forgets the selection.
                case dismissMenu: library->handlePresetMenuAnswer (library->createPresetMenu(), 0); break;
                case chooseDefaultFromMenu: library->handlePresetMenuAnswer (library->createPresetMenu(), 1); break;
                case deleteSecondFile: ASSERT_TRUE (library->getPresetFiles()[1].deleteFile()); break;
            }

            EXPECT_EQ (library->getCurrentPresetIndex(), step.expectedIndex);
            EXPECT_EQ (processor.getProgramName (0), step.expectedName);
            expectSettings (processor, settingsFor (step.expectedName));
        }
    }
}

TEST_F (PresetLibraryTest, SelectPresetWrapsAnyPositionIntoTheList)
{
    for (auto name : { "A", "B", "C" })
        addPreset (folders.shared, name, settingsA);

    openLibrary();

    // n = 3 files, so positions wrap modulo 4.
    const struct
    {
        // The wrap is a true modulo, never a negative index: -1 and -5 both give 3. The int
        // extremes must wrap as well. INT_MIN, -2147483648, is a multiple of 4 and gives 0.
        // INT_MAX, 2147483647, leaves 3.
        int position;
        int expectedIndex;
    } cases[] = {
        { 0, 0 },
        { 3, 3 },
        { 4, 0 },
        { 5, 1 },
        { -1, 3 },
        { -2, 2 },
        { -4, 0 },
        { -5, 3 },
        { 11, 3 },
        { std::numeric_limits<int>::min(), 0 },
        { std::numeric_limits<int>::max(), 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("position " + std::to_string (c.position));
        library->selectPreset (c.position);
        EXPECT_EQ (library->getCurrentPresetIndex(), c.expectedIndex);
    }
}

//==============================================================================
TEST_F (PresetLibraryTest, ListsSharedFilesFirstAndUserFilesOnlyUnderNewNames)
{
    const auto sharedCrunch = addPreset (folders.shared, "Crunch", settingsA);
    addPreset (folders.user, "Crunch", settingsB);                            // same name: hidden
    const auto userLowerCase = addPreset (folders.user, "crunch", settingsC); // differs in case: listed
    const auto userOwn = addPreset (folders.user, "Mine", settingsB);

    openLibrary();

    // Entries sort by full path ignoring case, and root/shared comes before root/user, so the
    // shared file leads.
    EXPECT_EQ (listedPaths(), (juce::StringArray { sharedCrunch.getFullPathName(),
                                                   userLowerCase.getFullPathName(),
                                                   userOwn.getFullPathName() }));

    library->selectPreset (1);
    EXPECT_EQ (processor.getProgramName (0), "Crunch");
    expectSettings (processor, settingsA); // the shared file, not the hidden user copy
}

TEST_F (PresetLibraryTest, ListsOnlyPresetFilesDirectlyInsideTheFolders)
{
    // A file is listed only if it is a regular file directly in either folder with the preset
    // extension in any case. A leading dot does not hide it. A second trailing extension, a nested
    // folder's contents and a directory named like a preset are all skipped.
    const auto plain = addPreset (folders.shared, "Plain", settingsA);
    const auto hidden = writeBytes (folders.shared.getChildFile (".Hidden.VrakPreset"), stateBlockFor (settingsA, "x"));
    const auto upperCase = writeBytes (folders.user.getChildFile ("Loud.VRAKPRESET"), stateBlockFor (settingsA, "x"));
    writeBytes (folders.shared.getChildFile ("notes.txt"), stateBlockFor (settingsA, "x"));
    writeBytes (folders.shared.getChildFile ("Plain.VrakPreset.bak"), stateBlockFor (settingsA, "x"));
    addPreset (folders.shared.getChildFile ("Nested"), "Deeper", settingsA);
    ASSERT_TRUE (folders.user.getChildFile ("Folder.VrakPreset").createDirectory());

    openLibrary();

    // Hidden comes before Plain because '.' sorts before letters in the case-ignoring path
    // comparison.
    EXPECT_EQ (listedPaths(), (juce::StringArray { hidden.getFullPathName(),
                                                   plain.getFullPathName(),
                                                   upperCase.getFullPathName() }));
}

TEST_F (PresetLibraryTest, SortsByFullPathIgnoringCaseSoTheFoldersStayGrouped)
{
    // The user folder's path sorts before the shared one's, so its files come first although the
    // shared folder is read first; inside each folder the names sort ignoring case.
    folders = { root.child ("Machine"), root.child ("home") };

    // The files are created out of order, so the listed order can come only from sorting.
    for (auto name : { "delta", "Bravo", "alpha" })
        addPreset (folders.shared, name, settingsA);

    for (auto name : { "Echo", "charlie" })
        addPreset (folders.user, name, settingsA);

    openLibrary();

    auto path = [] (const juce::File& folder, const char* name) { return folder.getChildFile (juce::String (name) + ".VrakPreset").getFullPathName(); };

    EXPECT_EQ (listedPaths(), (juce::StringArray { path (folders.user, "charlie"),
                                                   path (folders.user, "Echo"),
                                                   path (folders.shared, "alpha"),
                                                   path (folders.shared, "Bravo"),
                                                   path (folders.shared, "delta") }));
}

TEST_F (PresetLibraryTest, CreatesTheUserFolderAndSkipsAMissingSharedFolder)
{
    ASSERT_FALSE (folders.user.exists());
    ASSERT_FALSE (folders.shared.exists());

    openLibrary();

    EXPECT_TRUE (folders.user.isDirectory());
    EXPECT_FALSE (folders.shared.exists()); // only ever read
    EXPECT_TRUE (library->getPresetFiles().isEmpty());
}

//==============================================================================
TEST_F (PresetLibraryTest, SavingThenLoadingRestoresTheSixValues)
{
    addPreset (folders.shared, "Another", settingsA);
    openLibrary();

    applySettings (processor, settingsB);
    processor.changeProgramName (0, "Saved Sound");

    // The suggestion is the current program name made legal, inside the user folder.
    const auto target = library->getSuggestedSaveFile();
    EXPECT_EQ (target, folders.user.getChildFile ("Saved Sound.VrakPreset"));
    ASSERT_TRUE (library->savePreset (target));

    juce::MemoryBlock expected;
    processor.getStateInformation (expected);
    EXPECT_EQ (fileBytes (target), expected) << "the file holds exactly the state bytes";

    // The new file is not listed until the list is rebuilt: stepping still uses the old list.
    EXPECT_EQ (library->getPresetFiles().size(), 1);
    // Only one file is listed, so there are 2 positions: position 2 wraps to 0 and selects the
    // default preset.
    library->selectPreset (2);
    EXPECT_EQ (library->getCurrentPresetIndex(), 0);

    // The sound and name move away first, so the later checks pass only if the saved file really
    // loads.
    applySettings (processor, settingsC);
    processor.changeProgramName (0, "Something Else");

    library->rebuildPresetList();
    library->selectPreset (2);

    EXPECT_EQ (library->getCurrentPresetIndex(), 2);
    EXPECT_EQ (processor.getProgramName (0), "Saved Sound");
    expectSettings (processor, settingsB);
}

TEST_F (PresetLibraryTest, SaveSuggestsTheCurrentNameInsideTheUserFolderAndCreatesIt)
{
    // The library is built without openLibrary, so getSuggestedSaveFile alone must create the user
    // folder.
    library = std::make_unique<PresetLibrary> (processor, folders);
    ASSERT_FALSE (folders.user.exists());

    processor.changeProgramName (0, "../../outside/Crunch: v2");
    const auto suggested = library->getSuggestedSaveFile();

    EXPECT_TRUE (folders.user.isDirectory());
    EXPECT_EQ (suggested.getParentDirectory(), folders.user);
    // The leading ../../ is dropped, and the inner / and the : become '-'.
    EXPECT_EQ (suggested.getFileName(), "outside-Crunch- v2.VrakPreset");

    library->restoreDefaultPreset(); // nothing captured: only the index moves
    EXPECT_EQ (processor.getProgramName (0), "../../outside/Crunch: v2");
}

TEST_F (PresetLibraryTest, SavingReplacesAnExistingFileWholeAndRefusesImpossibleTargets)
{
    openLibrary();

    const auto target = folders.user.getChildFile ("Existing.VrakPreset");
    std::vector<char> longer (4000, 'x');
    // The old content is longer than any state block, so bytes left behind by a save that only
    // overwrote the front would show.
    writeBytes (target, longer.data(), longer.size());

    ASSERT_TRUE (library->savePreset (target));

    juce::MemoryBlock expected;
    processor.getStateInformation (expected);
    EXPECT_EQ (fileBytes (target), expected) << "no tail of the old, longer content remains";
    EXPECT_EQ (folders.user.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left behind";

    // A target in a missing folder fails without creating that folder. A directory and an empty
    // juce::File are refused too.
    EXPECT_FALSE (library->savePreset (root.child ("missing folder/x.VrakPreset")));
    EXPECT_FALSE (root.child ("missing folder").exists());
    EXPECT_FALSE (library->savePreset (folders.user));
    EXPECT_FALSE (library->savePreset ({}));
}

// A save that fails tells the user once, naming the file and the reason, and leaves the file that
// was there as it was, with nothing beside it. A save that works says nothing.
TEST_F (PresetLibraryTest, AFailedSaveTellsTheUserAndLeavesTheOldFileAlone)
{
    enum class Obstacle
    {
        none,
        readOnlyFile,
        readOnlyFolder,
        diskFillsUp
    };

    struct Case
    {
        const char* description;
        Obstacle obstacle;
        const char* reason; // nullptr: the system's own words
    };

    // Only the read-only file has fixed reason text. The other failures accept whatever the system
    // reports. The folder and disk cases run only off Windows, where RestrictedFileAccess sets
    // modes and limits.
    const Case cases[]
    {
        { "into a writable folder", Obstacle::none, nullptr },
            { "over a read-only file", Obstacle::readOnlyFile, "the file is read-only" },
#if ! JUCE_WINDOWS
            { "into a read-only folder", Obstacle::readOnlyFolder, nullptr },
            { "on a disk that fills up on the way", Obstacle::diskFillsUp, nullptr },
#endif
    };

    openLibrary();
    juce::MemoryBlock current;
    processor.getStateInformation (current);
    const auto oldBytes = stateBlockFor (settingsA, "Kept");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        // Each case gets its own folder, named by the obstacle's number, so counting the files
        // beside the target checks only that case.
        const auto folder = root.child ("case " + juce::String ((int) c.obstacle));
        const auto target = writeBytes (folder.getChildFile ("Kept.VrakPreset"), oldBytes.getData(), oldBytes.getSize());

        juce::StringArray messages;
        // Every failure message is collected, so the test can check that exactly one arrives.
        library->onSaveFailed = [&messages] (const juce::String& message) { messages.add (message); };
        auto saveAnswer = library->makeSaveAnswerHandler();

#if JUCE_WINDOWS
        if (c.obstacle == Obstacle::readOnlyFile)
            ASSERT_TRUE (target.setReadOnly (true));

        saveAnswer (target);
        (void) target.setReadOnly (false);
#else
        using namespace RestrictedFileAccess;

        // Open to whichever user saves, then closed as the case says.
        const auto folderMode = c.obstacle == Obstacle::readOnlyFolder ? 0555 : 0777;
        // 0777 and 0666 let any user write. 0555 removes write access from the folder, so nothing
        // can be created beside the target. 0444 removes it from the file.
        const auto fileMode = c.obstacle == Obstacle::readOnlyFile ? 0444 : 0666;
        ASSERT_TRUE (setMode (folder, (mode_t) folderMode) && setMode (target, (mode_t) fileMode));

        {
            // Root would bypass the modes, so the save runs inside this block with root privileges
            // dropped.
            WithoutRootPrivileges user;
            ASSERT_TRUE (user.isOk()) << "running as root without a way to drop it";

            std::optional<FileSizeLimit> limit;

            if (c.obstacle == Obstacle::diskFillsUp)
            {
                limit.emplace (100); // a state block is several hundred bytes
                ASSERT_TRUE (limit->isOk());
            }

            saveAnswer (target);
        }

        // So that the temporary folder can be deleted.
        ASSERT_TRUE (setMode (folder, 0755) && setMode (target, 0644));
#endif

        // This holds in every case: no temporary or partial file may remain next to the target.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing is left beside the file";

        if (c.obstacle == Obstacle::none)
        {
            EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
            EXPECT_EQ (fileBytes (target), current);
            continue;
        }

        EXPECT_EQ (fileBytes (target), oldBytes) << "the old file stays as it was";
        EXPECT_EQ (messages.size(), 1) << "the user is told once";

        if (messages.isEmpty())
            continue;

        const auto start = "Could not save " + target.getFullPathName() + ": ";
        EXPECT_TRUE (messages[0].startsWith (start)) << messages[0];

        // Whatever follows the fixed prefix is the reason, and it must not be blank.
        const auto reason = messages[0].substring (start.length());

        if (c.reason != nullptr)
        {
            EXPECT_EQ (reason, c.reason);
        }
        else
        {
            EXPECT_FALSE (reason.trim().isEmpty());
        }

        // The message is printed so the system's own wording shows in the test log.
        std::cout << c.description << ": " << messages[0] << std::endl;
    }
}

// A preset file written elsewhere may carry entries for the internal settings; a preset saved
// after loading it holds only the six published values.
TEST_F (PresetLibraryTest, APresetSavedAfterLoadingOneWithInternalSettingsHoldsOnlyTheSix)
{
    auto block = stateBlockFor (settingsB, "stored");
    // The slice skips the 8-byte header that copyXmlToBinary writes and leaves out its trailing
    // null, giving the XML text alone.
    auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    // Three ids that are not among the six published values are added to the state element.
    text = text.replace ("<state>", "<state><PARAM id=\"distortionLowpass\" value=\"500.0\"/>"
                                    "<PARAM id=\"weightOversampler\" value=\"5\"/><PARAM id=\"weightMix\" value=\"50.0\"/>");
    juce::MemoryBlock withInternal;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), withInternal);
    const auto received = writeBytes (root.child ("Downloads/Received.VrakPreset"), withInternal);

    openLibrary();
    ASSERT_TRUE (library->loadPresetFile (received));
    expectSettings (processor, settingsB);

    const auto target = folders.user.getChildFile ("Again.VrakPreset");
    ASSERT_TRUE (library->savePreset (target));

    const auto saved = fileBytes (target);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    // Six children means exactly the published values, so the loaded internal entries were not
    // carried into the save.
    EXPECT_EQ (xml->getChildByName ("state")->getNumChildElements(), 6);
    for (const auto* id : { "distortionLowpass", "weightOversampler", "weightMix" })
        EXPECT_EQ (xml->getChildByName ("state")->getChildByAttribute ("id", id), nullptr) << id;

    // The sound moves away first, so the saved file must bring settingsB back by itself.
    applySettings (processor, settingsC);
    ASSERT_TRUE (library->loadPresetFile (target));
    expectSettings (processor, settingsB);
}

//==============================================================================
TEST_F (PresetLibraryTest, DamagedOrOversizedFilesChangeNothingButTheIndex)
{
    const auto valid = stateBlockFor (settingsA, "stored");
    const auto limit = (size_t) PresetLibrary::maximumPresetFileBytes;

    // A valid block followed by padding: the processor would accept it if the file were read.
    auto padded = [&valid] (size_t totalSize) {
        juce::MemoryBlock block (valid);
        block.setSize (totalSize, true);
        return block;
    };

    auto truncated = [&valid] (size_t size) {
        return juce::MemoryBlock (valid.getData(), size);
    };

    // The valid block with Drive's value text replaced, as a damaged file may carry it.
    auto withDriveText = [&valid] (const juce::String& text) {
        auto xml = juce::AudioProcessor::getXmlFromBinary (valid.getData(), (int) valid.getSize());
        xml->getChildByName ("state")->getChildByAttribute ("id", "distortionInGain")->setAttribute ("value", text);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    };

    struct Case
    {
        const char* description;
        juce::MemoryBlock content;
        bool loads;
    };

    // Files up to maximumPresetFileBytes are read. One byte more is refused even though the padded
    // block starts validly. Drive text that is non-finite or empty, a block cut anywhere, and
    // foreign bytes are all refused and change nothing.
    const Case cases[] = {
        { "empty", {}, false },
        { "Drive reads nan", withDriveText ("nan"), false },
        { "Drive reads inf", withDriveText ("inf"), false },
        { "Drive reads nothing", withDriveText (""), false },
        { "only the header", truncated (8), false },
        { "truncated in the middle of the text", truncated (valid.getSize() / 2), false },
        { "truncated before the closing tag", truncated (valid.getSize() - 8), false },
        { "not a state at all", juce::MemoryBlock ("RIFF....WAVEfmt ", 16), false },
        { "one byte above the limit, valid at its start", padded (limit + 1), false },
        { "exactly at the limit, valid at its start", padded (limit), true },
        { "complete", valid, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        folders.shared.deleteRecursively();
        writeBytes (folders.shared.getChildFile ("Candidate.VrakPreset"), c.content);
        applySettings (processor, startSettings);
        processor.changeProgramName (0, "Start");
        openLibrary();

        // Selecting moves the index to 1 even when the file is refused.
        library->selectPreset (1);

        if (c.loads)
        {
            EXPECT_EQ (processor.getProgramName (0), "Candidate");
            expectSettings (processor, settingsA);
            EXPECT_EQ (library->getCurrentPresetIndex(), 1);
        }
        else
        {
            expectUnchangedBut (1);
        }

        // The load dialog's path applies the same rules and never moves the index.
        applySettings (processor, startSettings);
        processor.changeProgramName (0, "Start");
        // Rebuilding resets the index to -1, so the check below shows that loadPresetFile leaves
        // it there.
        library->rebuildPresetList();
        EXPECT_EQ (library->loadPresetFile (folders.shared.getChildFile ("Candidate.VrakPreset")), c.loads);

        if (! c.loads)
            expectUnchangedBut (-1);
    }
}

TEST_F (PresetLibraryTest, LoadsAFileFromAnywhereWithoutMovingTheIndex)
{
    addPreset (folders.shared, "Listed", settingsA);
    const auto mailed = addPreset (root.child ("Downloads"), "From A Friend", settingsC);

    openLibrary();
    // Index 1 is Listed, and loading a file from elsewhere must keep that index.
    library->selectPreset (1);

    EXPECT_TRUE (library->loadPresetFile (mailed));
    EXPECT_EQ (processor.getProgramName (0), "From A Friend");
    expectSettings (processor, settingsC);
    EXPECT_EQ (library->getCurrentPresetIndex(), 1);

    // A missing file returns false and keeps the name of the last load.
    EXPECT_FALSE (library->loadPresetFile (root.child ("Downloads/Gone.VrakPreset")));
    EXPECT_EQ (processor.getProgramName (0), "From A Friend");
}

//==============================================================================
TEST_F (PresetLibraryTest, TheDefaultPresetIsTheStateWhenTheEditorOpened)
{
    openLibrary();
    // The file is added after opening, so index 1 exists only after the list is rebuilt.
    addPreset (folders.user, "Other", settingsC);
    library->rebuildPresetList();

    library->selectPreset (1);
    expectSettings (processor, settingsC);

    // The default preset restores the state captured at opening, here startSettings, under the
    // fixed name Default Preset.
    library->restoreDefaultPreset();
    EXPECT_EQ (library->getCurrentPresetIndex(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default Preset");
    expectSettings (processor, startSettings);

    // Change the sound, close the editor and open it again: the default follows.
    applySettings (processor, settingsB);
    // Reopening captures the state again, so the default becomes settingsB, the sound at that
    // moment.
    library.reset();
    openLibrary();
    applySettings (processor, settingsA);

    library->restoreDefaultPreset();
    expectSettings (processor, settingsB);
}

//==============================================================================
TEST_F (PresetLibraryTest, MenuListsDefaultSeparatorFilesAndTheLoadDialog)
{
    addPreset (folders.shared, "Warm", settingsA);
    addPreset (folders.user, "Wide", settingsB);

    openLibrary();
    // This selection exists only to show that building the menu clears it.
    library->selectPreset (2);

    const auto menu = library->createPresetMenu();
    EXPECT_EQ (library->getCurrentPresetIndex(), -1) << "opening the menu rebuilds the list";

    using Kind = PresetMenuModel::ItemKind;
    // Id 0 means a dismissed menu, so real items start at 1. The separator carries 0. File k has
    // id k + 1, and the load item comes after the last file.
    ASSERT_EQ (menu.items.size(), 5u);

    const struct
    {
        Kind kind;
        int id;
        const char* text;
    } expected[] = {
        { Kind::defaultPreset, 1, "Default Preset" },
        { Kind::separator, 0, "" },
        { Kind::presetFile, 2, "Warm" },
        { Kind::presetFile, 3, "Wide" },
        { Kind::loadPresetDialog, 4, "Load Preset..." },
    };

    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        SCOPED_TRACE ("item " + std::to_string (i));
        EXPECT_EQ (menu.items[i].kind, expected[i].kind);
        EXPECT_EQ (menu.items[i].id, expected[i].id);
        EXPECT_EQ (menu.items[i].text, expected[i].text);
    }

    // Id 3 is the second file, which becomes index 2.
    EXPECT_EQ (library->handlePresetMenuAnswer (menu, 3), PresetLibrary::MenuAnswer::done);
    EXPECT_EQ (library->getCurrentPresetIndex(), 2);
    EXPECT_EQ (processor.getProgramName (0), "Wide");
    expectSettings (processor, settingsB);

    // The load item only tells the caller to open a dialog and leaves the index alone.
    EXPECT_EQ (library->handlePresetMenuAnswer (menu, 4), PresetLibrary::MenuAnswer::openLoadDialog);
    EXPECT_EQ (library->getCurrentPresetIndex(), 2);

    EXPECT_EQ (library->handlePresetMenuAnswer (menu, 1), PresetLibrary::MenuAnswer::done);
    EXPECT_EQ (library->getCurrentPresetIndex(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default Preset");

    // An id that matches no item is ignored and still reports done.
    EXPECT_EQ (library->handlePresetMenuAnswer (menu, 99), PresetLibrary::MenuAnswer::done);
    EXPECT_EQ (library->getCurrentPresetIndex(), 0);
}

TEST_F (PresetLibraryTest, AMenuAnswerFindsItsFileEvenIfTheListChangedMeanwhile)
{
    addPreset (folders.shared, "Beta", settingsB);
    addPreset (folders.shared, "Gamma", settingsC);

    openLibrary();
    const auto menu = library->createPresetMenu(); // id 2 is "Beta"

    addPreset (folders.shared, "Alpha", settingsA); // sorts before "Beta"
    library->rebuildPresetList();

    // The menu remembers files, not positions: id 2 still loads Beta, which now sits at index 2
    // because Alpha took index 1.
    library->handlePresetMenuAnswer (menu, 2);
    EXPECT_EQ (processor.getProgramName (0), "Beta");
    EXPECT_EQ (library->getCurrentPresetIndex(), 2);

    ASSERT_TRUE (folders.shared.getChildFile ("Gamma.VrakPreset").deleteFile());
    library->rebuildPresetList();
    library->handlePresetMenuAnswer (menu, 3); // "Gamma" is gone from the list
    EXPECT_EQ (processor.getProgramName (0), "Beta");
    // The rebuild cleared the selection, and the answer for a vanished file neither loads it nor
    // sets an index.
    EXPECT_EQ (library->getCurrentPresetIndex(), -1);
}

TEST_F (PresetLibraryTest, LateAnswersDoNothingOnceTheLibraryIsGone)
{
    addPreset (folders.shared, "Listed", settingsA);
    const auto elsewhere = addPreset (root.child ("Downloads"), "Mailed", settingsC);
    const auto saveTarget = folders.user.getChildFile ("Late.VrakPreset");

    openLibrary();
    // The handlers are made while the library lives and are called after it is gone. Each must
    // then do nothing, and the menu handler reports done even for the load item.
    auto menuAnswer = library->makeMenuAnswerHandler (library->createPresetMenu());
    auto loadAnswer = library->makeLoadAnswerHandler();
    auto saveAnswer = library->makeSaveAnswerHandler();

    library.reset(); // the editor closes while the menu and the dialogs are still open

    EXPECT_EQ (menuAnswer (2), PresetLibrary::MenuAnswer::done);
    EXPECT_EQ (menuAnswer (3), PresetLibrary::MenuAnswer::done) << "no load dialog for a closed editor";
    loadAnswer (elsewhere);
    saveAnswer (saveTarget);

    EXPECT_EQ (processor.getProgramName (0), "Start");
    expectSettings (processor, startSettings);
    EXPECT_FALSE (saveTarget.exists());
}

TEST_F (PresetLibraryTest, AnswerHandlersActWhileTheLibraryLives)
{
    addPreset (folders.shared, "Listed", settingsA);
    const auto elsewhere = addPreset (root.child ("Downloads"), "Mailed", settingsC);

    openLibrary();
    auto menuAnswer = library->makeMenuAnswerHandler (library->createPresetMenu());

    EXPECT_EQ (menuAnswer (0), PresetLibrary::MenuAnswer::done); // dismissed
    EXPECT_EQ (processor.getProgramName (0), "Start");

    EXPECT_EQ (menuAnswer (2), PresetLibrary::MenuAnswer::done);
    EXPECT_EQ (processor.getProgramName (0), "Listed");
    EXPECT_EQ (menuAnswer (3), PresetLibrary::MenuAnswer::openLoadDialog);

    library->makeLoadAnswerHandler() (juce::File()); // dialog cancelled
    EXPECT_EQ (processor.getProgramName (0), "Listed");

    library->makeLoadAnswerHandler() (elsewhere);
    EXPECT_EQ (processor.getProgramName (0), "Mailed");
    expectSettings (processor, settingsC);

    // The save answer takes the state at the moment of the answer and completes a bare name.
    auto saveAnswer = library->makeSaveAnswerHandler();
    applySettings (processor, settingsB);
    saveAnswer (folders.user.getChildFile ("No Extension"));

    juce::MemoryBlock expected;
    processor.getStateInformation (expected);
    // A bare name gains the preset extension, so no file without an extension is written.
    EXPECT_FALSE (folders.user.getChildFile ("No Extension").exists());
    EXPECT_EQ (fileBytes (folders.user.getChildFile ("No Extension.VrakPreset")), expected);

    saveAnswer (folders.user.getChildFile ("Other.extension"));
    EXPECT_TRUE (folders.user.getChildFile ("Other.extension").existsAsFile()) << "a chosen extension is kept";
}
