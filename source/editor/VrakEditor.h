#pragma once

#include "editor/VrakEditorContent.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in window. Its content is laid out once at 600 x 800 and scaled as a whole when the
// window is resized between 600 x 800 and 1200 x 1600 at a width-to-height ratio of 0.75.
class VrakEditor : public juce::AudioProcessorEditor
{
public:
    explicit VrakEditor (VrakProcessor& processorToUse);
    ~VrakEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The scale state shared by every editor in the process. It survives the windows: a new
    // editor starts from what the last one left. Message thread only.
    struct ScaleState
    {
        int lastWidth = 600;
        int lastHeight = 800;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
    };

    static ScaleState getScaleState();
    static void setScaleState (ScaleState newState); // lets tests start from a known state

    // The same object as the base class's processor, typed as ours.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    VrakProcessor& processor;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    VrakEditorContent content;
    juce::ComponentBoundsConstrainer constrainer;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VrakEditor)
};
