#include "FactoryPresets.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The SDK's preset file class, compiled into the shared code with JUCE's VST3 hosting.
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

// Loads the built VST3 through JUCE's VST3 hosting, as a DAW would. VRAK_TEST_VST3, when set,
// names another copy to load (an installed one); on Windows the framework wants the module file
// inside the bundle (VRAK.vst3\Contents\x86_64-win\VRAK.vst3).
namespace
{
    juce::String vst3Path()
    {
        return juce::SystemStats::getEnvironmentVariable ("VRAK_TEST_VST3", VRAK_VST3_PATH);
    }

    std::unique_ptr<juce::AudioPluginInstance> loadVrak (double rate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, vst3Path());

        if (found.isEmpty())
            return nullptr;

        juce::String error;
        return format.createInstanceFromDescription (*found[0], rate, blockSize, error);
    }

    // The hosted module's VST3 side (its IComponent, and preset files as JUCE's host reads and
    // writes them); valid only during the call.
    void withVst3Client (juce::AudioPluginInstance& plugin, std::function<void (const juce::ExtensionsVisitor::VST3Client&)> use)
    {
        struct Visitor : juce::ExtensionsVisitor
        {
            std::function<void (const VST3Client&)> use;
            bool visited = false;

            void visitVST3Client (const VST3Client& client) override
            {
                visited = true;
                use (client);
            }
        };

        Visitor visitor;
        visitor.use = std::move (use);
        plugin.getExtensions (visitor);
        EXPECT_TRUE (visitor.visited) << "not a VST3 instance";
    }

    juce::MemoryBlock componentStateOf (const juce::ExtensionsVisitor::VST3Client& client)
    {
        Steinberg::MemoryStream stream;

        if (client.getIComponentPtr()->getState (&stream) != Steinberg::kResultTrue)
            return {};

        return { stream.getData(), (size_t) stream.getSize() };
    }

    // A .vstpreset read with the SDK's own class: the class it names and its component state.
    struct PresetFileContent
    {
        Steinberg::FUID classId;
        juce::MemoryBlock componentState;
        bool valid = false;
    };

    PresetFileContent readPresetFile (const juce::MemoryBlock& bytes)
    {
        auto copy = bytes;
        Steinberg::MemoryStream stream (copy.getData(), (Steinberg::TSize) copy.getSize());
        Steinberg::Vst::PresetFile file (&stream);
        PresetFileContent content;

        if (! file.readChunkList())
            return content;

        content.classId = file.getClassID();
        const auto* entry = file.getEntry (Steinberg::Vst::kComponentState);

        if (entry == nullptr || entry->offset < 0 || entry->size < 0 || (size_t) (entry->offset + entry->size) > bytes.getSize())
            return content;

        content.componentState = juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + entry->offset, (size_t) entry->size);
        content.valid = true;
        return content;
    }

    // The form in which JUCE's VST3 host keeps a plug-in's state in a project (and takes it back
    // through setStateInformation): the component state as base64 in a "VST3PluginState" document.
    juce::MemoryBlock hostStateFor (const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (state, block);
        return block;
    }
}

