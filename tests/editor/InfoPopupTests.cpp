#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using editortest::OpenEditor;

TEST (InfoPopup, HoveringTheButtonShowsAndHidesThePopup)
{
    OpenEditor open;
    auto& content = open.content();
    auto& button = content.infoButton;
    auto& popup = content.infoPopup;
    ASSERT_FALSE (popup.isVisible());

    const auto event = editortest::mouseEventFor (button);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        button.mouseEnter (event);
        EXPECT_TRUE (popup.isVisible());
        // Shown above every sibling that is not always on top.
        EXPECT_EQ (content.getIndexOfChildComponent (&popup), content.getNumChildComponents() - 2);

        button.mouseExit (event);
        EXPECT_FALSE (popup.isVisible());
    }

    // A click does nothing beyond the hover behaviour.
    button.mouseDown (event);
    button.mouseUp (event);
    EXPECT_FALSE (popup.isVisible());
}

TEST (InfoPopup, ClicksOnTheShownPopupReachWhatLiesBeneath)
{
    OpenEditor open;
    auto& content = open.content();
    auto& highLabel = content.multiBandControls.subCleanSlider.highLabel;

    // (380, 710) lies inside both the popup (350..570, 700..765) and the "160hz" label.
    const juce::Point<int> overlap (380, 710);
    ASSERT_TRUE (content.infoPopup.getBounds().contains (overlap));
    ASSERT_TRUE (highLabel.getBounds().contains (overlap));

    content.infoButton.mouseEnter (editortest::mouseEventFor (content.infoButton));
    ASSERT_TRUE (content.infoPopup.isVisible());

    EXPECT_EQ (content.getComponentAt (overlap), &highLabel);
    EXPECT_EQ (content.getComponentAt (460, 755), &content); // the groups take no clicks either
    EXPECT_EQ (content.getComponentAt (580, 780), &content.infoButton);
}
