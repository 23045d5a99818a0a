#include "processor/PresetNameHandOver.h"
#include "support/MessageQueueStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
    // The Value's source, able to stop the hand-over at one chosen moment (the next time it reads
    // or writes the Value) and run a step of another thread there. The step runs to its end
    // before the hand-over goes on, so each interleaving happens exactly as written, every run.
    class InterleavingSource : public juce::Value::ValueSource
    {
    public:
        explicit InterleavingSource (const juce::String& initial) : value (initial) {}

        mutable std::function<void()> beforeNextRead;
        std::function<void()> beforeNextWrite;

        juce::var getValue() const override
        {
            runOnce (beforeNextRead);
            return value;
        }

        void setValue (const juce::var& newValue) override
        {
            runOnce (beforeNextWrite);

            if (! newValue.equalsWithSameType (value))
            {
                value = newValue;
                sendChangeMessage (false);
            }
        }

    private:
        static void runOnce (std::function<void()>& step)
        {
            if (auto pending = std::exchange (step, nullptr))
                pending();
        }

        juce::var value;
    };

    // A restore on a host's worker thread (undo, autosave), run to its end.
    void setOnAnotherThread (PresetNameHandOver& handOver, const juce::String& name)
    {
        std::thread worker ([&] { handOver.set (name); });
        worker.join();
    }

    juce::String getOnAnotherThread (PresetNameHandOver& handOver)
    {
        juce::String name;
        std::thread worker ([&] { name = handOver.get(); });
        worker.join();
        return name;
    }

    void deliverMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
    }
}

// A name set on a worker thread while the message thread is in the middle of handling an older
// name: the newer name must end up everywhere (the Value the editor shows, and what a save on
// any thread reads), whatever the message thread was doing when it arrived.
TEST (PresetNameHandOver, TheNewestNameWinsWhereverItLands)
{
    enum class Moment
    {
        none,
        read, // the hand-over reads the Value (after a change notification)
        write // the hand-over writes the Value
    };

    struct Case
    {
        const char* description;
        std::function<void (PresetNameHandOver&, juce::Value&)> onMessageThread;
        Moment workerLandsAt;
        juce::String expected;
    };

    const auto restoreOnMessageThread = [] (PresetNameHandOver& handOver, juce::Value&) { handOver.set ("Older"); };
    const auto editorWritesTheValue = [] (PresetNameHandOver&, juce::Value& value) { value = "Typed"; };

    const Case cases[] {
        { "while the change of an older restore's name is handled", restoreOnMessageThread, Moment::read, "Newer" },
        { "while a name written into the Value is taken over", editorWritesTheValue, Moment::read, "Newer" },
        { "while the message thread writes its own restore's name", restoreOnMessageThread, Moment::write, "Newer" },
        { "nothing lands: a name written into the Value is taken over", editorWritesTheValue, Moment::none, "Typed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);

        auto* source = new InterleavingSource ("Default Preset");
        juce::Value shown (source);
        PresetNameHandOver handOver (shown);

        const auto workerRestore = [&handOver] { setOnAnotherThread (handOver, "Newer"); };

        if (c.workerLandsAt == Moment::write)
            source->beforeNextWrite = workerRestore;

        c.onMessageThread (handOver, shown);

        if (c.workerLandsAt == Moment::read)
            source->beforeNextRead = workerRestore;

        deliverMessages();

        EXPECT_EQ (source->beforeNextRead, nullptr) << "the worker did not land";
        EXPECT_EQ (source->beforeNextWrite, nullptr) << "the worker did not land";
        EXPECT_EQ (getOnAnotherThread (handOver), c.expected) << "what a save on a worker thread reads";
        EXPECT_EQ (shown.toString(), c.expected) << "what the editor shows";
        EXPECT_EQ (handOver.get(), c.expected);
    }
}