TEST (Vst3Host, DescriptionMatchesThePluginIdentity)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3Path());
    ASSERT_EQ (found.size(), 1) << vst3Path();

    const auto& d = *found[0];
    EXPECT_EQ (d.name, "VRAK");
    EXPECT_EQ (d.manufacturerName, "Ossel Sound");
    EXPECT_EQ (d.version, "1.0.0");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Vst3Host, ParametersStateAndProcessing)
{
    auto plugin = loadVrak (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    juce::StringArray names;
    for (auto* parameter : plugin->getParameters())
        names.add (parameter->getName (100));
    // The host also sees the bypass parameter that the VST3 client adds.
    for (const auto* expected : { "Stereo", "Drive", "Bite", "Mix", "Sub Clean", "Weight" })
        EXPECT_TRUE (names.contains (expected)) << expected;
    EXPECT_EQ (plugin->getParameters().size(), 7);

    // Move Drive, save, reload into a second instance.
    auto* drive = plugin->getParameters()[names.indexOf ("Drive")];
    drive->setValueNotifyingHost (0.5f);
    EXPECT_EQ (drive->getCurrentValueAsText(), "20.00");

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto second = loadVrak (48000.0, 256);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (second->getParameters()[names.indexOf ("Drive")]->getValue(), 0.5f, 1e-6f);

    plugin->prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int i = 0; i < 256; ++i)
    {
        buffer.setSample (0, i, 0.25f * std::sin ((float) i * 0.05f));
        buffer.setSample (1, i, 0.25f * std::sin ((float) i * 0.05f));
    }
    juce::MidiBuffer midi;
    plugin->processBlock (buffer, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    EXPECT_GT (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    plugin->releaseResources();
}

// Every factory preset is a .vstpreset that names the plug-in's component class and restores the
// preset's values through the VST3 component and controller.
TEST (Vst3Host, FactoryPresetFilesRestoreThePresetsValues)
{
    const auto presets = readFactoryPresets();
    ASSERT_FALSE (presets.empty()) << VRAK_FACTORY_PRESET_FOLDER;

    juce::StringArray expectedFiles, files;
    for (const auto& preset : presets)
        expectedFiles.add (preset.name + ".vstpreset");
    for (const auto& file : juce::File (VRAK_VST3_PRESET_FOLDER).findChildFiles (juce::File::findFiles, false, "*"))
        files.add (file.getFileName());
    expectedFiles.sort (false);
    files.sort (false);
    EXPECT_EQ (files, expectedFiles) << VRAK_VST3_PRESET_FOLDER;

    auto plugin = loadVrak (48000.0, 256);
    auto second = loadVrak (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (second, nullptr);

    // The class ID under which the host found the component, as JUCE's host writes it into a
    // preset file of its own.
    Steinberg::FUID componentClass;
    withVst3Client (*plugin, [&] (const auto& client) { componentClass = readPresetFile (client.getPreset()).classId; });
    ASSERT_TRUE (componentClass.isValid());

    // Loaded in turn into one instance: each preset differs from the one before (and from the
    // defaults), so a preset that restored nothing would leave the wrong values.
    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name.toStdString());

        juce::MemoryBlock bytes;
        ASSERT_TRUE (juce::File (VRAK_VST3_PRESET_FOLDER).getChildFile (preset.name + ".vstpreset").loadFileAsData (bytes));

        const auto content = readPresetFile (bytes);
        ASSERT_TRUE (content.valid);
        EXPECT_TRUE (content.classId == componentClass);

        // The component state carries the factory preset's state block unchanged.
        ASSERT_GT (content.componentState.getSize(), preset.state.getSize());
        EXPECT_EQ (juce::MemoryBlock (content.componentState.getData(), preset.state.getSize()), preset.state);

        // Handed to the plug-in as a host restores a project: IComponent::setState, then the
        // controller's setComponentState, whose values the host reads back.
        const auto hostState = hostStateFor (content.componentState);
        plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());

        for (const auto& [name, value] : preset.normalisedValues)
        {
            auto* parameter = parameterNamed (*plugin, name);
            ASSERT_NE (parameter, nullptr) << name;
            EXPECT_EQ (parameter->getValue(), value) << name;
        }

        // The client keeps its bypass flag in the component state too: a preset never bypasses.
        auto* bypass = parameterNamed (*plugin, "Bypass");
        ASSERT_NE (bypass, nullptr);
        EXPECT_EQ (bypass->getValue(), 0.0f);

        // The component state is exactly what the plug-in's VST3 client writes for this preset.
        withVst3Client (*plugin, [&] (const auto& client) { EXPECT_EQ (componentStateOf (client), content.componentState); });

        // The whole file through the SDK's preset loading, which refuses a file of another
        // class: the component takes the same state.
        withVst3Client (*second, [&] (const auto& client) {
            EXPECT_TRUE (client.setPreset (bytes));
            EXPECT_EQ (componentStateOf (client), content.componentState);
        });
    }
}

// The reference render: one input and one group of settings that every platform's build renders
// through its VST3. The Linux build writes its output and state (VRAK_HOST_REFERENCE_OUT names
// the folder); a build for another platform, run with VRAK_HOST_REFERENCE naming that folder,
// compares its own with them.
namespace
{
    constexpr double referenceRate = 48000.0;
    constexpr int referenceBlockSize = 512;
    constexpr int referenceBlocks = 100;
    constexpr int referenceLength = referenceBlockSize * referenceBlocks;

