#include "editor/VrakEditorContent.h"

#include "editor/CutLabelText.h"

#include "BinaryData.h"

namespace
{
    juce::MemoryInputStream streamOver (const char* data, int size)
    {
        // Reads the embedded bytes in place; nothing is copied.
        return juce::MemoryInputStream (data, (size_t) size, false);
    }

    juce::Font fontFrom (const char* data, int size)
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
    }

    juce::Image decode (juce::PNGImageFormat& format, juce::MemoryInputStream& stream)
    {
        return format.decodeImage (stream);
    }
}

VrakEditorContent::VrakEditorContent (VrakProcessor& processorToUse, PresetFolders presetFolders)
    : processor (processorToUse),
      bgStream (streamOver (BinaryData::bg_png, BinaryData::bg_pngSize)),
      spiderStream (streamOver (BinaryData::spider_png, BinaryData::spider_pngSize)),
      mixKnobStream (streamOver (BinaryData::mixKnob_png, BinaryData::mixKnob_pngSize)),
      polygonStream (streamOver (BinaryData::polygon_png, BinaryData::polygon_pngSize)),
      smallKnobStream (streamOver (BinaryData::smallKnob_png, BinaryData::smallKnob_pngSize)),
      sliderThumbStream (streamOver (BinaryData::Slider_part1_png, BinaryData::Slider_part1_pngSize)),
      sliderTrackStream (streamOver (BinaryData::Slider_part2_png, BinaryData::Slider_part2_pngSize)),
      titleFont (fontFrom (BinaryData::Blankenburg_UNZ1A_ttf, BinaryData::Blankenburg_UNZ1A_ttfSize)),
      displayFont (fontFrom (BinaryData::BebasNeueRegular_otf, BinaryData::BebasNeueRegular_otfSize)),
      bgImage (decode (pngFormat, bgStream)),
      spiderImage (decode (pngFormat, spiderStream)),
      mixKnobImage (decode (pngFormat, mixKnobStream)),
      polygonImage (decode (pngFormat, polygonStream)),
      smallKnobImage (decode (pngFormat, smallKnobStream)),
      sliderThumbImage (decode (pngFormat, sliderThumbStream)),
      sliderTrackImage (decode (pngFormat, sliderTrackStream)),
      multiBandControls (*this, processorToUse.multiBandParameters),
      weightControls (*this, processorToUse.weightParameters),
      burgerMenuHeader (nullptr, nullptr, processorToUse),
      presetLibrary (processorToUse, std::move (presetFolders)),
      presetNameLabel ({}, processorToUse.getProgramName (0))
{
    // The label and the processor share one value source from here on: a preset or project
    // loaded while the window is open, or a program name set by the host, shows at once.
    processor.presetName.referTo (juce::Value (presetNameLabel.getTextValue()));

    burgerMenuHeader.onPresetLoaded = [this]
    {
        presetNameLabel.setText (processor.getProgramName (0), juce::dontSendNotification);
    };

    // Pictures to the look-and-feels.
    multiBandControls.mixKnobLookAndFeel.knobImage = mixKnobImage;
    multiBandControls.mixKnobLookAndFeel.pointerImage = polygonImage;
    multiBandControls.smallKnobLookAndFeel.knobImage = smallKnobImage;
    multiBandControls.smallKnobLookAndFeel.pointerImage = polygonImage;
    weightControls.smallKnobLookAndFeel.knobImage = smallKnobImage;
    weightControls.smallKnobLookAndFeel.pointerImage = polygonImage;
    multiBandControls.subCleanSlider.linearLookAndFeel.thumbImage = sliderThumbImage;
    multiBandControls.subCleanSlider.linearLookAndFeel.trackImage = sliderTrackImage;

    // Fonts to the labels.
    displayFont.setHeight (21.89f);
    for (auto* knob : { &multiBandControls.biteKnob, &multiBandControls.driveKnob,
                        &multiBandControls.mixKnob, &multiBandControls.stereoKnob })
        knob->label.setFont (displayFont);

    auto& subClean = multiBandControls.subCleanSlider;
    auto frequencyFont = displayFont;
    subClean.nameLabel.setFont (frequencyFont);
    frequencyFont.setHeight ((float) (frequencyFont.getHeight() * 0.9));
    for (auto* label : { &subClean.lowLabel, &subClean.midLabel, &subClean.highLabel })
        label->setFont (frequencyFont);

    weightControls.weightKnob.label.setFont (displayFont);

    presetMenuLAF.menuFont = displayFont;
    presetMenuLAF.menuFont.setHeight (16.0f);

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

    infoButton.onHoverChanged = [this] (bool shown)
    {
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
            self = juce::Component::SafePointer<VrakEditorContent> (this)] (int itemId)
    {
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
    g.drawImage (bgImage, 0, 0, 600, 800, 0, 0, 1800, 2400);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::rotation (0.1570796f));
        g.setOpacity (0.35f);
        g.drawImage (spiderImage, 416, -128, 178, 360, 0, 0, 850, 1714);
    }

    // Preset bar frame.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff161616), 18.0f, 2.0f,
                                             juce::Colour (0xff050505), 18.0f, 38.0f, false));
    g.fillRoundedRectangle (18.0f, 2.0f, 244.0f, 36.0f, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x99ffffff), 18.0f, 2.0f,
                                             juce::Colour (0x18ffffff), 18.0f, 38.0f, false));
    g.drawRoundedRectangle (18.5f, 2.5f, 243.0f, 35.0f, 8.0f, 1.0f);

    // The preset-name label's look is applied here, where the display font's small size is set.
    displayFont.setHeight (14.0f);
    presetNameLabel.setFont (displayFont);
    presetNameLabel.setJustificationType (juce::Justification::centredLeft);
    presetNameLabel.setEditable (false, false, false);

    {
        // Tagline, cut off below y = 174 by a hard fade.
        juce::Graphics::ScopedSaveState state (g);
        displayFont.setHeight (21.89f);
        g.setFont (displayFont);
        g.setColour (juce::Colours::white);
        clipAboveFade (g, 173.98f, 174.52f);
        g.setOpacity (0.5f);
        g.drawFittedText (tagline, 178, 154, 243, 27, juce::Justification::centred, 1, 0.0f);
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        titleFont.setHeight (66.285f);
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
