// The CLAP layer's event filters on their own, with a parameter table of two parameters: what the
// wrapper gets to see of a host's events, and what the host gets to see of the wrapper's reports.
#include "clap/ClapEventFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr clap_id level = 10, steps = 20;
    int levelCookie = 0, stepsCookie = 0;

    struct Fixture
    {
        Fixture()
        {
            table.add ({ level, &levelCookie, 0.0, 40.0, false }, 0.0);
            table.add ({ steps, &stepsCookie, 0.0, 2.0, true }, 1.0);
        }

        ClapParameterTable table;
    };

    clap_event_param_value valueEvent (clap_id id, double value, uint32_t time = 0, void* cookie = nullptr)
    {
        clap_event_param_value event {};
        event.header = { sizeof (event), time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
        event.param_id = id;
        event.cookie = cookie;
        event.note_id = -1;
        event.port_index = event.channel = event.key = -1;
        event.value = value;
        return event;
    }

    struct HostEvents
    {
        std::vector<const clap_event_header*> events;
        clap_input_events list { this,
                                 [] (const clap_input_events* l) { return (uint32_t) static_cast<HostEvents*> (l->ctx)->events.size(); },
                                 [] (const clap_input_events* l, uint32_t i) { return static_cast<HostEvents*> (l->ctx)->events[i]; } };
    };

    struct HostReports
    {
        std::vector<clap_event_param_value> values;
        std::vector<uint16_t> types;
        clap_output_events list { this, [] (const clap_output_events* l, const clap_event_header* e) {
                                     auto& self = *static_cast<HostReports*> (l->ctx);
                                     self.types.push_back (e->type);
                                     if (e->type == CLAP_EVENT_PARAM_VALUE)
                                         self.values.push_back (*reinterpret_cast<const clap_event_param_value*> (e));
                                     return true;
                                 } };
    };

    const clap_event_param_value& asValue (const clap_event_header* e)
    {
        return *reinterpret_cast<const clap_event_param_value*> (e);
    }

    bool isSkipped (const clap_event_header* e)
    {
        return e != nullptr && e->space_id != CLAP_CORE_EVENT_SPACE_ID;
    }
}

// Checked values reach the wrapper with their own parameter's cookie and the value the plug-in
// takes; everything else arrives as a skipped event at its own time.
TEST (ClapEventFilters, TheWrapperSeesCheckedValuesWithTheirOwnCookie)
{
    Fixture f;
    ClapInputEventFilter filter (f.table);

    clap_event_note note {};
    note.header = { sizeof (note), 7, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_NOTE_ON, 0 };
    clap_event_header otherSpace { sizeof (clap_event_header), 8, 1234, CLAP_EVENT_PARAM_VALUE, 0 };
    const auto withOtherCookie = valueEvent (level, 12.0, 1, &stepsCookie);
    const auto stepped = valueEvent (steps, 1.7, 2);
    const auto below = valueEvent (level, -5.0, 3);
    const auto unknown = valueEvent (99, 1.0, 4);
    const auto notANumber = valueEvent (level, std::numeric_limits<double>::quiet_NaN(), 5);

    HostEvents host;
    host.events = { &withOtherCookie.header, &stepped.header, &below.header, &unknown.header, &notANumber.header, nullptr, &note.header, &otherSpace };

    const auto* list = filter.over (&host.list, true);
    ASSERT_EQ (list->size (list), 8u);

    const auto& first = asValue (list->get (list, 0));
    EXPECT_EQ (first.param_id, level);
    EXPECT_EQ (first.cookie, &levelCookie);
    EXPECT_EQ (first.value, 12.0);
    EXPECT_EQ (first.header.time, 1u);

    EXPECT_EQ (asValue (list->get (list, 1)).value, 1.0) << "stepped values are cast";
    EXPECT_EQ (asValue (list->get (list, 1)).cookie, &stepsCookie);
    EXPECT_EQ (asValue (list->get (list, 2)).value, 0.0) << "values are limited to the range";

    for (const uint32_t i : { 3u, 4u, 5u, 6u, 7u })
    {
        SCOPED_TRACE ("event " + std::to_string (i));
        EXPECT_TRUE (isSkipped (list->get (list, i)));
    }
    EXPECT_EQ (list->get (list, 3)->time, 4u);
    EXPECT_EQ (list->get (list, 6)->time, 7u);

    // The host now knows the values it sent.
    EXPECT_TRUE (f.table.hostKnows (0, 0.0));
    EXPECT_TRUE (f.table.hostKnows (1, 1.0));

    // No host list: no events.
    const auto* none = filter.over (nullptr, true);
    EXPECT_EQ (none->size (none), 0u);
}