    // Normalised values by parameter name. Bite stays at 0: its jitter generator is seeded
    // differently in every instance, so any Bite would make each render differ.
    const std::pair<const char*, float> referenceSettings[] {
        { "Stereo", 0.6f }, { "Drive", 0.75f }, { "Bite", 0.0f }, { "Mix", 0.8f }, { "Sub Clean", 0.0f }, { "Weight", 0.5f }
    };

    // A 110 Hz sawtooth with noise, opposite in the two channels so that the widener has a side
    // signal. Only additions, multiplications and integer steps: the same samples on every
    // platform (the C libraries' sin and cos differ in their last bits).
    juce::AudioBuffer<float> referenceInput()
    {
        juce::AudioBuffer<float> input (2, referenceLength);
        std::uint32_t noiseState = 12345u;
        float saw = -1.0f;

        for (int i = 0; i < referenceLength; ++i)
        {
            noiseState = noiseState * 1664525u + 1013904223u;
            const auto noise = (float) (std::int32_t) noiseState * (1.0f / 2147483648.0f);

            saw += 2.0f * 110.0f / 48000.0f;
            if (saw >= 1.0f)
                saw -= 2.0f;

            input.setSample (0, i, 0.5f * saw + 0.1f * noise);
            input.setSample (1, i, 0.5f * saw - 0.1f * noise);
        }

        return input;
    }

    void applyReferenceSettings (juce::AudioProcessor& processor)
    {
        for (const auto& [name, value] : referenceSettings)
            for (auto* parameter : processor.getParameters())
                if (parameter->getName (100) == name)
                    parameter->setValueNotifyingHost (value);
    }

    // As a host runs it: prepared first, then the settings, then block after block.
    juce::AudioBuffer<float> renderReference (juce::AudioProcessor& processor)
    {
        processor.setRateAndBufferSizeDetails (referenceRate, referenceBlockSize);
        processor.prepareToPlay (referenceRate, referenceBlockSize);
        applyReferenceSettings (processor);

        auto output = referenceInput();
        juce::MidiBuffer midi;

        for (int block = 0; block < referenceBlocks; ++block)
        {
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), 2,
                                           block * referenceBlockSize, referenceBlockSize);
            processor.processBlock (view, midi);
        }

        processor.releaseResources();
        return output;
    }

    juce::File referenceFolder (const char* variable)
    {
        const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
        return path.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    // Both channels one after the other, as little-endian 32-bit floats.
    juce::MemoryBlock samplesToBytes (const juce::AudioBuffer<float>& buffer)
    {
        juce::MemoryOutputStream out;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                out.writeFloat (buffer.getSample (ch, i));
        return out.getMemoryBlock();
    }
}

