#pragma once

#include "editor/EditorArtwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Draws the three-position horizontal slider from its track and thumb pictures. The framework's
// linear-slider drawing calls the track first and the thumb second.
class LinearSliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                     float sliderPos, float minSliderPos, float maxSliderPos,
                                     juce::Slider::SliderStyle style, juce::Slider& slider) override;

    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                float sliderPos, float minSliderPos, float maxSliderPos,
                                juce::Slider::SliderStyle style, juce::Slider& slider) override;

    int getSliderThumbRadius (juce::Slider& slider) override;

    ScaledPicture thumbImage; // drawn whole over the thumb
    ScaledPicture trackImage; // drawn whole over the track
};
