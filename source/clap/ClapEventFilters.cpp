/*
 * Wraps the host's CLAP event lists in lists of its own whose callbacks work through the shared
 * parameter table. On input, over() resets the per-call counts and can put deferred values first.
 * The wrapper's size and get calls then see the deferred events, then the host's events: value
 * events are checked, passed through valueTaken and recorded as the host's value, and anything
 * else becomes a header outside the core space. On output, reports of values the host already
 * knows are dropped.
 */
#include "clap/ClapEventFilters.h"

#include <cmath>

namespace
{
    // Events outside the core event space are skipped by the wrapper.
    constexpr uint16_t droppedEventSpace = 0xfffe;
}

//==============================================================================
ClapInputEventFilter::ClapInputEventFilter (ClapParameterTable& parameterTable) : table (parameterTable)
{
    list.ctx = this;
    // Counting deferred events before the host's makes indices below deferredCount the deferred
    // ones; the rest map to host indices.
    list.size = [] (const clap_input_events* l) {
        const auto& self = *static_cast<const ClapInputEventFilter*> (l->ctx);
        return self.deferredCount + self.hostCount;
    };
    list.get = [] (const clap_input_events* l, uint32_t index) {
        return static_cast<ClapInputEventFilter*> (l->ctx)->eventAt (index);
    };

    // Slots start as headers outside the core event space, the same form eventAt writes for
    // skipped events.
    for (auto& slot : slots)
        slot.header = { sizeof (clap_event_header), 0, droppedEventSpace, 0, 0 };
}

const clap_input_events* ClapInputEventFilter::over (const clap_input_events* hostEvents, bool takeDeferredValues) noexcept
{
    // A list missing either callback counts as absent, so hostCount is 0 and eventAt never calls
    // into it.
    host = (hostEvents != nullptr && hostEvents->size != nullptr && hostEvents->get != nullptr) ? hostEvents : nullptr;
    hostCount = host != nullptr ? host->size (host) : 0;
    deferredCount = 0;

    if (takeDeferredValues)
    {
        for (size_t i = 0; i < table.size(); ++i)
        {
            double value = 0.0;

            if (! table.takeDeferred (i, value))
                continue;

            // Each table index adds at most one event, so deferredCount never exceeds
            // table.size().
            auto& event = deferredEvents[deferredCount++];
            event = {};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = table[i].id;
            event.cookie = table[i].cookie;
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = value;
            // Recorded as the host's value, as eventAt does for the host's own events.
            table.setHostValue (i, value);
        }
    }

    return &list;
}

const clap_event_param_value* ClapInputEventFilter::checkedValueEvent (const clap_event_header* event, int& parameter) const noexcept
{
    if (event == nullptr || event->space_id != CLAP_CORE_EVENT_SPACE_ID || event->type != CLAP_EVENT_PARAM_VALUE)
        return nullptr;

    const auto* value = reinterpret_cast<const clap_event_param_value*> (event);
    // Unknown ids give a negative index and are rejected below, together with NaN and infinite
    // values.
    parameter = table.indexOf (value->param_id);

    if (parameter < 0 || ! std::isfinite (value->value))
        return nullptr;

    return value;
}

const clap_event_header* ClapInputEventFilter::eventAt (uint32_t index) noexcept
{
    if (index < deferredCount)
        return &deferredEvents[index].header;

    index -= deferredCount;
    // Slots rotate by index, keeping the last four results valid; with 2 deferred events, index 7
    // is host event 5 in slot 1.
    auto& slot = slots[index % slots.size()];

    // Indices past the host's count get a skipped header instead of a call into a host list that
    // may be null.
    if (index >= hostCount)
    {
        slot.header = { sizeof (clap_event_header), 0, droppedEventSpace, 0, 0 };
        return &slot.header;
    }

    const auto* event = host->get (host, index);
    int parameter = -1;

    if (const auto* value = checkedValueEvent (event, parameter))
    {
        // The slot copies the host's event, then takes the table's cookie and the value valueTaken
        // gives, so the host's cookie never reaches the wrapper.
        const auto taken = table.valueTaken ((size_t) parameter, value->value);
        slot = *value;
        slot.header.size = sizeof (slot);
        slot.cookie = table[(size_t) parameter].cookie;
        slot.value = taken;
        table.setHostValue ((size_t) parameter, taken);
        return &slot.header;
    }

    // Kept at its time, so that the wrapper's block splitting sees the host's order.
    slot.header = { sizeof (clap_event_header), event != nullptr ? event->time : 0, droppedEventSpace, 0, 0 };
    return &slot.header;
}

void ClapInputEventFilter::deferValues (const clap_input_events* hostEvents) noexcept
{
    if (hostEvents == nullptr || hostEvents->size == nullptr || hostEvents->get == nullptr)
        return;

    const auto count = hostEvents->size (hostEvents);

    for (uint32_t i = 0; i < count; ++i)
    {
        int parameter = -1;

        // The value goes through valueTaken before defer stores it; over with takeDeferredValues
        // reads it back through takeDeferred.
        if (const auto* value = checkedValueEvent (hostEvents->get (hostEvents, i), parameter))
            table.defer ((size_t) parameter, table.valueTaken ((size_t) parameter, value->value));
    }
}

//==============================================================================
ClapOutputEventFilter::ClapOutputEventFilter (ClapParameterTable& parameterTable) : table (parameterTable)
{
    list.ctx = this;
    list.try_push = [] (const clap_output_events* l, const clap_event_header* event) {
        return static_cast<ClapOutputEventFilter*> (l->ctx)->push (event);
    };
}

const clap_output_events* ClapOutputEventFilter::over (const clap_output_events* hostEvents) noexcept
{
    // Without try_push the host list counts as missing, and push then answers true and discards
    // every event.
    host = (hostEvents != nullptr && hostEvents->try_push != nullptr) ? hostEvents : nullptr;
    return &list;
}

bool ClapOutputEventFilter::push (const clap_event_header* event) noexcept
{
    if (host == nullptr || event == nullptr)
        return true;

    if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_PARAM_VALUE)
    {
        const auto* report = reinterpret_cast<const clap_event_param_value*> (event);

        if (const auto parameter = table.indexOf (report->param_id); parameter >= 0)
        {
            // A report of the value the host holds is swallowed but answered true, so the wrapper
            // sees success.
            if (table.hostKnows ((size_t) parameter, report->value))
                return true;

            // The table changes only after the host accepts, so after a refused push a later
            // report of the same value is tried again.
            if (! host->try_push (host, event))
                return false;

            table.setHostValue ((size_t) parameter, report->value);
            return true;
        }
    }

    // Anything other than a value event for a known parameter passes through unchanged.
    return host->try_push (host, event);
}
