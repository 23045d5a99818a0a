/*
 * Checks how VrakEditor is built and how it scales its content as the window is resized. The
 * processor creates the editor at the 600 x 800 design size, with a standard resizable corner and
 * a constrainer that keeps a 0.75 ratio between 600 x 800 and 1200 x 1600. Each setSize moves
 * per-axis factors by the size change divided by the design size. It writes the factors and the
 * size into a ScaleState read through the static getScaleState, so editors of different processors
 * share it. The transform follows only when both axes grow or both shrink, and a factor never
 * drops below 1.0.
 */
#include "editor/DummyResizableCornerComponent.h"
#include "editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using editortest::OpenEditor;

namespace
{
    // Passes only when the content's affine transform is a pure scale by sx and sy. mat00 and
    // mat11 carry the factors, while the shear terms (mat01, mat10) and the translation terms
    // (mat02, mat12) must be zero, so the content is scaled from its top-left corner and not
    // moved.
    void expectContentScale (VrakEditor& editor, float sx, float sy)
    {
        const auto t = editor.content.getTransform();
        EXPECT_FLOAT_EQ (t.mat00, sx);
        EXPECT_FLOAT_EQ (t.mat11, sy);
        EXPECT_FLOAT_EQ (t.mat01, 0.0f);
        EXPECT_FLOAT_EQ (t.mat10, 0.0f);
        EXPECT_FLOAT_EQ (t.mat02, 0.0f);
        EXPECT_FLOAT_EQ (t.mat12, 0.0f);
    }
}

TEST (EditorWindow, AudioProcessorMakesAVrakEditorAtTheDesignSize)
{
    OpenEditor open;
    ASSERT_TRUE (open.processor.hasEditor());
    ASSERT_NE (open.editor, nullptr);
    EXPECT_EQ (open.editor->getWidth(), 600);
    EXPECT_EQ (open.editor->getHeight(), 800);
    EXPECT_EQ (open.content().getBounds(), juce::Rectangle<int> (0, 0, 600, 800));
    expectContentScale (*open.editor, 1.0f, 1.0f);

    // The placeholder corner has been replaced by the framework's standard corner.
    auto* corner = open.editor->resizableCorner.get();
    ASSERT_NE (corner, nullptr);
    EXPECT_EQ (dynamic_cast<DummyResizableCornerComponent*> (corner), nullptr);
    // An 18-pixel corner pinned to the bottom-right: 600 - 18 = 582 and 800 - 18 = 782.
    EXPECT_EQ (corner->getBounds(), juce::Rectangle<int> (582, 782, 18, 18));
    EXPECT_TRUE (corner->isVisible());
    EXPECT_TRUE (corner->isAlwaysOnTop());
    EXPECT_TRUE (open.editor->isResizable());

    auto* constrainer = open.editor->getConstrainer();
    ASSERT_EQ (constrainer, &open.editor->constrainer);
    // Width over height, 600 / 800 = 0.75, so the design proportions hold at every allowed size.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 0.75);
    EXPECT_EQ (constrainer->getMinimumWidth(), 600);
    EXPECT_EQ (constrainer->getMinimumHeight(), 800);
    // The maximum is exactly twice the design size, the same size as the 2x backdrop picture.
    EXPECT_EQ (constrainer->getMaximumWidth(), 1200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1600);
}

// Each case opens a fresh editor at 600 x 800 (factors 1.0), applies the sizes in turn and
// checks the content's transform and the shared state after the last one.
TEST (EditorWindow, ScaleUpdateFollowsTheTableOfCases)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        float transformX, transformY;  // content transform after the last size
        VrakEditor::ScaleState stored; // shared state after the last size
    };

    // Each step changes a factor by the change in size over the design size, measured from the
    // stored size. In the last case 1200 x 1000 gives 1 + 600/600 = 2 and 1 + 200/800 = 1.25. Then
    // 700 x 790 gives 2 - 500/600 ≈ 1.167 and 1.25 - 210/800 = 0.9875, which is clamped to 1.0.
    // When only one axis moves, or the axes move in opposite directions, the transform and the
    // stored size stay as they were.
    const Case cases[] = {
        { "grow to 900 x 1200: 1 + 300/600, 1 + 400/800", { { 900, 1200 } }, 1.5f, 1.5f, { 900, 1200, 1.5f, 1.5f } },
        { "grow to the maximum", { { 1200, 1600 } }, 2.0f, 2.0f, { 1200, 1600, 2.0f, 2.0f } },
        { "shrink from 1200 x 1600 to 750 x 1000", { { 1200, 1600 }, { 750, 1000 } }, 1.25f, 1.25f, { 750, 1000, 1.25f, 1.25f } },
        { "height only: factors and stored size unchanged", { { 600, 900 } }, 1.0f, 1.0f, { 600, 800, 1.0f, 1.0f } },
        { "width only after growing", { { 900, 1200 }, { 900, 1000 } }, 1.5f, 1.5f, { 900, 1200, 1.5f, 1.5f } },
        { "width grows, height shrinks: transform kept", { { 900, 1200 }, { 1000, 1100 } }, 1.5f, 1.5f, { 900, 1200, 1.5f, 1.5f } },
        { "width shrinks, height grows: transform kept", { { 900, 1200 }, { 800, 1300 } }, 1.5f, 1.5f, { 900, 1200, 1.5f, 1.5f } },
        { "below the minimum: clamped to 1.0, size stored", { { 500, 700 } }, 1.0f, 1.0f, { 500, 700, 1.0f, 1.0f } },
        { "back from below the minimum: 1 + 100/600, 1 + 100/800", { { 500, 700 }, { 600, 800 } }, 1.0f + 100.0f / 600.0f, 1.0f + 100.0f / 800.0f, { 600, 800, 1.0f + 100.0f / 600.0f, 1.0f + 100.0f / 800.0f } },
        { "shrinking below 1.0 on one axis clamps only that axis: 2 - 500/600, 1.25 - 210/800 -> 1",
          { { 1200, 1000 }, { 700, 790 } },
          2.0f - 500.0f / 600.0f,
          1.0f,
          { 700, 790, 2.0f - 500.0f / 600.0f, 1.0f } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor open;

        // Sizes are applied one after another, so each is compared with the size the previous one
        // stored, not with 600 x 800.
        for (auto [w, h] : c.sizes)
            open.editor->setSize (w, h);

        expectContentScale (*open.editor, c.transformX, c.transformY);
        // Static, so it reads the state shared across editors rather than anything held by this
        // one.
        const auto state = VrakEditor::getScaleState();
        EXPECT_EQ (state.lastWidth, c.stored.lastWidth);
        EXPECT_EQ (state.lastHeight, c.stored.lastHeight);
        EXPECT_FLOAT_EQ (state.scaleX, c.stored.scaleX);
        EXPECT_FLOAT_EQ (state.scaleY, c.stored.scaleY);
    }
}

