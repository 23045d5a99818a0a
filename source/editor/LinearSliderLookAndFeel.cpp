#include "editor/LinearSliderLookAndFeel.h"

void LinearSliderLookAndFeel::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                          float, float, float, juce::Slider::SliderStyle,
                                                          juce::Slider&)
{
    const auto track = trackImage.imageFor (g);
    juce::Graphics::ScopedSaveState state (g);
    g.drawImage (track, x, y, width, height, 0, 0, track.getWidth(), track.getHeight());
}

void LinearSliderLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int, int y, int width, int height,
                                                     float sliderPos, float, float, juce::Slider::SliderStyle,
                                                     juce::Slider&)
{
    // The thumb picture is wider than the thumb and taller than the slider: its cap lies in the
    // top rows, and the slider's bounds clip the rest.
    const auto thumbX = (int) (2.0f * sliderPos / 2.75f);
    const auto thumbHeight = (int) ((double) height * 2.5);

    const auto thumb = thumbImage.imageFor (g);
    juce::Graphics::ScopedSaveState state (g);
    g.drawImage (thumb, thumbX, y, width / 2, thumbHeight, 0, 0, thumb.getWidth(), thumb.getHeight());
}

int LinearSliderLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderThumbRadius (slider);
}
