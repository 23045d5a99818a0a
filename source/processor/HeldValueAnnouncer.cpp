#include "processor/HeldValueAnnouncer.h"

#include <cmath>

HeldValueAnnouncer::HeldValueAnnouncer (juce::AudioProcessor& processor)
    : watched (processor.getParameters()),
      pending (new std::atomic<bool>[(size_t) juce::jmax (0, watched.size())]()),
      builtOn (juce::Thread::getCurrentThreadId())
{
    for (auto* parameter : watched)
        parameter->addListener (this);
}

HeldValueAnnouncer::~HeldValueAnnouncer()
{
    cancelPendingUpdate();

    for (auto* parameter : watched)
        parameter->removeListener (this);
}

bool HeldValueAnnouncer::mayPostFromThisThread() const noexcept
{
    // Without a message manager (the offline renderer) there is no host to tell and nothing
    // would deliver the message.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return false;

    return messageManager->isThisTheMessageThread() || juce::Thread::getCurrentThreadId() == builtOn;
}

void HeldValueAnnouncer::parameterValueChanged (int parameterIndex, float newValue)
{
    // Listeners are told the value that was sent, not the one the parameter took.
    if (! std::isnan (newValue) || ! juce::isPositiveAndBelow (parameterIndex, watched.size()))
        return;

    if (! mayPostFromThisThread())
        return;

    pending[(size_t) parameterIndex] = true;
    triggerAsyncUpdate();
}

void HeldValueAnnouncer::handleAsyncUpdate()
{
    for (int i = 0; i < watched.size(); ++i)
        if (pending[(size_t) i].exchange (false))
            watched.getUnchecked (i)->sendValueChangedMessageToListeners (watched.getUnchecked (i)->getValue());
}