TEST (EditorWindow, ASecondEditorBringsTheSharedFactorsBackToTheDesignSize)
{
    OpenEditor first;
    first.editor->setSize (900, 1200);
    ASSERT_FLOAT_EQ (VrakEditor::getScaleState().scaleX, 1.5f);

    // A second instance's editor: its own 600 x 800 takes the shrink case back to 1.0.
    VrakAudioProcessor secondProcessor;
    // The caller owns the created editor, and the unique_ptr deletes it at the end of the test.
    std::unique_ptr<juce::AudioProcessorEditor> second (secondProcessor.createEditorIfNeeded());
    auto* secondEditor = dynamic_cast<VrakEditor*> (second.get());
    ASSERT_NE (secondEditor, nullptr);

    expectContentScale (*secondEditor, 1.0f, 1.0f);
    // Against the stored 900 x 1200, the new 600 x 800 shrinks both axes: 1.5 - 300/600 = 1.0 and
    // 1.5 - 400/800 = 1.0.
    const auto state = VrakEditor::getScaleState();
    EXPECT_EQ (state.lastWidth, 600);
    EXPECT_EQ (state.lastHeight, 800);
    EXPECT_FLOAT_EQ (state.scaleX, 1.0f);
    EXPECT_FLOAT_EQ (state.scaleY, 1.0f);

    // The first window keeps the transform it had.
    expectContentScale (*first.editor, 1.5f, 1.5f);
}

TEST (EditorWindow, TheConstrainerKeepsUserResizesInRangeAndRatio)
{
    OpenEditor open;
    auto& editor = *open.editor;

    // 2000 x 2000 exceeds both maxima, and the constrainer settles on 1200 x 1600, the largest
    // size that keeps the 0.75 ratio.
    editor.setBoundsConstrained ({ 0, 0, 2000, 2000 });
    EXPECT_EQ (editor.getWidth(), 1200);
    EXPECT_EQ (editor.getHeight(), 1600);
    expectContentScale (editor, 2.0f, 2.0f);

    // 100 x 100 is raised to the 600 x 800 minimum, which shrinks the factors from 2.0 back to
    // 1.0.
    editor.setBoundsConstrained ({ 0, 0, 100, 100 });
    EXPECT_EQ (editor.getWidth(), 600);
    EXPECT_EQ (editor.getHeight(), 800);
    expectContentScale (editor, 1.0f, 1.0f);
}

TEST (EditorWindow, OpeningAndClosingTwentyTimesLeavesTheProcessorClean)
{
    VrakAudioProcessor processor;

    for (int i = 0; i < 20; ++i)
    {
        // Each editor is created and destroyed within one pass, so at most one exists at a time,
        // and the snapshot makes each one render fully.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor.getActiveEditor(), editor.get());
        auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (image.getWidth(), 600);
        processor.presetName = "Preset " + juce::String (i);
    }

    // The last editor was deleted at the end of the loop body, so the processor's active editor
    // must have been cleared.
    EXPECT_EQ (processor.getActiveEditor(), nullptr);

    // Nothing of the closed editors may still listen: host changes and a new preset name must
    // reach only the processor (the sanitizer build turns any stale listener into a failure).
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (1.0f - parameter->getValue());

    // With no editor open, the rename must still come back unchanged from getProgramName.
    processor.changeProgramName (0, "After closing");
    EXPECT_EQ (processor.getProgramName (0), "After closing");
}
