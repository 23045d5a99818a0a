#include "EditorTestSupport.h"

#include <gtest/gtest.h>

// What a screen reader gets from the controls, read through each control's accessibility handler
// as the platform's accessibility layer reads it. The framework hands out handlers only for
// components in a window on the desktop, so these tests need a display (ctest runs them under
// Xvfb).
namespace
{
    struct EditorOnDesktop
    {
        EditorOnDesktop()
        {
            editor.editor->addToDesktop (0);
            editor.editor->setVisible (true);
        }

        ~EditorOnDesktop()
        {
            editor.editor->removeFromDesktop();
        }

        VrakEditorContent& content() { return editor.content(); }
        VrakAudioProcessor& processor() { return editor.processor; }

        editortest::OpenEditor editor;
    };

    juce::AccessibilityHandler& handlerOf (juce::Component& component)
    {
        auto* handler = component.getAccessibilityHandler();
        EXPECT_NE (handler, nullptr) << component.getTitle();
        return *handler;
    }
}

TEST (Accessibility, KnobsAndTheSliderReadTheirNameAndValueWithItsUnit)
{
    EditorOnDesktop open;
    auto& controls = open.content().multiBandControls;
    auto& p = open.processor().multiBandParameters;

    struct Case
    {
        juce::Slider& slider;
        juce::AudioParameterFloat& parameter;
        float value;
        const char* title;
        const char* valueText;
    };

    const Case cases[] {
        { controls.driveKnob.slider, *p.distortionInGain, 20.0f, "Drive", "20.00 dB" },
        { controls.mixKnob.slider, *p.distortionMix, 80.0f, "Mix", "80.00 %" },
        { controls.biteKnob.slider, *p.biteMix, 25.0f, "Bite", "25.00 %" },
        { controls.stereoKnob.slider, *p.stereoMix, 12.5f, "Stereo", "12.50 %" },
        { open.content().weightControls.weightKnob.slider, *open.processor().weightParameters.weightInGain, 6.0f, "Weight", "6.00 dB" },
        // The Sub Clean slider speaks the crossover frequency its three steps select.
        { controls.subCleanSlider.slider, *p.multiBandFreq, 0.0f, "Sub Clean", "80 Hz" },
        { controls.subCleanSlider.slider, *p.multiBandFreq, 1.0f, "Sub Clean", "120 Hz" },
        { controls.subCleanSlider.slider, *p.multiBandFreq, 2.0f, "Sub Clean", "160 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title + std::string (" = ") + c.valueText);
        c.parameter.setValueNotifyingHost (c.parameter.convertTo0to1 (c.value));
        editortest::pumpMessagesUntil ([&] { return std::abs (c.slider.getValue() - (double) c.value) < 1.0e-4; });

        auto& handler = handlerOf (c.slider);
        EXPECT_EQ (handler.getRole(), juce::AccessibilityRole::slider);
        EXPECT_EQ (handler.getTitle(), c.title);
        ASSERT_NE (handler.getValueInterface(), nullptr);
        EXPECT_EQ (handler.getValueInterface()->getCurrentValueAsString(), c.valueText);
    }
}

TEST (Accessibility, AValueTypedThroughTheScreenReaderReachesTheParameter)
{
    EditorOnDesktop open;
    auto& controls = open.content().multiBandControls;
    auto& p = open.processor().multiBandParameters;

    handlerOf (controls.driveKnob.slider).getValueInterface()->setValueAsString ("30 dB");
    EXPECT_NEAR (p.distortionInGain->get(), 30.0f, 1.0e-4f);

    handlerOf (controls.subCleanSlider.slider).getValueInterface()->setValueAsString ("160 Hz");
    EXPECT_EQ (p.multiBandFreq->get(), 2.0f);

    // Not one of the three frequencies: the slider stays where it is.
    handlerOf (controls.subCleanSlider.slider).getValueInterface()->setValueAsString ("100 Hz");
    EXPECT_EQ (p.multiBandFreq->get(), 2.0f);
}

TEST (Accessibility, PresetBarButtonsAreTitledButtonsThatPressAsAClickDoes)
{
    EditorOnDesktop open;
    const char* const titles[] { "Previous preset", "Next preset", "Preset menu", "Save preset" };

    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE (titles[kind]);
        auto& button = open.content().presetBarButtons[kind];
        int clicks = 0;
        button.onClick = [&clicks] { ++clicks; };

        auto& handler = handlerOf (button);
        EXPECT_EQ (handler.getRole(), juce::AccessibilityRole::button);
        EXPECT_EQ (handler.getTitle(), titles[kind]);
        EXPECT_TRUE (handler.getActions().invoke (juce::AccessibilityActionType::press));
        EXPECT_EQ (clicks, 1);
    }
}

