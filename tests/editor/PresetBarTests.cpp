/*
 * Drives the preset bar of VrakEditorContent against temporary preset folders. Each preset file is
 * the saved state of a separate processor set to known values, and the helpers write and read
 * those values through six parameters in real units. The tests press the previous and next
 * buttons, build the preset menu and call its answer callback, and rename the program from the
 * host side. Each check covers the shown name, the program name, the library's current index and
 * the parameter values together. Index -1 means nothing chosen yet, 0 is the default preset, and
 * files follow from 1.
 */
#include "EditorTestSupport.h"

#include "presets/PresetFileNames.h"
#include "processor/VrakAudioProcessor.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Stereo %, Drive dB, Bite %, Mix %, Sub Clean step, Weight dB.
    using Values = std::array<float, 6>;

    // The order matches the Values layout, so index i of any Values array always refers to the
    // same parameter.
    std::array<juce::AudioParameterFloat*, 6> parametersOf (VrakProcessor& p)
    {
        auto& m = p.multiBandParameters;
        return { m.stereoMix, m.distortionInGain, m.biteMix, m.distortionMix, m.multiBandFreq,
                 p.weightParameters.weightInGain };
    }

    void setValues (VrakProcessor& p, const Values& values)
    {
        const auto parameters = parametersOf (p);

        // setValueNotifyingHost takes a normalised 0..1 value, so each real value, such as 24 dB
        // of Drive, is first converted to its position within that parameter's range.
        for (size_t i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (parameters[i]->convertTo0to1 (values[i]));
    }

    Values valuesOf (VrakProcessor& p)
    {
        Values values {};
        const auto parameters = parametersOf (p);

        // get returns the value in real units, the same units the Values arrays use.
        for (size_t i = 0; i < parameters.size(); ++i)
            values[i] = parameters[i]->get();

        return values;
    }

    void expectValues (VrakProcessor& p, const Values& expected)
    {
        const auto actual = valuesOf (p);

        // The 1e-4 slack absorbs rounding from the trip through the normalised range.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << "value " << i;
    }

    // openValues differs from each of the three presets, so a load of the default preset can be
    // told apart from any file.
    const Values openValues { 12.5f, 24.0f, 30.0f, 75.0f, 2.0f, 6.0f };
    const Values valuesA { 5.0f, 10.0f, 0.0f, 50.0f, 0.0f, 2.0f };
    const Values valuesB { 20.0f, 30.0f, 10.0f, 90.0f, 1.0f, 12.0f };
    const Values valuesC { 50.0f, 40.0f, 50.0f, 100.0f, 2.0f, 20.0f };

    // An editor content whose preset folders are temporary: "Airy" and "Crushed" in the shared
    // folder, "Bright" in the user folder. The processor is away from its defaults when the
    // content opens, so the default preset is recognisable.
    class PresetBarTest : public ::testing::Test
    {
    protected:
        // Declaration order matters here: root exists before folders uses it, and content,
        // declared last, is destroyed before the processor it was built with.
        TemporaryFolder root;
        PresetFolders folders { root.child ("shared"), root.child ("user") };
        VrakAudioProcessor processor;
        std::unique_ptr<VrakEditorContent> content;

        void SetUp() override
        {
            // The files are written before the content is built, so its first listing finds all
            // three.
            addPreset (folders.shared, "Airy", valuesA);
            addPreset (folders.user, "Bright", valuesB);
            addPreset (folders.shared, "Crushed", valuesC);

            // The values and name are set before the content exists, so the state it captures as
            // the default is this one, not the processor's fresh defaults.
            setValues (processor, openValues);
            processor.changeProgramName (0, "Opened");
            content = std::make_unique<VrakEditorContent> (processor, folders);
            content->setBounds (0, 0, 600, 800);
        }

        void TearDown() override
        {
            // Releases the content while the processor and temporary folders it was built with
            // still exist.
            content.reset();
        }

        // A preset file holding the state of a processor with these values.
        void addPreset (const juce::File& folder, const juce::String& name, const Values& values)
        {
            // Uses a separate processor, so writing a preset leaves the one under test untouched.
            VrakAudioProcessor author;
            setValues (author, values);
            // The tests never see this stored name: after a load, the name shown and the program
            // name are the file name, such as "Airy", not "stored Airy".
            author.changeProgramName (0, "stored " + name);

            juce::MemoryBlock state;
            author.getStateInformation (state);

            (void) folder.createDirectory();
            // The folder may already exist from an earlier preset, so only the write is checked.
            // An ASSERT in this void helper ends just the helper, but its failure still fails the
            // test.
            ASSERT_TRUE (folder.getChildFile (name + PresetFileNames::extension).replaceWithData (state.getData(), state.getSize()));
        }

        void press (int buttonKind)
        {
            // Index 0 is previous and 1 is next; a mouseDown on its own is enough to make the
            // button step.
            auto& button = content->presetBarButtons[buttonKind];
            button.mouseDown (editortest::mouseEventFor (button));
        }

        juce::String shownName() const { return content->presetNameLabel.getText(); }
    };

    struct Step
    {
        int buttonKind; // 0 previous, 1 next
        const char* expectedName;
        const Values* expectedValues;
        int expectedIndex;
    };

    void runSteps (VrakAudioProcessor& processor, VrakEditorContent& content,
                   const std::function<void (int)>& press, std::initializer_list<Step> steps)
    {
        int number = 0;

        for (const auto& step : steps)
        {
            // Each step is labelled with its number and direction, so a failure names the step it
            // came from.
            SCOPED_TRACE ("step " + std::to_string (++number) + (step.buttonKind == 0 ? " (previous)" : " (next)"));
            press (step.buttonKind);
            // The label, program name, index and values are checked together, so a load that
            // updates only some of them fails.
            EXPECT_EQ (content.presetNameLabel.getText(), step.expectedName);
            EXPECT_EQ (processor.getProgramName (0), step.expectedName);
            EXPECT_EQ (content.presetLibrary.getCurrentPresetIndex(), step.expectedIndex);
            expectValues (processor, *step.expectedValues);
        }
    }
}