TEST (Vst3Host, RendersTheReferenceAsTheProcessorInProcess)
{
    auto plugin = loadVrak (referenceRate, referenceBlockSize);
    ASSERT_NE (plugin, nullptr);
    const auto hosted = renderReference (*plugin);

    VrakProcessor processor ({});
    const auto inProcess = renderReference (processor);

    // The same compiled code on both sides of the plug-in interface: identical to the bit.
    const auto input = referenceInput();
    float largestChange = 0.0f;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < referenceLength; ++i)
        {
            ASSERT_TRUE (std::isfinite (hosted.getSample (ch, i))) << "channel " << ch << ", sample " << i;
            ASSERT_EQ (hosted.getSample (ch, i), inProcess.getSample (ch, i)) << "channel " << ch << ", sample " << i;
            largestChange = std::max (largestChange, std::abs (hosted.getSample (ch, i) - input.getSample (ch, i)));
        }

    EXPECT_GT (largestChange, 0.05f) << "the settings audibly change the signal";

    juce::MemoryBlock state;
    plugin = loadVrak (referenceRate, referenceBlockSize);
    ASSERT_NE (plugin, nullptr);
    applyReferenceSettings (*plugin);
    plugin->getStateInformation (state);

    if (const auto out = referenceFolder ("VRAK_HOST_REFERENCE_OUT"); out != juce::File())
    {
        ASSERT_TRUE (out.createDirectory().wasOk()) << out.getFullPathName();
        const auto bytes = samplesToBytes (hosted);
        ASSERT_TRUE (out.getChildFile ("vst3-output.f32").replaceWithData (bytes.getData(), bytes.getSize()));
        ASSERT_TRUE (out.getChildFile ("vst3-state.bin").replaceWithData (state.getData(), state.getSize()));
    }

    const auto reference = referenceFolder ("VRAK_HOST_REFERENCE");

    if (reference == juce::File())
        return;

    // Another build's output: the C libraries' transcendental functions (used for filter
    // coefficients and in the waveshapers) may differ in their last bits between platforms.
    juce::MemoryBlock expectedBytes, expectedState;
    ASSERT_TRUE (reference.getChildFile ("vst3-output.f32").loadFileAsData (expectedBytes)) << reference.getFullPathName();
    ASSERT_TRUE (reference.getChildFile ("vst3-state.bin").loadFileAsData (expectedState)) << reference.getFullPathName();
    ASSERT_EQ (expectedBytes.getSize(), (size_t) (2 * referenceLength * 4));

    juce::MemoryInputStream expected (expectedBytes, false);
    double largestDifference = 0.0;
    int identical = 0;

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < referenceLength; ++i)
        {
            const auto want = expected.readFloat();
            const auto got = hosted.getSample (ch, i);
            identical += (want == got) ? 1 : 0;
            largestDifference = std::max (largestDifference, std::abs ((double) want - (double) got));
        }

    std::cout << "reference comparison: " << 2 * referenceLength << " samples, " << identical
              << " identical, largest difference " << largestDifference << std::endl;
    EXPECT_LE (largestDifference, 1.0e-6);

    // The reference settings save to the same bytes, and the other build's state restores them.
    EXPECT_EQ (state, expectedState);

    auto restored = loadVrak (referenceRate, referenceBlockSize);
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (expectedState.getData(), (int) expectedState.getSize());

    for (auto* parameter : restored->getParameters())
        for (const auto& [name, value] : referenceSettings)
            if (parameter->getName (100) == name)
            {
                EXPECT_NEAR (parameter->getValue(), value, 1.0e-6f) << name;
            }
}

// A host that talks to the plug-in's edit controller itself: a second controller made by the
// module's factory and connected to the hosted component, as a host connects the two. Its
// component handler records what the plug-in announces, from whatever thread it announces it.
#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #include <windows.h>
#endif

namespace
{
    struct EditRecorder : Steinberg::Vst::IComponentHandler
    {
        struct Edit
        {
            Steinberg::Vst::ParamID id;
            Steinberg::Vst::ParamValue value;
        };

        // Waits until at least `count` edits arrived or the time is up; returns what arrived.
        // On Windows the plug-in's message thread is this one (its messages go to a hidden window
        // of the thread that loaded it), so the wait runs this thread's message queue meanwhile;
        // on Linux the plug-in runs a message thread of its own.
        std::vector<Edit> waitForEdits (size_t count, int timeoutMs)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
            std::unique_lock<std::mutex> guard (lock);

            while (edits.size() < count && std::chrono::steady_clock::now() < end)
            {
               #if JUCE_WINDOWS
                guard.unlock();
                MSG message;
                while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
                {
                    TranslateMessage (&message);
                    DispatchMessageW (&message);
                }
                guard.lock();
               #endif
                arrived.wait_for (guard, std::chrono::milliseconds (10), [&] { return edits.size() >= count; });
            }

            return edits;
        }

        Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override
        {
            {
                const std::scoped_lock guard (lock);
                edits.push_back ({ id, value });
            }
            arrived.notify_all();
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override { return Steinberg::kResultOk; }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override
        {
            if (Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::FUnknown::iid)
                || Steinberg::FUnknownPrivate::iidEqual (interfaceId, Steinberg::Vst::IComponentHandler::iid))
            {
                *object = this;
                return Steinberg::kResultOk;
            }

            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        // Lives on the test's stack, longer than the controller that holds it.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        std::mutex lock;
        std::condition_variable arrived;
        std::vector<Edit> edits;
    };

    // The module file that the bundle holds for this platform.
    juce::File vst3ModuleFile()
    {
        const juce::File path (vst3Path());

        if (path.existsAsFile())
            return path;

        const auto binaries = path.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
        return binaries.isEmpty() ? juce::File() : binaries.getFirst();
    }

