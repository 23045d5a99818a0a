#pragma once

#include "editor/BurgerMenuHeader.h"
#include "editor/CustomLabel.h"
#include "editor/EditorArtwork.h"
#include "editor/EmbeddedFont.h"
#include "editor/LinearSliderLookAndFeel.h"
#include "editor/MixKnobLookAndFeel.h"
#include "editor/SmallKnobLookAndFeel.h"
#include "presets/PresetLibrary.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's whole picture, laid out once at 600 x 800; the window scales it as a whole.
// It takes the artwork and fonts that every editor shares, creates and binds the controls, and
// paints the background, the title, the tagline and the preset bar's frame.
//
// Its parts are public: the window, the preset operations and the tests reach them directly.
class VrakEditorContent : public juce::Component
{
public:
    //==============================================================================
    // A knob with its name label, bound to one parameter.
    class AttachedRotarySlider : public juce::Component
    {
    public:
        explicit AttachedRotarySlider (juce::RangedAudioParameter& parameter);
        ~AttachedRotarySlider() override;

        void resized() override;

        juce::Label label;
        juce::Slider slider;
        juce::SliderParameterAttachment attachment;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedRotarySlider)
    };

    // The three-position Sub Clean slider with its name and the three frequency labels, the
    // selected one of which is lit. Its parts are children of the parent given to it.
    class AttachedHorizontalSlider : public juce::Component,
                                     private juce::Slider::Listener
    {
    public:
        AttachedHorizontalSlider (juce::Component& parent, juce::RangedAudioParameter& parameter);
        ~AttachedHorizontalSlider() override;

        void resized() override;

        void updateFrequencyLabels (int position);

        // The crossover frequency in Hz at a slider position (0, 1 or 2).
        static int frequencyAt (int position);

        LinearSliderLookAndFeel linearLookAndFeel;
        juce::Slider slider;
        juce::Colour dimColour { 0x80ffffff };
        juce::Colour brightColour { 0xf2ffffff };
        juce::Label nameLabel;
        juce::Label lowLabel, midLabel, highLabel;
        juce::SliderParameterAttachment attachment;

    private:
        void sliderValueChanged (juce::Slider* changedSlider) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedHorizontalSlider)
    };

    // Creates, owns and places the Mix, Bite, Stereo and Drive knobs and the Sub Clean slider.
    // The knobs and the slider's parts are children of the parent; this group takes no clicks.
    class MultiBandControls : public juce::Component
    {
    public:
        MultiBandControls (juce::Component& parent, MultiBandParameters& parameters);
        ~MultiBandControls() override;

        void resized() override;

        MixKnobLookAndFeel mixKnobLookAndFeel;
        SmallKnobLookAndFeel smallKnobLookAndFeel;
        AttachedRotarySlider biteKnob, stereoKnob, mixKnob, driveKnob;
        AttachedHorizontalSlider subCleanSlider;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiBandControls)
    };

    // Creates, owns and places the Weight knob, a child of the parent.
    class MultiBandWeightControls : public juce::Component
    {
    public:
        MultiBandWeightControls (juce::Component& parent, WeightParameters& parameters);
        ~MultiBandWeightControls() override;

        void resized() override;

        SmallKnobLookAndFeel smallKnobLookAndFeel;
        AttachedRotarySlider weightKnob;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiBandWeightControls)
    };

    // The round "i" in the bottom right corner; it reports the pointer entering and leaving.
    class InfoButton : public juce::Component
    {
    public:
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void paint (juce::Graphics& g) override;

        std::function<void (bool)> onHoverChanged;
    };

    // The panel with the product, maker and credits, shown while the pointer rests on the
    // info button. It never takes mouse input.
    class InfoPopup : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    // A symbol button of the preset bar, acting on mouse-down. kind: 0 previous, 1 next,
    // 2 menu, 3 save. Screen readers see a button titled after what it does.
    class PresetBarButton : public juce::Component
    {
    public:
        explicit PresetBarButton (int buttonKind);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics& g) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

        std::function<void()> onClick;
        int kind;
    };

    // Look of the preset menu: black background, faint outline, the display font.
    struct PresetMenuLAF : public juce::LookAndFeel_V4
    {
        void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
        juce::Font getPopupMenuFont() override;

        juce::Font menuFont { 16.0f };
    };

    //==============================================================================
    // The preset folders default to the operating system's; tests pass temporary ones.
    explicit VrakEditorContent (VrakProcessor& processorToUse,
                                PresetFolders presetFolders = PresetFolders::standard());
    ~VrakEditorContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    //==============================================================================
    // The preset operations of the preset bar, carried out by the preset library.
    void rebuildPresetList();
    void selectPreset (int position);
    void restoreDefaultPreset();

    // Rebuilds the list and opens the preset menu at the preset name. The answer arrives
    // later; it is ignored once this content is gone.
    void showPresetMenu();

    // The preset menu for a model made by the library, with its look-and-feel set.
    juce::PopupMenu createPresetPopupMenu (const PresetMenuModel& model);

    // What the preset menu does with its answer (an item id, 0 when dismissed). It holds this
    // content only through a safe pointer and the library through a weak reference, so an
    // answer that arrives after the window closed does nothing.
    std::function<void (int)> makePresetMenuCallback (PresetMenuModel model);

    // Opens the load dialog (asynchronously); its answer loads the chosen preset file.
    void showLoadPresetChooser();

    //==============================================================================
    VrakProcessor& processor;

    // The two typefaces, sized by their files' own metrics, and the fonts made from them.
    EmbeddedFont titleTypeface, displayTypeface;
    juce::Font titleFont;
    juce::Font displayFont;

    // The background with the spider over it, as one picture at the size it is drawn.
    ScaledPicture backdrop { EditorArtwork::Picture::backdrop };

    MultiBandControls multiBandControls;
    MultiBandWeightControls weightControls;
    BurgerMenuHeader burgerMenuHeader;
    InfoButton infoButton;
    InfoPopup infoPopup;
    PresetBarButton presetBarButtons[4] { PresetBarButton (0), PresetBarButton (1),
                                          PresetBarButton (2), PresetBarButton (3) };
    PresetMenuLAF presetMenuLAF;

    // The preset files found, the position in them (-1: none) and the processor's state when
    // the window opened, with the operations on them.
    PresetLibrary presetLibrary;

    CustomLabel presetNameLabel;

    // One line under the title, in the display font.
    static constexpr const char* tagline = "Heavy grit, clean lows";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrakEditorContent)
};
