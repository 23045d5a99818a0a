#include "editor/VrakEditorContent.h"

#include "editor/CutLabelText.h"

VrakEditorContent::VrakEditorContent (VrakProcessor& processorToUse, PresetFolders presetFolders)
    : processor (processorToUse),
      titleTypeface (EditorArtwork::getInstance()->titleFont),
      displayTypeface (EditorArtwork::getInstance()->displayFont),
      titleFont (titleTypeface.withHeight (66.285f)),
      displayFont (displayTypeface.withHeight (21.89f)),
      multiBandControls (*this, processorToUse.multiBandParameters),
      weightControls (*this, processorToUse.weightParameters),
      burgerMenuHeader (nullptr, nullptr, processorToUse),
      presetLibrary (processorToUse, std::move (presetFolders)),
      presetNameLabel ({}, processorToUse.getProgramName (0))
{
    // The label and the processor share one value source from here on: a preset or project
    // loaded while the window is open, or a program name set by the host, shows at once.
    processor.presetName.referTo (juce::Value (presetNameLabel.getTextValue()));

    burgerMenuHeader.onPresetLoaded = [this] {
        presetNameLabel.setText (processor.getProgramName (0), juce::dontSendNotification);
    };

    // The library calls this only while it exists, and so while this content does.
    presetLibrary.onSaveFailed = [this] (const juce::String& message) {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::WarningIcon)
                                          .withTitle ("Preset not saved")
                                          .withMessage (message)
                                          .withButton ("OK")
                                          .withAssociatedComponent (this),
                                      nullptr);
    };

    // Pictures to the look-and-feels; they are decoded at the scale they are first drawn at.
    using Picture = EditorArtwork::Picture;
    multiBandControls.mixKnobLookAndFeel.knobImage = ScaledPicture (Picture::mixKnob);
    multiBandControls.mixKnobLookAndFeel.pointerImage = ScaledPicture (Picture::pointer);
    multiBandControls.smallKnobLookAndFeel.knobImage = ScaledPicture (Picture::smallKnob);
    multiBandControls.smallKnobLookAndFeel.pointerImage = ScaledPicture (Picture::pointer);
    weightControls.smallKnobLookAndFeel.knobImage = ScaledPicture (Picture::smallKnob);
    weightControls.smallKnobLookAndFeel.pointerImage = ScaledPicture (Picture::pointer);
    multiBandControls.subCleanSlider.linearLookAndFeel.thumbImage = ScaledPicture (Picture::sliderThumb);
    multiBandControls.subCleanSlider.linearLookAndFeel.trackImage = ScaledPicture (Picture::sliderTrack);

    // Fonts to the labels (displayFont is at 21.89).
    for (auto* knob : { &multiBandControls.biteKnob, &multiBandControls.driveKnob,
                        &multiBandControls.mixKnob, &multiBandControls.stereoKnob })
        knob->label.setFont (displayFont);

    auto& subClean = multiBandControls.subCleanSlider;
    subClean.nameLabel.setFont (displayFont);
    const auto frequencyFont = displayTypeface.withHeight ((float) (21.89f * 0.9));
    for (auto* label : { &subClean.lowLabel, &subClean.midLabel, &subClean.highLabel })
        label->setFont (frequencyFont);

    weightControls.weightKnob.label.setFont (displayFont);

    presetMenuLAF.menuFont = displayTypeface.withHeight (16.0f);

    // The preset name in the small size. Set once: in this framework version every setEditable
    // call also drops the label's accessibility handler, and a screen reader with it.
    presetNameLabel.setFont (displayTypeface.withHeight (14.0f));
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);
    presetNameLabel.setEditable (false, false, false);

    addAndMakeVisible (presetNameLabel);
    addAndMakeVisible (weightControls);
    addAndMakeVisible (infoButton);
    for (auto& button : presetBarButtons)
        addAndMakeVisible (button);
    addAndMakeVisible (multiBandControls);
    addChildComponent (infoPopup);

    multiBandControls.setInterceptsMouseClicks (false, true);
    weightControls.setInterceptsMouseClicks (false, true);
    infoPopup.setInterceptsMouseClicks (false, false);
    infoButton.toFront (false);

    // The preset bar acts on mouse-down; the library does the work.
    presetBarButtons[0].onClick = [this] { presetLibrary.selectPreviousPreset(); };
    presetBarButtons[1].onClick = [this] { presetLibrary.selectNextPreset(); };
    presetBarButtons[2].onClick = [this] { showPresetMenu(); };
    presetBarButtons[3].onClick = [this] { burgerMenuHeader.showSavePresetChooser (presetLibrary); };

    infoButton.onHoverChanged = [this] (bool shown) {
        infoPopup.setVisible (shown);
        infoPopup.toFront (false);
    };

    // The whole area is painted from the opaque background picture.
    setOpaque (true);

    // Last, with every attachment in place: the state as opened is the default preset.
    presetLibrary.captureDefaultState();
    rebuildPresetList();
}

