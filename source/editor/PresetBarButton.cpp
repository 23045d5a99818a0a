/*
 * Draws the preset bar symbols and turns a mouse-down, or a screen reader's press, into onClick.
 * The kind given at construction picks both the accessible title and the shape that is painted.
 * Hover changes only the symbol's opacity, so entering and leaving just repaint.
 */
#include "editor/VrakEditorContent.h"

VrakEditorContent::PresetBarButton::PresetBarButton (int buttonKind)
    : kind (buttonKind)
{
    const char* const titles[] { "Previous preset", "Next preset", "Preset menu", "Save preset" };
    // A kind outside 0 to 3 gets an empty title and paints nothing.
    setTitle (kind >= 0 && kind < 4 ? titles[kind] : "");
}

std::unique_ptr<juce::AccessibilityHandler> VrakEditorContent::PresetBarButton::createAccessibilityHandler()
{
    // Pressed by a screen reader, it does what a click does.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this] {
            // onClick may be unset, so it is checked, as in mouseDown.
            if (onClick)
                onClick();
        }));
}

void VrakEditorContent::PresetBarButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void VrakEditorContent::PresetBarButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void VrakEditorContent::PresetBarButton::mouseDown (const juce::MouseEvent&)
{
    // Fires on the press itself, so it does not wait for the release.
    if (onClick)
        onClick();
}

void VrakEditorContent::PresetBarButton::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white.withAlpha (isMouseOver() ? 0.95f : 0.55f));

    const auto area = getLocalBounds().toFloat().reduced (4.0f);
    const auto cx = area.getCentreX(), cy = area.getCentreY();
    // For a 28 x 32 button the area is 20 x 24 with its centre at (14, 16), so s = 0.35 x 20 = 7.
    const auto s = 0.35f * juce::jmin (area.getWidth(), area.getHeight());

    switch (kind)
    {
        case 0:
        {
            juce::Path left;
            left.addTriangle (cx - s, cy, cx + s, cy - s, cx + s, cy + s);
            g.fillPath (left);
            break;
        }
        case 1:
        {
            juce::Path right;
            right.addTriangle (cx + s, cy, cx - s, cy - s, cx - s, cy + s);
            g.fillPath (right);
            break;
        }
        case 2:
        {
            // The dots are fixed in size (5 across, 7 apart) and do not follow s.
            for (auto dx : { -7.0f, 0.0f, 7.0f })
                g.fillEllipse (cx + dx - 2.5f, cy - 2.5f, 5.0f, 5.0f);
            break;
        }
        case 3:
        {
            // With s = 7, a = 4.9 and b = 1.715: the arrow head is 9.8 wide and the shaft 3.43
            // wide.
            const auto a = 0.7f * s, b = 0.35f * a;
            juce::Path arrow;
            arrow.startNewSubPath (cx, cy + s);
            arrow.lineTo (cx - a, cy);
            arrow.lineTo (cx - b, cy);
            arrow.lineTo (cx - b, cy - s);
            arrow.lineTo (cx + b, cy - s);
            arrow.lineTo (cx + b, cy);
            arrow.lineTo (cx + a, cy);
            arrow.closeSubPath();
            g.fillPath (arrow);
            // The line's top is truncated to a whole pixel; with cy = 16 and s = 7 it lies at y =
            // 26.
            g.fillRect (juce::Rectangle<float> (cx - a, (float) (int) (cy + s + 3.0f), 2.0f * a, 1.0f));
            break;
        }
        default:
            break;
    }
}