TEST (Accessibility, DrawnNamesAreLeftOutAndThePresetNameIsRead)
{
    EditorOnDesktop open;
    auto& content = open.content();

    // The knobs' and the slider's drawn names would only repeat the controls' titles.
    for (auto* label : { &content.multiBandControls.driveKnob.label, &content.multiBandControls.subCleanSlider.lowLabel,
                         &content.weightControls.weightKnob.label })
        EXPECT_EQ (label->getAccessibilityHandler(), nullptr) << label->getText();

    open.processor().changeProgramName (0, "Heavy Weight");
    EXPECT_EQ (handlerOf (content.presetNameLabel).getTitle(), "Heavy Weight");
}

// A repaint must leave the preset name's handler in place: a screen reader resting on the name
// would otherwise lose it at every repaint (a handler made anew does not have the focus, even
// where it reuses the old one's address).
TEST (Accessibility, ThePresetNameKeepsItsHandlerAndFocusThroughRepaints)
{
    EditorOnDesktop open;
    auto& label = open.content().presetNameLabel;
    auto* handler = label.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    handler->grabFocus();
    ASSERT_TRUE (handler->hasFocus (false));

    juce::Image window (juce::Image::ARGB, 600, 800, true);
    for (int repaint = 0; repaint < 3; ++repaint)
    {
        juce::Graphics g (window);
        open.editor.editor->paintEntireComponent (g, true);
    }

    EXPECT_EQ (label.getAccessibilityHandler(), handler);
    ASSERT_NE (label.getAccessibilityHandler(), nullptr);
    EXPECT_TRUE (label.getAccessibilityHandler()->hasFocus (false));
}

// A preset that could not be saved is told in a message box over the editor, one a screen reader
// reads as an alert: its title and one line naming the file and the reason.
TEST (Accessibility, AFailedSaveIsToldInAMessageBox)
{
    EditorOnDesktop open;
    const auto target = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("vrak-missing-folder-", "", false)
                            .getChildFile ("Lost.VrakPreset");

    open.content().presetLibrary.makeSaveAnswerHandler() (target);

    const auto findMessageBox = []() -> juce::AlertWindow* {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
                return alert;

        return nullptr;
    };

    ASSERT_TRUE (editortest::pumpMessagesUntil ([&] { return findMessageBox() != nullptr; }));
    auto* alert = findMessageBox();
    EXPECT_TRUE (alert->isShowing());
    EXPECT_FALSE (target.getParentDirectory().exists());

    // The framework reads the box as its title followed by its message.
    auto& handler = handlerOf (*alert);
    const auto read = handler.getDescription();
    EXPECT_EQ (handler.getRole(), juce::AccessibilityRole::dialogWindow);
    EXPECT_TRUE (read.startsWith ("Preset not saved. Could not save " + target.getFullPathName() + ": ")) << read;
    EXPECT_GT (read.length(), read.lastIndexOf (": ") + 2) << "a reason follows";

    alert->exitModalState (0);
    EXPECT_TRUE (editortest::pumpMessagesUntil ([&] { return findMessageBox() == nullptr; }));
}