VrakEditorContent::~VrakEditorContent() = default;

//==============================================================================
void VrakEditorContent::rebuildPresetList()
{
    presetLibrary.rebuildPresetList();
}

void VrakEditorContent::selectPreset (int position)
{
    presetLibrary.selectPreset (position);
}

void VrakEditorContent::restoreDefaultPreset()
{
    presetLibrary.restoreDefaultPreset();
}

void VrakEditorContent::showPresetMenu()
{
    auto model = presetLibrary.createPresetMenu();
    auto menu = createPresetPopupMenu (model);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (presetNameLabel),
                        makePresetMenuCallback (std::move (model)));
}

juce::PopupMenu VrakEditorContent::createPresetPopupMenu (const PresetMenuModel& model)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&presetMenuLAF);

    for (const auto& item : model.items)
    {
        if (item.kind == PresetMenuModel::ItemKind::separator)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text);
    }

    return menu;
}

std::function<void (int)> VrakEditorContent::makePresetMenuCallback (PresetMenuModel model)
{
    return [answer = presetLibrary.makeMenuAnswerHandler (std::move (model)),
            self = juce::Component::SafePointer<VrakEditorContent> (this)] (int itemId) {
        if (answer (itemId) == PresetLibrary::MenuAnswer::openLoadDialog && self != nullptr)
            self->showLoadPresetChooser();
    };
}

void VrakEditorContent::showLoadPresetChooser()
{
    burgerMenuHeader.showLoadPresetChooser (presetLibrary);
}

void VrakEditorContent::paint (juce::Graphics& g)
{
    // The background with the spider drawn over it (turned by 0.1570796 radians about the
    // origin, at 35 % opacity), pre-rendered at this scale's size.
    const auto backdropImage = backdrop.imageFor (g);
    g.drawImage (backdropImage, 0, 0, 600, 800, 0, 0, backdropImage.getWidth(), backdropImage.getHeight());

    // Preset bar frame.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff161616), 18.0f, 2.0f,
                                             juce::Colour (0xff050505), 18.0f, 38.0f, false));
    g.fillRoundedRectangle (18.0f, 2.0f, 244.0f, 36.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x99ffffff), 18.0f, 2.0f,
                                             juce::Colour (0x18ffffff), 18.0f, 38.0f, false));
    g.drawRoundedRectangle (18.5f, 2.5f, 243.0f, 35.0f, 8.0f, 1.0f);

    {
        // Tagline, cut off below y = 174 by a hard fade.
        juce::Graphics::ScopedSaveState state (g);
        g.setFont (displayFont);
        g.setColour (juce::Colours::white);
        clipAboveFade (g, 173.98f, 174.52f);
        g.setOpacity (0.5f);
        g.drawFittedText (tagline, 178, 154, 243, 27, juce::Justification::centred, 1, 0.0f);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setFont (titleFont);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white, 83.0f,
                                                           juce::Colour (0xff2f2f2f), 149.0f));
        g.drawFittedText ("VRAK", 165, 50, 269, 132, juce::Justification::centred, 1);
    }
}

void VrakEditorContent::resized()
{
    presetBarButtons[0].setBounds (20, 4, 28, 32);
    presetBarButtons[2].setBounds (176, 4, 28, 32);
    presetBarButtons[1].setBounds (204, 4, 28, 32);
    presetBarButtons[3].setBounds (232, 4, 28, 32);
    presetNameLabel.setBounds (54, 1, 128, 32);

    auto area = getLocalBounds();
    area.removeFromTop (40);
    const auto bottomStrip = area.removeFromBottom (55);
    weightControls.setBounds (bottomStrip);
    multiBandControls.setBounds (bottomStrip);

    infoButton.setBounds (getWidth() - 30, getHeight() - 30, 22, 22);
    infoPopup.setBounds (getWidth() - 250, getHeight() - 100, 220, 65);
    infoButton.toFront (false);
}