TEST_F (PresetBarTest, OpeningCapturesTheDefaultAndListsBothFoldersSorted)
{
    // The shared folder's files come first in name order, followed by the user folder's file.
    const auto& files = content->presetLibrary.getPresetFiles();
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (files[0], folders.shared.getChildFile ("Airy.VrakPreset"));
    EXPECT_EQ (files[1], folders.shared.getChildFile ("Crushed.VrakPreset"));
    EXPECT_EQ (files[2], folders.user.getChildFile ("Bright.VrakPreset"));
    // No preset is chosen when the window opens.
    EXPECT_EQ (content->presetLibrary.getCurrentPresetIndex(), -1);

    juce::MemoryBlock opened;
    processor.getStateInformation (opened);
    // The default state must match, byte for byte, what the processor saves at opening.
    EXPECT_EQ (content->presetLibrary.getDefaultState(), opened);
    // The label shows the program name that was set before the content opened.
    EXPECT_EQ (shownName(), "Opened");
}

TEST_F (PresetBarTest, NextAndPreviousStepThroughTheFilesAndWrap)
{
    auto pressButton = [this] (int kind) { press (kind); };

    // From -1 the first next selects index 0, the default preset. The files take indices 1 to 3 in
    // listing order, next from 3 wraps back to 0, and previous from 0 wraps to 3.
    runSteps (processor, *content, pressButton, {
                                                    { 1, "Default Preset", &openValues, 0 },
                                                    { 1, "Airy", &valuesA, 1 },
                                                    { 1, "Crushed", &valuesC, 2 },
                                                    { 1, "Bright", &valuesB, 3 },
                                                    { 1, "Default Preset", &openValues, 0 },
                                                    { 0, "Bright", &valuesB, 3 },
                                                    { 0, "Crushed", &valuesC, 2 },
                                                });
}

TEST_F (PresetBarTest, PreviousFromAFreshWindowSelectsTheSecondToLastFile)
{
    auto pressButton = [this] (int kind) { press (kind); };

    // From -1, previous lands on index 2 rather than the last entry, index 3, then steps down to
    // 0.
    runSteps (processor, *content, pressButton, {
                                                    { 0, "Crushed", &valuesC, 2 },
                                                    { 0, "Airy", &valuesA, 1 },
                                                    { 0, "Default Preset", &openValues, 0 },
                                                });
}

