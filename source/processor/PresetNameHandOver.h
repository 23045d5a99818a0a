#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <mutex>

// Keeps the preset name for a processor whose state is restored and saved from any thread (hosts
// do both from worker threads for undo and autosave) while the editor shows the name through a
// juce::Value, which belongs to the message thread. The name is kept here under a lock; a name set
// on another thread reaches the Value later, on the message thread. The Value is only ever read
// or written on the message thread (or in a program without a message manager), and never while
// the lock is held.
//
// The newest name wins: every name set here counts from the moment it takes the lock, and the
// Value is only ever written with the latest one. A name written into the Value directly (by the
// editor) is taken over unless a name was set here after the Value was last written from here;
// that newer name then replaces it.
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

    // Message thread: writes the latest name into the Value.
    void showLatest();

    // Message thread: takes over a name written into the Value directly, if it is still newest.
    void takeOverDirectWrite();

    static bool isMessageThread() noexcept;

    juce::Value& shown;

    std::mutex lock;
    juce::String name;         // guarded by lock
    std::uint64_t version = 0; // guarded by lock; counts the names set

    // Message thread only: what showLatest last wrote into the Value, and the version it had.
    juce::String lastShown;
    std::uint64_t lastShownVersion = 0;

    JUCE_DECLARE_NON_COPYABLE (PresetNameHandOver)
};
