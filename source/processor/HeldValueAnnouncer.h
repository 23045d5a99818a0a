#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

// Hosts may hand a parameter NaN as its normalised value. The parameters refuse it and keep the
// value they hold (Parameters.cpp), but the framework's VST3 controller caches whatever the host
// sent, and while its own call into the parameter runs it ignores the parameter's notifications:
// the host would read NaN back. This listener notes such a refusal and, once the host's call has
// returned, tells the parameter's listeners the value it holds, on the message thread. The
// controller then caches that value and announces it to the host as an edit.
//
// A refusal is only noted on the message thread or on the thread that built the processor. VST3
// hosts build the component and call the controller on their UI thread, which on Linux is not the
// framework's message thread until a host editor attaches its run loop. Any other thread may be
// the audio thread, where posting a message can block or allocate; a NaN arriving there (from
// the host's parameter queue) stays refused and is not announced.
class HeldValueAnnouncer : private juce::AudioProcessorParameter::Listener,
                           private juce::AsyncUpdater
{
public:
    // Listens to every parameter the processor publishes; build it after the parameters exist
    // and destroy it before them.
    explicit HeldValueAnnouncer (juce::AudioProcessor& processor);
    ~HeldValueAnnouncer() override;

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void handleAsyncUpdate() override;

    bool mayPostFromThisThread() const noexcept;

    const juce::Array<juce::AudioProcessorParameter*> watched;
    const std::unique_ptr<std::atomic<bool>[]> pending;
    const juce::Thread::ThreadID builtOn;

    JUCE_DECLARE_NON_COPYABLE (HeldValueAnnouncer)
};
