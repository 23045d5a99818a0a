#pragma once

#include <clap/clap.h>

#include <array>
#include <cstddef>

// The plug-in as CLAP hosts see it: a thin layer in front of the CLAP wrapper's plug-in (the
// wrapper's entry is renamed to vrak_juce_clap_entry, see cmake/Clap.cmake).
// - Sub Clean is a stepped parameter with exactly the three values 0, 1 and 2;
// - a state block is loaded only when the processor would take it, so that a block that is not
//   ours, truncated or garbage is refused with false and changes nothing;
// - parameter events for ids the plug-in does not have, and values that are not numbers, are
//   dropped before the wrapper sees them.
// Every other call goes straight to the wrapper's plug-in, which finds itself through the
// plugin_data pointer that the layer's plug-in shares with it.
//
// Extensions the layer answers itself are listed in getExtension; each has its table of
// functions as a static member.
class ClapPluginLayer
{
public:
    // Takes ownership of the wrapper's plug-in; the host's destroy deletes both.
    explicit ClapPluginLayer (const clap_plugin* wrapped);
    ~ClapPluginLayer();

    ClapPluginLayer (const ClapPluginLayer&) = delete;
    ClapPluginLayer& operator= (const ClapPluginLayer&) = delete;

    const clap_plugin* clapPlugin() const { return &plugin; }

private:
    clap_plugin plugin {}; // first member: the host's pointer is this object's address
    const clap_plugin* inner;
    const clap_plugin_params* innerParams = nullptr;
    const clap_plugin_state* innerState = nullptr;

    std::array<clap_id, 16> knownIds {};
    size_t knownIdCount = 0;
    const clap_id subCleanId;

    // The host's events of the call in progress, seen through the filter.
    clap_input_events filteredEvents {};
    const clap_input_events* hostEvents = nullptr;
    clap_event_header droppedEvent {};

    static ClapPluginLayer& of (const clap_plugin* p);

    bool init();
    bool isKnownId (clap_id id) const noexcept;
    bool isHarmless (const clap_event_header* event) const noexcept;
    const clap_event_header* eventAt (uint32_t index) noexcept;
    clap_process_status process (const clap_process& hostProcess) noexcept;
    const void* getExtension (const char* id);

    bool paramInfo (uint32_t index, clap_param_info* info) const;
    void flush (const clap_input_events* in, const clap_output_events* out) noexcept;
    static const clap_plugin_params paramsExtension;

    bool loadState (const clap_istream* stream);
    static const clap_plugin_state stateExtension;
};
