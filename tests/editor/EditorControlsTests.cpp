/*
 * Tests that the editor's controls and their parameters follow each other both ways, that the
 * labels show the right names, and that each control sits at its design bounds, takes the clicks
 * drawn over it at several window sizes and is stacked in its set order. Each test builds a fresh
 * processor and editor through OpenEditor. A host change made off the message thread reaches its
 * slider only once pumpMessagesUntil has run the queued messages. setFromHost sends plain values
 * as a host would, and expectFrequencyColours checks which of the three Sub Clean labels is lit.
 */
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using editortest::OpenEditor;

namespace
{
    // The lit and unlit label colours: white at alpha 0xf2 and white at alpha 0x80.
    const juce::Colour bright (0xf2ffffff), dim (0x80ffffff);

    void setFromHost (juce::RangedAudioParameter& parameter, float value)
    {
        // setValueNotifyingHost takes a value in 0..1, so the plain value is mapped first; on a
        // 0..2 range, 2 becomes 1.0 and 1 becomes 0.5.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    void expectFrequencyColours (VrakEditorContent::AttachedHorizontalSlider& s, int lit)
    {
        // Index `lit` (0 low, 1 mid, 2 high) must be bright and the other two dim, so exactly one
        // label is lit.
        const juce::Label* labels[] = { &s.lowLabel, &s.midLabel, &s.highLabel };
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE (labels[i]->getText());
            EXPECT_EQ (labels[i]->findColour (juce::Label::textColourId).getARGB(),
                       (i == lit ? bright : dim).getARGB());
        }
    }
}

TEST (EditorControls, SubCleanLabelsLightTheSelectedFrequency)
{
    OpenEditor open;
    auto& subClean = open.content().multiBandControls.subCleanSlider;
    auto& parameter = *open.processor.multiBandParameters.multiBandFreq;

    SCOPED_TRACE ("default position 1: 120hz");
    expectFrequencyColours (subClean, 1);

    for (int position : { 0, 2, 1, 0 })
    {
        SCOPED_TRACE ("from the slider: " + juce::String (position));
        // sendNotificationSync runs the slider's listeners before setValue returns, so the
        // parameter and colours can be checked without pumping messages.
        subClean.slider.setValue (position, juce::sendNotificationSync);
        expectFrequencyColours (subClean, position);
        EXPECT_FLOAT_EQ (parameter.get(), (float) position);
    }

    for (int position : { 2, 1, 0, 2 })
    {
        SCOPED_TRACE ("from the host on the message thread: " + juce::String (position));
        // On the message thread the slider is already at the new value when setValueNotifyingHost
        // returns; no messages are pumped before the check.
        setFromHost (parameter, (float) position);
        EXPECT_DOUBLE_EQ (subClean.slider.getValue(), position);
        expectFrequencyColours (subClean, position);
    }

    for (int position : { 0, 1 })
    {
        SCOPED_TRACE ("from the host on another thread: " + juce::String (position));
        std::thread host ([&] { setFromHost (parameter, (float) position); });
        // Joining first makes sure the change has been made before the pump waits for the slider
        // to follow it.
        host.join();
        EXPECT_TRUE (editortest::pumpMessagesUntil ([&] { return (int) subClean.slider.getValue() == position; }));
        expectFrequencyColours (subClean, position);
    }

    SCOPED_TRACE ("a position outside 0..2 leaves the colours");
    // The last loop left position 1 lit, so an out-of-range position must leave the mid label
    // bright.
    subClean.updateFrequencyLabels (3);
    expectFrequencyColours (subClean, 1);
}

