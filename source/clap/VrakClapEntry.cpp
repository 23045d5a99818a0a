#include "clap/ClapPresetDiscovery.h"
#include "clap/ClapPresetLoader.h"
#include "processor/VrakProcessor.h"

#include <clap/clap.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// The module's entry. Hosts get the CLAP wrapper's plug-in (its entry renamed to
// vrak_juce_clap_entry, see cmake/Clap.cmake) through a thin layer of our own:
// - Sub Clean is a stepped parameter with exactly the three values 0, 1 and 2;
// - a state block is loaded only when the processor would take it, so that a block that is not
//   ours, truncated or garbage is refused with false and changes nothing;
// - parameter events for ids the plug-in does not have, and values that are not numbers, are
//   dropped before the wrapper sees them.
// Every other call goes straight to the wrapper's plug-in, which finds itself through the
// plugin_data pointer that the layer's plug-in shares with it.
extern "C" const clap_plugin_entry vrak_juce_clap_entry;

namespace
{
    // The parameter ids are the hashes of the parameter IDs, as the wrapper makes them.
    clap_id clapIdOf (const char* parameterId)
    {
        return static_cast<clap_id> (juce::String (parameterId).hashCode());
    }

    // An event that the wrapper skips: the header of a dropped event moved out of the core
    // event space.
    constexpr uint16_t droppedEventSpace = 0xfffe;

    // True when the processor takes the block as a state: the block is restored into a probe
    // processor first, so that a refused block never reaches the plug-in's own.
    bool isAcceptedState (const std::vector<char>& block)
    {
        if (block.empty() || block.size() > (size_t) std::numeric_limits<int>::max())
            return false;

        VrakProcessor probe ({});
        return probe.restoreState (block.data(), (int) block.size());
    }

    struct MemoryInputStream
    {
        clap_istream stream {};
        const std::vector<char>* bytes = nullptr;
        size_t position = 0;

        explicit MemoryInputStream (const std::vector<char>& source) : bytes (&source)
        {
            stream.ctx = this;
            stream.read = [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
                auto& self = *static_cast<MemoryInputStream*> (s->ctx);
                const auto count = std::min<uint64_t> (size, self.bytes->size() - self.position);
                std::memcpy (buffer, self.bytes->data() + self.position, (size_t) count);
                self.position += (size_t) count;
                return (int64_t) count;
            };
        }
    };

    class PluginLayer
    {
    public:
        PluginLayer (const clap_plugin* wrapped, const clap_host* host)
            : inner (wrapped),
              presetLoader (&plugin, host)
        {
            plugin = *inner;
            plugin.init = [] (const clap_plugin* p) { return of (p).init(); };
            plugin.destroy = [] (const clap_plugin* p) { delete &of (p); };
            plugin.process = [] (const clap_plugin* p, const clap_process* process) { return of (p).process (*process); };
            plugin.get_extension = [] (const clap_plugin* p, const char* id) { return of (p).getExtension (id); };
            // plugin_data stays the wrapper's: the calls passed through find the wrapper by it.

            filteredEvents.ctx = this;
            filteredEvents.size = [] (const clap_input_events* list) {
                auto& self = *static_cast<PluginLayer*> (list->ctx);
                return self.hostEvents->size (self.hostEvents);
            };
            filteredEvents.get = [] (const clap_input_events* list, uint32_t index) {
                return static_cast<PluginLayer*> (list->ctx)->eventAt (index);
            };
        }

        ~PluginLayer() { inner->destroy (inner); }

        const clap_plugin* clapPlugin() const { return &plugin; }

    private:
        clap_plugin plugin {}; // first member: the host's pointer is this object's address
        const clap_plugin* inner;
        ClapPresetLoader presetLoader;
        const clap_plugin_params* innerParams = nullptr;
        const clap_plugin_state* innerState = nullptr;

