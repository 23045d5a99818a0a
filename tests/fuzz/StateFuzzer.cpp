// libFuzzer target: any bytes handed to the processor's restore. A refused block must leave every
// published parameter and the preset name exactly as they were; an accepted one must be one that
// the state rules accept, and leave every parameter finite and inside its range and a save that
// writes only finite values. The bytes
// after the header are also read as state text: text that the state text check accepts must give
// the framework's parser the same elements and attributes that expat read.
#include "StateAcceptance.h"
#include "processor/StateTextCheck.h"
#include "processor/VrakProcessor.h"
#include "support/XmlOutline.h"

#include <cstdint>
#include <cstdlib>

namespace
{
    struct Harness
    {
        Harness()
        {
            juce::MessageManager::getInstance();
            processor = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
        }

        // Moves every value away from its default so that a partial restore is visible.
        void setKnownState()
        {
            const float values[] = { 0.31f, 0.47f, 0.53f, 0.29f, 1.0f, 0.61f };
            int i = 0;
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost (values[i++ % 6]);
            processor->presetName = "Fuzz baseline";
        }

        bool unchanged() const
        {
            const float values[] = { 0.31f, 0.47f, 0.53f, 0.29f, 1.0f, 0.61f };
            int i = 0;
            for (auto* parameter : processor->getParameters())
            {
                const auto expected = dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertTo0to1 (
                    dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (values[i++ % 6]));
                if (parameter->getValue() != expected)
                    return false;
            }
            return processor->presetName.toString() == "Fuzz baseline";
        }

        std::unique_ptr<VrakProcessor> processor;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Harness harness;

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    harness.setKnownState();
    const auto accepted = harness.processor->restoreState (data, (int) size);

    if (! accepted && ! harness.unchanged())
        std::abort();

    if (accepted && ! (isAcceptableStateBlock (data, size) && parametersAreFiniteAndSavedFinite (*harness.processor)))
        std::abort();

    if (size > 8)
    {
        const auto* text = reinterpret_cast<const char*> (data) + 8;
        const auto length = size - 8;

        const auto readable = readableStateText (text, length);

        if (isAcceptableStateText (readable.data(), readable.size()))
        {
            const auto parsed = parseAcceptableStateText (text, length);

            if (xmloutline::fromFramework (parsed.get()) != xmloutline::fromExpat (readable.data(), readable.size()))
                std::abort();
        }
    }

    return 0;
}
