#pragma once

#include "editor/VrakEditor.h"
#include "processor/VrakAudioProcessor.h"
#include "support/MessageQueueStep.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace editortest
{
    // Runs queued messages on this (the message) thread until `done` holds or the queue has
    // stayed empty for `idleRounds` checks in a row.
    inline bool pumpMessagesUntil (const std::function<bool()>& done, int idleRounds = 200)
    {
        for (int idle = 0; idle < idleRounds && ! done();)
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
            {
                ++idle;
                juce::Thread::sleep (1);
            }
        }

        return done();
    }

    // A mouse event at the centre of a component, as the framework would deliver it.
    inline juce::MouseEvent mouseEventFor (juce::Component& component)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, centre, {}, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                                 &component, &component, now, centre, now, 0, false);
    }

    // A processor with an open editor, as a host holds them. The editor is never put on the
    // desktop, so no display is needed.
    struct OpenEditor
    {
        OpenEditor()
        {
            // Every editor starts from the state a fresh module has.
            VrakEditor::setScaleState ({});
            editor.reset (dynamic_cast<VrakEditor*> (processor.createEditorIfNeeded()));
        }

        ~OpenEditor()
        {
            editor.reset();
        }

        VrakEditorContent& content() { return editor->content; }

        VrakAudioProcessor processor;
        std::unique_ptr<VrakEditor> editor;
    };
}