        std::array<clap_id, 16> knownIds {};
        size_t knownIdCount = 0;
        const clap_id subCleanId = clapIdOf ("multiBandFreq");

        // The host's events of the call in progress, seen through the filter.
        clap_input_events filteredEvents {};
        const clap_input_events* hostEvents = nullptr;
        clap_event_header droppedEvent {};

        static PluginLayer& of (const clap_plugin* p)
        {
            return *reinterpret_cast<PluginLayer*> (const_cast<clap_plugin*> (p));
        }

        bool init()
        {
            if (! inner->init (inner))
                return false;

            innerParams = static_cast<const clap_plugin_params*> (inner->get_extension (inner, CLAP_EXT_PARAMS));
            innerState = static_cast<const clap_plugin_state*> (inner->get_extension (inner, CLAP_EXT_STATE));

            if (innerParams != nullptr)
            {
                const auto count = innerParams->count (inner);

                for (uint32_t i = 0; i < count && knownIdCount < knownIds.size(); ++i)
                {
                    clap_param_info info {};
                    if (innerParams->get_info (inner, i, &info))
                        knownIds[knownIdCount++] = info.id;
                }
            }

            return true;
        }

        bool isKnownId (clap_id id) const noexcept
        {
            for (size_t i = 0; i < knownIdCount; ++i)
                if (knownIds[i] == id)
                    return true;

            return false;
        }

        bool isHarmless (const clap_event_header* event) const noexcept
        {
            if (event->space_id != CLAP_CORE_EVENT_SPACE_ID)
                return true;

            switch (event->type)
            {
                case CLAP_EVENT_PARAM_VALUE:
                {
                    const auto* value = reinterpret_cast<const clap_event_param_value*> (event);
                    return isKnownId (value->param_id) && std::isfinite (value->value);
                }
                case CLAP_EVENT_PARAM_MOD:
                {
                    const auto* mod = reinterpret_cast<const clap_event_param_mod*> (event);
                    return isKnownId (mod->param_id) && std::isfinite (mod->amount);
                }
                case CLAP_EVENT_PARAM_GESTURE_BEGIN:
                case CLAP_EVENT_PARAM_GESTURE_END:
                    return isKnownId (reinterpret_cast<const clap_event_param_gesture*> (event)->param_id);
                default:
                    return true;
            }
        }

        const clap_event_header* eventAt (uint32_t index) noexcept
        {
            const auto* event = hostEvents->get (hostEvents, index);

            if (event == nullptr || isHarmless (event))
                return event;

            // The wrapper reads one event at a time; one slot for the dropped one is enough.
            droppedEvent = *event;
            droppedEvent.space_id = droppedEventSpace;
            return &droppedEvent;
        }

        clap_process_status process (const clap_process& hostProcess) noexcept
        {
            if (hostProcess.in_events == nullptr)
                return inner->process (inner, &hostProcess);

            auto filtered = hostProcess;
            hostEvents = hostProcess.in_events;
            filtered.in_events = &filteredEvents;
            return inner->process (inner, &filtered);
        }

        const void* getExtension (const char* id)
        {
            if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
                return innerParams != nullptr ? &paramsExtension : nullptr;

            if (std::strcmp (id, CLAP_EXT_STATE) == 0)
                return innerState != nullptr ? &stateExtension : nullptr;

            if (ClapPresetLoader::isExtensionId (id))
                return &presetLoadExtension;

            return inner->get_extension (inner, id);
        }

        //==============================================================================
        bool paramInfo (uint32_t index, clap_param_info* info) const
        {
            if (! innerParams->get_info (inner, index, info))
                return false;

            if (info->id == subCleanId)
                info->flags |= CLAP_PARAM_IS_STEPPED;

            return true;
        }

        void flush (const clap_input_events* in, const clap_output_events* out) noexcept
        {
            if (in == nullptr)
            {
                innerParams->flush (inner, in, out);
                return;
            }

            hostEvents = in;
            innerParams->flush (inner, &filteredEvents, out);
        }

