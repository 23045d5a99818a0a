#include "processor/PresetNameHandOver.h"

PresetNameHandOver::PresetNameHandOver (juce::Value& shownName)
    : shown (shownName),
      name (shownName.toString()),
      lastShown (name)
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
        ++version;
    }

    // No pending hand-over is cancelled here: one that is waiting may carry a name set on
    // another thread after this one, and it only ever writes the latest name anyway.
    if (isMessageThread())
        showLatest();
    else
        triggerAsyncUpdate();
}

juce::String PresetNameHandOver::get()
{
    if (isMessageThread())
    {
        // The Value may hold a direct write whose notification has not arrived yet, and a name
        // handed over from another thread may still be waiting.
        takeOverDirectWrite();
        handleUpdateNowIfNeeded();
        return shown.toString();
    }

    const std::scoped_lock guard (lock);
    return name;
}

void PresetNameHandOver::showLatest()
{
    {
        const std::scoped_lock guard (lock);
        lastShown = name;
        lastShownVersion = version;
    }

    shown = lastShown;
}

void PresetNameHandOver::takeOverDirectWrite()
{
    const auto current = shown.toString();

    // What this object wrote itself (notifications of it arrive later, as messages).
    if (current == lastShown)
        return;

    const std::scoped_lock guard (lock);

    // A name set since the Value was last written is newer than the direct write; a hand-over
    // for it is waiting (a name set on this thread is shown at once) and will replace it.
    if (version != lastShownVersion)
        return;

    name = current;
    lastShown = current;
    lastShownVersion = ++version;
}

void PresetNameHandOver::handleAsyncUpdate()
{
    showLatest();
}

void PresetNameHandOver::valueChanged (juce::Value&)
{
    takeOverDirectWrite();
}
