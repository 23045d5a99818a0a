#include "processor/PresetNameHandOver.h"

PresetNameHandOver::PresetNameHandOver (juce::Value& shownName)
    : shown (shownName),
      name (shownName.toString())
{
    shown.addListener (this);
}

PresetNameHandOver::~PresetNameHandOver()
{
    cancelPendingUpdate();
    shown.removeListener (this);
}

bool PresetNameHandOver::isMessageThread() noexcept
{
    // A program without a message manager (the offline renderer) has only the one thread.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

void PresetNameHandOver::set (const juce::String& newName)
{
    {
        const std::scoped_lock guard (lock);
        name = newName;
    }

    if (isMessageThread())
    {
        cancelPendingUpdate();
        shown = newName;
    }
    else
    {
        triggerAsyncUpdate();
    }
}

juce::String PresetNameHandOver::get()
{
    if (isMessageThread())
    {
        // A name handed over from another thread is newer than what the Value shows.
        handleUpdateNowIfNeeded();
        return shown.toString();
    }

    const std::scoped_lock guard (lock);
    return name;
}

void PresetNameHandOver::handleAsyncUpdate()
{
    juce::String latest;

    {
        const std::scoped_lock guard (lock);
        latest = name;
    }

    shown = latest;
}

void PresetNameHandOver::valueChanged (juce::Value&)
{
    // Someone wrote the Value directly on the message thread (or it now refers to another
    // source). A hand-over still waiting is newer and will overwrite the Value anyway.
    if (isUpdatePending())
        return;

    const auto current = shown.toString();
    const std::scoped_lock guard (lock);
    name = current;
}