        static const clap_plugin_params paramsExtension;

        //==============================================================================
        bool loadState (const clap_istream* stream)
        {
            if (stream == nullptr)
                return false;

            std::vector<char> block;
            std::array<char, 4096> chunk;

            for (;;)
            {
                const auto read = stream->read (stream, chunk.data(), chunk.size());

                if (read < 0)
                    return false;

                if (read == 0)
                    break;

                block.insert (block.end(), chunk.data(), chunk.data() + read);
            }

            if (! isAcceptedState (block))
                return false;

            MemoryInputStream source (block);
            return innerState->load (inner, &source.stream);
        }

        static const clap_plugin_state stateExtension;
        static const clap_plugin_preset_load presetLoadExtension;
    };

    const clap_plugin_params PluginLayer::paramsExtension {
        [] (const clap_plugin* p) { return of (p).innerParams->count (of (p).inner); },
        [] (const clap_plugin* p, uint32_t index, clap_param_info* info) { return of (p).paramInfo (index, info); },
        [] (const clap_plugin* p, clap_id id, double* value) {
            return of (p).isKnownId (id) && of (p).innerParams->get_value (of (p).inner, id, value);
        },
        [] (const clap_plugin* p, clap_id id, double value, char* text, uint32_t size) {
            return of (p).isKnownId (id) && std::isfinite (value)
                   && of (p).innerParams->value_to_text (of (p).inner, id, value, text, size);
        },
        [] (const clap_plugin* p, clap_id id, const char* text, double* value) {
            return of (p).isKnownId (id) && text != nullptr
                   && of (p).innerParams->text_to_value (of (p).inner, id, text, value);
        },
        [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) {
            of (p).flush (in, out);
        }
    };

    const clap_plugin_state PluginLayer::stateExtension {
        [] (const clap_plugin* p, const clap_ostream* stream) {
            return stream != nullptr && of (p).innerState->save (of (p).inner, stream);
        },
        [] (const clap_plugin* p, const clap_istream* stream) { return of (p).loadState (stream); }
    };

    // The wrapper offers preset loading only to processors built on its own extension class;
    // the layer serves it instead (ClapPresetLoader).
    const clap_plugin_preset_load PluginLayer::presetLoadExtension {
        [] (const clap_plugin* p, uint32_t kind, const char* location, const char* key) {
            return of (p).presetLoader.fromLocation (kind, location, key);
        }
    };

    //==============================================================================
    const clap_plugin_factory* wrappedFactory()
    {
        return static_cast<const clap_plugin_factory*> (vrak_juce_clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    }

    const clap_plugin_factory pluginFactory {
        [] (const clap_plugin_factory*) { return wrappedFactory()->get_plugin_count (wrappedFactory()); },
        [] (const clap_plugin_factory*, uint32_t index) { return wrappedFactory()->get_plugin_descriptor (wrappedFactory(), index); },
        [] (const clap_plugin_factory*, const clap_host* host, const char* pluginId) -> const clap_plugin* {
            const auto* wrapped = wrappedFactory()->create_plugin (wrappedFactory(), host, pluginId);

            if (wrapped == nullptr)
                return nullptr;

            return (new PluginLayer (wrapped, host))->clapPlugin();
        }
    };
}

extern "C"
{
    // Exported by the declaration in clap/entry.h.
    const clap_plugin_entry clap_entry {
        CLAP_VERSION,
        [] (const char* path) { return vrak_juce_clap_entry.init (path); },
        [] { vrak_juce_clap_entry.deinit(); },
        [] (const char* factoryId) -> const void* {
            if (std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
                return &pluginFactory;

            // Presets for hosts' browsers, which the wrapper has no factory for.
            if (const auto* presetDiscovery = ClapPresetDiscovery::factoryFor (factoryId))
                return presetDiscovery;

            return vrak_juce_clap_entry.get_factory (factoryId);
        }
    };
}