    class ConnectedController
    {
    public:
        ConnectedController (Steinberg::Vst::IComponent& componentToUse, EditRecorder& recorder)
            : component (componentToUse)
        {
            if (! module.open (vst3ModuleFile().getFullPathName()))
                return;

            using FactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*) ();
            auto* getFactory = reinterpret_cast<FactoryFunction> (module.getFunction ("GetPluginFactory"));
            Steinberg::TUID controllerClass {};

            if (getFactory == nullptr || component.getControllerClassId (controllerClass) != Steinberg::kResultOk)
                return;

            factory = getFactory();
            void* created = nullptr;

            if (factory == nullptr || factory->createInstance (controllerClass, Steinberg::Vst::IEditController::iid, &created) != Steinberg::kResultOk)
                return;

            controller = static_cast<Steinberg::Vst::IEditController*> (created);
            controller->initialize (nullptr);
            controller->queryInterface (Steinberg::Vst::IConnectionPoint::iid, (void**) &controllerConnection);
            component.queryInterface (Steinberg::Vst::IConnectionPoint::iid, (void**) &componentConnection);

            if (controllerConnection != nullptr && componentConnection != nullptr)
                connected = controllerConnection->connect (componentConnection) == Steinberg::kResultOk;

            controller->setComponentHandler (&recorder);
        }

        ~ConnectedController()
        {
            if (connected)
                controllerConnection->disconnect (componentConnection);

            if (controller != nullptr)
            {
                controller->setComponentHandler (nullptr);
                controller->terminate();
            }

            for (auto* object : std::initializer_list<Steinberg::FUnknown*> { controllerConnection, componentConnection, controller, factory })
                if (object != nullptr)
                    object->release();
        }

        Steinberg::Vst::IEditController* get() const { return connected ? controller : nullptr; }

        // The controller's id of the parameter with this title.
        std::optional<Steinberg::Vst::ParamID> idOf (const juce::String& title) const
        {
            for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Steinberg::Vst::ParameterInfo info {};

                if (controller->getParameterInfo (i, info) == Steinberg::kResultOk
                    && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
                    return info.id;
            }

            return std::nullopt;
        }

    private:
        Steinberg::Vst::IComponent& component;
        juce::DynamicLibrary module;
        Steinberg::IPluginFactory* factory = nullptr;
        Steinberg::Vst::IEditController* controller = nullptr;
        Steinberg::Vst::IConnectionPoint* controllerConnection = nullptr;
        Steinberg::Vst::IConnectionPoint* componentConnection = nullptr;
        bool connected = false;
    };
}

// The framework's controller keeps whatever normalised value a host sets, NaN included, while the
// parameter behind it refuses NaN and keeps its value. The plug-in announces the held value
// once the host's call has returned, so the controller (and the host) read it back.
TEST (Vst3Host, RefusedNaNIsAnnouncedAsTheHeldValue)
{
    auto plugin = loadVrak (48000.0, 256);
    ASSERT_NE (plugin, nullptr);

    withVst3Client (*plugin, [] (const auto& client) {
        EditRecorder recorder;
        ConnectedController controller (*client.getIComponentPtr(), recorder);
        ASSERT_NE (controller.get(), nullptr);

        const auto drive = controller.idOf ("Drive");
        ASSERT_TRUE (drive.has_value());

        // A finite value is the host's own: taken as sent and not announced back.
        ASSERT_EQ (controller.get()->setParamNormalized (*drive, 0.5), Steinberg::kResultOk);
        EXPECT_EQ (controller.get()->getParamNormalized (*drive), 0.5);

        controller.get()->setParamNormalized (*drive, std::numeric_limits<double>::quiet_NaN());

        // Announcements arrive in order on the plug-in's message thread, so an announcement of
        // the finite value would come first.
        const auto edits = recorder.waitForEdits (1, 5000);
        ASSERT_EQ (edits.size(), 1u) << "the held value was not announced";
        EXPECT_EQ (edits[0].id, *drive);
        EXPECT_EQ (edits[0].value, 0.5);
        EXPECT_EQ (controller.get()->getParamNormalized (*drive), 0.5);
    });
}
