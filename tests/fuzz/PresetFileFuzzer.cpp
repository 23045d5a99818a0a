// libFuzzer target: any bytes as a preset file, loaded through the preset library. A file that the
// state rules refuse must leave the published parameters and the preset name exactly as they were;
// after a load every parameter is finite and inside its range, and a save writes only finite values.
#include "StateAcceptance.h"
#include "presets/PresetLibrary.h"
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
            folders.shared = root.getChildFile ("shared");
            folders.user = root.getChildFile ("user");
            folders.user.createDirectory();
            library = std::make_unique<PresetLibrary> (*processor, folders);
            file = folders.user.getChildFile ("Fuzzed.VrakPreset");
        }

        ~Harness()
        {
            library.reset();
            root.deleteRecursively();
        }

        juce::Array<float> snapshot() const
        {
            juce::Array<float> values;
            for (auto* parameter : processor->getParameters())
                values.add (parameter->getValue());
            return values;
        }

        juce::TemporaryFile temporary;
        juce::File root { temporary.getFile() };
        PresetFolders folders;
        std::unique_ptr<VrakProcessor> processor;
        std::unique_ptr<PresetLibrary> library;
        juce::File file;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static Harness harness;

    harness.processor->changeProgramName (0, "Fuzz baseline");
    for (auto* parameter : harness.processor->getParameters())
        parameter->setValueNotifyingHost (0.37f);

    const auto before = harness.snapshot();

    if (! harness.file.replaceWithData (data, size))
        return 0;

    const auto loaded = harness.library->loadPresetFile (harness.file);
    const auto changed = harness.snapshot() != before
                         || harness.processor->presetName.toString() != "Fuzz baseline";

    if ((changed || loaded) && (size > (size_t) PresetLibrary::maximumPresetFileBytes || ! isAcceptableStateBlock (data, size)))
        std::abort();

    if (loaded && ! parametersAreFiniteAndSavedFinite (*harness.processor))
        std::abort();

    return 0;
}
