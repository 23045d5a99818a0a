#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <mutex>

// Keeps the preset name for a processor whose state is restored and saved from any thread (hosts
// do both from worker threads for undo and autosave) while the editor shows the name through a
// juce::Value, which belongs to the message thread. The name is kept here under a lock; a name set
// on another thread reaches the Value later, on the message thread. The Value is only ever read
// or written on the message thread (or in a program without a message manager).
class PresetNameHandOver : private juce::AsyncUpdater,
                           private juce::Value::Listener
{
public:
    explicit PresetNameHandOver (juce::Value& shownName);
    ~PresetNameHandOver() override;

    // Any thread. On the message thread the Value changes at once.
    void set (const juce::String& name);

    // Any thread. The latest name set here or written into the Value on the message thread.
    juce::String get();

private:
    void handleAsyncUpdate() override;
    void valueChanged (juce::Value&) override;

    static bool isMessageThread() noexcept;

    juce::Value& shown;
    std::mutex lock;
    juce::String name;

    JUCE_DECLARE_NON_COPYABLE (PresetNameHandOver)
};