// Values deferred from a flush on another thread come first, at time 0, once.
TEST (ClapEventFilters, DeferredValuesComeFirstAndOnlyOnce)
{
    Fixture f;
    ClapInputEventFilter flushFilter (f.table), processFilter (f.table);

    const auto first = valueEvent (steps, 0.6), second = valueEvent (level, 30.0), later = valueEvent (level, 31.0);
    HostEvents flushed;
    flushed.events = { &first.header, &second.header, &later.header };
    flushFilter.deferValues (&flushed.list);

    const auto automation = valueEvent (level, 5.0, 100);
    HostEvents host;
    host.events = { &automation.header };

    const auto* list = processFilter.over (&host.list, true);
    ASSERT_EQ (list->size (list), 3u);
    EXPECT_EQ (asValue (list->get (list, 0)).param_id, level);
    EXPECT_EQ (asValue (list->get (list, 0)).value, 31.0) << "the latest flushed value";
    EXPECT_EQ (asValue (list->get (list, 0)).header.time, 0u);
    EXPECT_EQ (asValue (list->get (list, 1)).param_id, steps);
    EXPECT_EQ (asValue (list->get (list, 1)).value, 0.0);
    EXPECT_EQ (asValue (list->get (list, 2)).value, 5.0);
    EXPECT_EQ (asValue (list->get (list, 2)).header.time, 100u);

    const auto* next = processFilter.over (&host.list, true);
    EXPECT_EQ (next->size (next), 1u);
}

// Reports of the value the host knows are dropped; any other report reaches the host, which then
// knows that value. Reports about other things pass.
TEST (ClapEventFilters, TheHostHearsOnlyOfValuesItDoesNotKnow)
{
    Fixture f;
    ClapOutputEventFilter filter (f.table);
    HostReports host;
    const auto* list = filter.over (&host.list);

    f.table.setHostValue (0, 25.0); // as after a state load
    clap_event_param_gesture gesture {};
    gesture.header = { sizeof (gesture), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0 };
    gesture.param_id = level;

    const clap_event_param_value reports[] {
        valueEvent (level, 25.0),
        valueEvent (level, (double) (float) 25.000001), // the same value in single precision
        valueEvent (level, 26.0),
        valueEvent (level, 26.0),
        valueEvent (level, 25.0),
        valueEvent (steps, 1.0),
        valueEvent (99, 3.0),
    };

    EXPECT_TRUE (list->try_push (list, &gesture.header));
    for (const auto& report : reports)
        EXPECT_TRUE (list->try_push (list, &report.header));

    ASSERT_EQ (host.values.size(), 3u);
    EXPECT_EQ (host.values[0].value, 26.0);
    EXPECT_EQ (host.values[1].value, 25.0);
    EXPECT_EQ (host.values[2].param_id, 99u);
    EXPECT_EQ (host.types.front(), CLAP_EVENT_PARAM_GESTURE_BEGIN);

    // No host list: everything is dropped, and the host learns nothing.
    const auto* none = filter.over (nullptr);
    const auto change = valueEvent (level, 1.0);
    EXPECT_TRUE (none->try_push (none, &change.header));
    EXPECT_FALSE (f.table.hostKnows (0, 1.0));
}