TEST (EditorControls, HostChangesFromTheAudioThreadMoveTheirKnobs)
{
    OpenEditor open;
    auto& controls = open.content().multiBandControls;
    auto& m = open.processor.multiBandParameters;
    auto& w = open.processor.weightParameters;

    struct Case
    {
        const char* name;
        juce::RangedAudioParameter& parameter;
        juce::Slider& slider;
        float value;
    };

    Case cases[] = {
        { "Bite", *m.biteMix, controls.biteKnob.slider, 37.0f },
        { "Stereo", *m.stereoMix, controls.stereoKnob.slider, 12.0f },
        { "Mix", *m.distortionMix, controls.mixKnob.slider, 25.0f },
        { "Drive", *m.distortionInGain, controls.driveKnob.slider, 31.0f },
        { "Weight", *w.weightInGain, open.content().weightControls.weightKnob.slider, 8.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // If the slider already held the target value, the wait below would pass without proving
        // that anything moved.
        ASSERT_NE (c.slider.getValue(), c.value);

        // The attachment hands the change over to the message thread asynchronously.
        std::thread audio ([&] { setFromHost (c.parameter, c.value); });
        audio.join();

        // Exact equality holds because every target is a whole number that float and double both
        // represent exactly; the pump returns as soon as it holds.
        EXPECT_TRUE (editortest::pumpMessagesUntil ([&] { return c.slider.getValue() == (double) c.value; }));
        EXPECT_DOUBLE_EQ (c.slider.getValue(), c.value);
        // The slider's range must be the parameter's range, or the same knob angle would mean a
        // different value.
        EXPECT_DOUBLE_EQ (c.slider.getMinimum(), c.parameter.getNormalisableRange().start);
        EXPECT_DOUBLE_EQ (c.slider.getMaximum(), c.parameter.getNormalisableRange().end);
    }
}

TEST (EditorControls, TurningAKnobSetsItsParameter)
{
    OpenEditor open;
    auto& knob = open.content().multiBandControls.driveKnob;
    knob.slider.setValue (20.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (open.processor.multiBandParameters.distortionInGain->get(), 20.0f);
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST (EditorControls, LabelsShowTheParameterNamesAndThePresetName)
{
    OpenEditor open;
    auto& content = open.content();
    auto& controls = content.multiBandControls;

    EXPECT_EQ (controls.mixKnob.label.getText(), "Mix");
    EXPECT_EQ (controls.biteKnob.label.getText(), "Bite");
    EXPECT_EQ (controls.stereoKnob.label.getText(), "Stereo");
    EXPECT_EQ (controls.driveKnob.label.getText(), "Drive");
    EXPECT_EQ (content.weightControls.weightKnob.label.getText(), "Weight");
    EXPECT_EQ (controls.subCleanSlider.nameLabel.getText(), "Sub Clean");
    EXPECT_EQ (controls.subCleanSlider.lowLabel.getText(), "80hz");
    EXPECT_EQ (controls.subCleanSlider.midLabel.getText(), "120hz");
    EXPECT_EQ (controls.subCleanSlider.highLabel.getText(), "160hz");

    EXPECT_EQ (content.presetNameLabel.getText(), "Default Preset");
    EXPECT_EQ (content.presetNameLabel.getBounds(), juce::Rectangle<int> (54, 1, 128, 32));

    // The processor and the label share one value: a host's rename shows at once, and the
    // label's text is the processor's program name.
    open.processor.changeProgramName (0, "Crushed Bass");
    EXPECT_EQ (content.presetNameLabel.getText(), "Crushed Bass");
    // Even with no notification sent, setting the label's text changes the processor's program
    // name.
    content.presetNameLabel.setText ("Loaded From File", juce::dontSendNotification);
    EXPECT_EQ (open.processor.getProgramName (0), "Loaded From File");
}

TEST (EditorControls, ANewWindowShowsTheNameTheProcessorKept)
{
    VrakAudioProcessor processor;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        // The name is changed while an editor exists; leaving the scope destroys that editor, and
        // the name must still be in the processor.
        processor.changeProgramName (0, "Kept Name");
    }
    EXPECT_EQ (processor.getProgramName (0), "Kept Name");

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // createEditorIfNeeded returns the base editor type, so the cast is needed to reach the
    // content.
    auto& content = dynamic_cast<VrakEditor&> (*editor).content;
    EXPECT_EQ (content.presetNameLabel.getText(), "Kept Name");
    // The new window's label keeps following the processor after it opens.
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (content.presetNameLabel.getText(), "Renamed");
}

TEST (EditorControls, LayoutPlacesEveryControlAtItsDesignBounds)
{
    OpenEditor open;
    auto& content = open.content();
    auto& controls = content.multiBandControls;
    auto& subClean = controls.subCleanSlider;

    struct Case
    {
        const char* name;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };

    // Rectangles are x, y, width, height in design coordinates. The three frequency labels share
    // one rectangle, and both groups share the strip along the bottom.
    const Case cases[] = {
        { "Mix knob", controls.mixKnob, { 53, 307, 204, 388 } },
        { "Bite knob", controls.biteKnob, { 282, 279, 108, 217 } },
        { "Stereo knob", controls.stereoKnob, { 432, 279, 108, 217 } },
        { "Drive knob", controls.driveKnob, { 282, 442, 108, 217 } },
        { "Weight knob", content.weightControls.weightKnob, { 432, 442, 108, 217 } },
        { "Sub Clean name", subClean.nameLabel, { 195, 600, 204, 38 } },
        { "Sub Clean slider", subClean.slider, { 195, 638, 204, 38 } },
        { "80hz", subClean.lowLabel, { 195, 676, 204, 57 } },
        { "120hz", subClean.midLabel, { 195, 676, 204, 57 } },
        { "160hz", subClean.highLabel, { 195, 676, 204, 57 } },
        { "groups", controls, { 0, 745, 600, 55 } },
        { "weight group", content.weightControls, { 0, 745, 600, 55 } },
        { "previous", content.presetBarButtons[0], { 20, 4, 28, 32 } },
        { "next", content.presetBarButtons[1], { 204, 4, 28, 32 } },
        { "menu", content.presetBarButtons[2], { 176, 4, 28, 32 } },
        { "save", content.presetBarButtons[3], { 232, 4, 28, 32 } },
        { "info button", content.infoButton, { 570, 770, 22, 22 } },
        { "info popup", content.infoPopup, { 350, 700, 220, 65 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
    }
}

// Where the user sees a control is where a click reaches it, at every window size: the
// centre of each knob's picture, of the slider, of the preset bar's buttons and name, and of the
// info button (design coordinates, scaled with the window). The title takes no click.
TEST (EditorControls, AClickOnWhatTheUserSeesReachesThatControl)
{
    for (int width : { 600, 900, 1200 })
    {
        SCOPED_TRACE ("window " + juce::String (width) + " wide");
        OpenEditor open;
        open.editor->setVisible (true); // as the host shows it; hit-testing skips hidden windows
        // The window keeps a 3:4 shape: 600x800, 900x1200 and 1200x1600.
        open.editor->setSize (width, width * 4 / 3);
        // Design points scale with the window width; at width 1200 the scale is 2, so the Bite
        // knob's centre (336, 333) is tested at (672, 666).
        const auto scale = (float) width / 600.0f;
        auto& content = open.content();
        auto& controls = content.multiBandControls;

        struct Case
        {
            const char* name;
            juce::Point<float> seenAt;
            juce::Component& control;
        };

        // The title's point has no child under it, so the click must land on the content component
        // itself.
        const Case cases[] = {
            { "Mix knob", { 155, 409 }, controls.mixKnob.slider },
            { "Bite knob", { 336, 333 }, controls.biteKnob.slider },
            { "Stereo knob", { 486, 333 }, controls.stereoKnob.slider },
            { "Drive knob", { 336, 496 }, controls.driveKnob.slider },
            { "Weight knob", { 486, 496 }, content.weightControls.weightKnob.slider },
            { "Sub Clean slider", { 297, 657 }, controls.subCleanSlider.slider },
            { "previous", { 34, 20 }, content.presetBarButtons[0] },
            { "menu", { 190, 20 }, content.presetBarButtons[2] },
            { "next", { 218, 20 }, content.presetBarButtons[1] },
            { "save", { 246, 20 }, content.presetBarButtons[3] },
            { "preset name", { 110, 17 }, content.presetNameLabel },
            { "info button", { 581, 781 }, content.infoButton },
            { "title", { 300, 110 }, content },
        };

        for (auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            const auto inWindow = (c.seenAt * scale).roundToInt();
            // getComponentAt returns the deepest component under the point, which is why the
            // knobs' sliders are expected, not the knob components that hold them.
            EXPECT_EQ (open.editor->getComponentAt (inWindow), &c.control) << inWindow.toString();
        }
    }
}

TEST (EditorControls, ChildrenAreStackedInTheDesignedOrder)
{
    OpenEditor open;
    auto& content = open.content();
    auto& controls = content.multiBandControls;
    auto& subClean = controls.subCleanSlider;

    // Index 0 is the backmost child and each later one paints over the ones before it; the Sub
    // Clean slider is last, in front of everything.
    const juce::Component* expected[] = {
        &subClean.nameLabel,
        &subClean.lowLabel,
        &subClean.midLabel,
        &subClean.highLabel,
        &controls.biteKnob,
        &controls.driveKnob,
        &controls.stereoKnob,
        &controls.mixKnob,
        &content.weightControls.weightKnob,
        &content.presetNameLabel,
        &content.weightControls,
        &content.presetBarButtons[0],
        &content.presetBarButtons[1],
        &content.presetBarButtons[2],
        &content.presetBarButtons[3],
        &controls,
        &content.infoPopup,
        &content.infoButton,
        &subClean.slider,
    };

    // Checking the count first catches added or missing children, which the per-index loop alone
    // could not.
    ASSERT_EQ (content.getNumChildComponents(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (content.getChildComponent (i), expected[i]);
    }

    // The info popup exists from the start but stays hidden until it is asked for.
    EXPECT_FALSE (content.infoPopup.isVisible());
    // Being always on top keeps the slider at the end of the child list even when other children
    // are brought to the front.
    EXPECT_TRUE (subClean.slider.isAlwaysOnTop());
    // The burger menu header belongs to the content but is never added as a child.
    EXPECT_EQ (content.burgerMenuHeader.getParentComponent(), nullptr);
}
