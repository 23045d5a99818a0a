#include "clap/ClapPluginLayer.h"

#include "clap/ClapStateStreams.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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
}

ClapPluginLayer::ClapPluginLayer (const clap_plugin* wrapped) : inner (wrapped),
                                                                subCleanId (clapIdOf ("multiBandFreq"))
{
    plugin = *inner;
    plugin.init = [] (const clap_plugin* p) { return of (p).init(); };
    plugin.destroy = [] (const clap_plugin* p) { delete &of (p); };
    plugin.process = [] (const clap_plugin* p, const clap_process* process) { return of (p).process (*process); };
    plugin.get_extension = [] (const clap_plugin* p, const char* id) { return of (p).getExtension (id); };
    // plugin_data stays the wrapper's: the calls passed through find the wrapper by it.

    filteredEvents.ctx = this;
    filteredEvents.size = [] (const clap_input_events* list) {
        auto& self = *static_cast<ClapPluginLayer*> (list->ctx);
        return self.hostEvents->size (self.hostEvents);
    };
    filteredEvents.get = [] (const clap_input_events* list, uint32_t index) {
        return static_cast<ClapPluginLayer*> (list->ctx)->eventAt (index);
    };
}

ClapPluginLayer::~ClapPluginLayer()
{
    inner->destroy (inner);
}

ClapPluginLayer& ClapPluginLayer::of (const clap_plugin* p)
{
    return *reinterpret_cast<ClapPluginLayer*> (const_cast<clap_plugin*> (p));
}

bool ClapPluginLayer::init()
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

bool ClapPluginLayer::isKnownId (clap_id id) const noexcept
{
    for (size_t i = 0; i < knownIdCount; ++i)
        if (knownIds[i] == id)
            return true;

    return false;
}

bool ClapPluginLayer::isHarmless (const clap_event_header* event) const noexcept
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

const clap_event_header* ClapPluginLayer::eventAt (uint32_t index) noexcept
{
    const auto* event = hostEvents->get (hostEvents, index);

    if (event == nullptr || isHarmless (event))
        return event;

    // The wrapper reads one event at a time; one slot for the dropped one is enough.
    droppedEvent = *event;
    droppedEvent.space_id = droppedEventSpace;
    return &droppedEvent;
}

clap_process_status ClapPluginLayer::process (const clap_process& hostProcess) noexcept
{
    if (hostProcess.in_events == nullptr)
        return inner->process (inner, &hostProcess);

    auto filtered = hostProcess;
    hostEvents = hostProcess.in_events;
    filtered.in_events = &filteredEvents;
    return inner->process (inner, &filtered);
}

const void* ClapPluginLayer::getExtension (const char* id)
{
    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return innerParams != nullptr ? &paramsExtension : nullptr;

    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return innerState != nullptr ? &stateExtension : nullptr;

    return inner->get_extension (inner, id);
}

//==============================================================================
bool ClapPluginLayer::paramInfo (uint32_t index, clap_param_info* info) const
{
    if (! innerParams->get_info (inner, index, info))
        return false;

    if (info->id == subCleanId)
        info->flags |= CLAP_PARAM_IS_STEPPED;

    return true;
}

void ClapPluginLayer::flush (const clap_input_events* in, const clap_output_events* out) noexcept
{
    if (in == nullptr)
    {
        innerParams->flush (inner, in, out);
        return;
    }

    hostEvents = in;
    innerParams->flush (inner, &filteredEvents, out);
}

const clap_plugin_params ClapPluginLayer::paramsExtension {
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

//==============================================================================
bool ClapPluginLayer::loadState (const clap_istream* stream)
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

const clap_plugin_state ClapPluginLayer::stateExtension {
    [] (const clap_plugin* p, const clap_ostream* stream) {
        return stream != nullptr && of (p).innerState->save (of (p).inner, stream);
    },
    [] (const clap_plugin* p, const clap_istream* stream) { return of (p).loadState (stream); }
};
