#pragma once

namespace juce
{
    // The framework's own step of its message loop (defined with the platform's messaging code).
    // Modal loops are off in this build, so runDispatchLoopUntil is not available; the tests step
    // the queue with this instead.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
