// libFuzzer target: any bytes handed to setStateInformation. A block must either be accepted by the
// state rules or leave every published parameter and the preset name exactly as they were.
#include "StateAcceptance.h"
#include "processor/VrakProcessor.h"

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
    harness.processor->setStateInformation (data, (int) size);

    if (! harness.unchanged() && ! isAcceptableStateBlock (data, size))
        std::abort();

    return 0;
}