TEST_F (PresetBarTest, TheMenuOffersWhatTheFoldersHoldAndActsOnItsAnswer)
{
    // This file is added after the content opened, yet it appears in the menu, after "Bright" in
    // the user folder, so the menu reflects the folders as they are when it is built.
    addPreset (folders.user, "Dusty", valuesA);

    auto model = content->presetLibrary.createPresetMenu();
    auto menu = content->createPresetPopupMenu (model);

    struct Expected
    {
        int id;
        const char* text;
        bool separator;
    };
    // Each item id is the list index plus one: 1 for the default, 2 to 5 for the files and 6 for
    // loading from a file. The separator has id 0.
    const std::vector<Expected> expected {
        { 1, "Default Preset", false }, { 0, "", true }, { 2, "Airy", false }, { 3, "Crushed", false }, { 4, "Bright", false }, { 5, "Dusty", false }, { 6, "Load Preset...", false }
    };

    juce::PopupMenu::MenuItemIterator items (menu);
    size_t position = 0;

    while (items.next())
    {
        const auto& item = items.getItem();
        ASSERT_LT (position, expected.size());
        SCOPED_TRACE ("item " + std::to_string (position));
        EXPECT_EQ (item.isSeparator, expected[position].separator);
        EXPECT_EQ (item.itemID, expected[position].id);
        EXPECT_EQ (item.text, expected[position].text);
        EXPECT_TRUE (item.isEnabled);
        // No item is ticked while the current index is still -1.
        EXPECT_FALSE (item.isTicked);
        ++position;
    }

    EXPECT_EQ (position, expected.size());
    EXPECT_EQ (content->presetLibrary.getCurrentPresetIndex(), -1);

    // Choosing "Bright" loads it; then the default preset item restores the opening state.
    auto answer = content->makePresetMenuCallback (model);
    // Id 4 is "Bright", which sits at index 3.
    answer (4);
    EXPECT_EQ (shownName(), "Bright");
    expectValues (processor, valuesB);
    EXPECT_EQ (content->presetLibrary.getCurrentPresetIndex(), 3);

    answer (1);
    EXPECT_EQ (shownName(), "Default Preset");
    expectValues (processor, openValues);

    // A dismissed menu changes nothing.
    answer (0);
    EXPECT_EQ (shownName(), "Default Preset");
    // The index stays at 0, where the default preset item put it.
    EXPECT_EQ (content->presetLibrary.getCurrentPresetIndex(), 0);
}

TEST_F (PresetBarTest, AMenuAnswerAfterTheWindowClosedDoesNothing)
{
    auto model = content->presetLibrary.createPresetMenu();
    auto answer = content->makePresetMenuCallback (model);
    // The last item is the load-from-file entry, and its id is read from the model rather than
    // written out.
    const auto loadDialogId = model.items.back().id;

    content.reset();
    // The condition never holds, so pending messages keep running until the limit of 5. Anything
    // posted around the content's destruction is therefore processed before the answers arrive.
    editortest::pumpMessagesUntil ([] { return false; }, 5);

    // Covers the default, two files and the load entry, each answered after the window is gone;
    // none may change the processor's name or values.
    for (const auto itemId : { 1, 2, 4, loadDialogId })
    {
        SCOPED_TRACE ("item " + std::to_string (itemId));
        answer (itemId);
        EXPECT_EQ (processor.getProgramName (0), "Opened");
        expectValues (processor, openValues);
    }
}

TEST_F (PresetBarTest, AHostRenameShowsInTheLabelAtOnce)
{
    // Two next presses from -1 select the default preset (0), then "Airy" (1).
    press (1);
    press (1);
    ASSERT_EQ (shownName(), "Airy");

    processor.changeProgramName (0, "Renamed By Host");
    // Checked before any messages are pumped, so the label must follow the rename synchronously.
    EXPECT_EQ (shownName(), "Renamed By Host");

    // And it stays once the pending change messages have run.
    editortest::pumpMessagesUntil ([] { return false; }, 5);
    EXPECT_EQ (shownName(), "Renamed By Host");

    // Stepping on continues from the position the rename did not change.
    press (1);
    // Next from index 1 gives index 2, "Crushed".
    EXPECT_EQ (shownName(), "Crushed");
}
