#pragma once

#include "clap/ClapParameterTable.h"

#include <clap/clap.h>

#include <array>
#include <cstddef>

// The host's input events as the wrapper sees them. Only parameter value events for the
// plug-in's own parameters with finite values reach the wrapper, each rewritten with the
// parameter's own cookie (the wrapper acts on the cookie when there is one, and would follow
// any pointer a host puts there) and with the value the plug-in takes (stepped values cast,
// every value within the range). Everything else (unknown ids, values that are not numbers,
// modulation, notes, MIDI: VRAK takes no notes) reaches it as an event outside the core event
// space, which it skips; so does an index for which the host's list answers null. A missing
// host list is an empty one.
//
// One filter serves one thread: the layer has one for process and one for flush.
class ClapInputEventFilter
{
public:
    explicit ClapInputEventFilter (ClapParameterTable& table);

    ClapInputEventFilter (const ClapInputEventFilter&) = delete;
    ClapInputEventFilter& operator= (const ClapInputEventFilter&) = delete;

    // The list to hand the wrapper for the host's list; with takeDeferredValues, the values
    // flushed on another thread come first, at time 0. Valid until the next call.
    const clap_input_events* over (const clap_input_events* hostEvents, bool takeDeferredValues) noexcept;

    // Keeps the host's values for the next process call instead (a flush during processing on
    // a thread other than the audio thread).
    void deferValues (const clap_input_events* hostEvents) noexcept;

private:
    ClapParameterTable& table;
    clap_input_events list {};
    const clap_input_events* host = nullptr;
    uint32_t hostCount = 0;

    std::array<clap_event_param_value, ClapParameterTable::capacity> deferredEvents {};
    uint32_t deferredCount = 0;

    // The wrapper reads one event at a time; a few slots keep the last ones valid.
    std::array<clap_event_param_value, 4> slots {};

    const clap_event_header* eventAt (uint32_t index) noexcept;
    const clap_event_param_value* checkedValueEvent (const clap_event_header* event, int& parameter) const noexcept;
};

// The host's output events as the wrapper writes them. The wrapper reports every parameter
// change that did not come from the host, including the ones a state load makes; a host that
// loaded the state knows those values already, and some hosts take a reported change for the
// user's and mark the project modified. A report of the value the host knows is dropped;
// every other report reaches the host, which then knows that value. A missing host list
// drops everything.
class ClapOutputEventFilter
{
public:
    explicit ClapOutputEventFilter (ClapParameterTable& table);

    ClapOutputEventFilter (const ClapOutputEventFilter&) = delete;
    ClapOutputEventFilter& operator= (const ClapOutputEventFilter&) = delete;

    const clap_output_events* over (const clap_output_events* hostEvents) noexcept;

private:
    ClapParameterTable& table;
    clap_output_events list {};
    const clap_output_events* host = nullptr;

    bool push (const clap_event_header* event) noexcept;
};
