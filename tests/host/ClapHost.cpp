/*
 * Implements the test host used by the host tests. ClapModule loads a CLAP binary, finds
 * clap_entry, checks its version, calls init and fetches the plug-in factory, recording in
 * loadError the step that failed. ClapInstance fills a clap_host whose host_data points back at
 * the instance, so the gui, preset-load and optional timer-support callbacks can reach its
 * members; it then creates and initialises the plug-in. Its active and processing flags track what
 * was started, so deactivate undoes only that; process starts processing itself, and the state
 * calls feed the plug-in through streams that move at most chunk bytes per call.
 */
#include "ClapHost.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

//==============================================================================
ClapModule::ClapModule (const std::string& path)
{
#ifdef _WIN32
    handle = (void*) LoadLibraryA (path.c_str());
    if (handle == nullptr)
    {
        loadError = "cannot load " + path;
        return;
    }
    entry = reinterpret_cast<const clap_plugin_entry*> (GetProcAddress ((HMODULE) handle, "clap_entry"));
#else
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with dlerror's
    // message; RTLD_LOCAL keeps the binary's symbols out of the global namespace.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        loadError = dlerror();
        return;
    }
    entry = static_cast<const clap_plugin_entry*> (dlsym (handle, "clap_entry"));
#endif

    if (entry == nullptr)
    {
        loadError = "no clap_entry in " + path;
        return;
    }

    // init runs only when the version is compatible; on refusal entry is cleared, so the
    // destructor does not call deinit for a module that never started.
    if (! clap_version_is_compatible (entry->clap_version) || ! entry->init (path.c_str()))
    {
        loadError = "clap_entry refused to start";
        entry = nullptr;
        return;
    }

    factory = static_cast<const clap_plugin_factory*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    // entry stays set here, since init succeeded and deinit must still run.
    if (factory == nullptr)
        loadError = "no plug-in factory";
}

ClapModule::~ClapModule()
{
    // deinit is called only for a module whose init succeeded.
    if (entry != nullptr)
        entry->deinit();

    // The module stays mapped: the framework inside it keeps threads and singletons that end
    // only when the process ends.
}

//==============================================================================
namespace
{
    // Keeps null apart from an empty string, so a report can tell a missing location or key from
    // an empty one.
    std::optional<std::string> copyOf (const char* text)
    {
        return text != nullptr ? std::optional<std::string> (text) : std::nullopt;
    }

    std::vector<ClapPresetLoadReport>& reportsOf (const clap_host* host)
    {
        // host_data is set to the owning ClapInstance in its constructor.
        return static_cast<ClapInstance*> (host->host_data)->presetLoadReports;
    }

    // The first callback (on_error) records a failure with its message, empty when null, and
    // ignores the OS error code; the second (loaded) records a success with no message.
    const clap_host_preset_load hostPresetLoad {
        [] (const clap_host* host, uint32_t kind, const char* location, const char* key, int32_t, const char* message) {
            reportsOf (host).push_back ({ false, kind, copyOf (location), copyOf (key), message != nullptr ? message : "" });
        },
        [] (const clap_host* host, uint32_t kind, const char* location, const char* key) {
            reportsOf (host).push_back ({ true, kind, copyOf (location), copyOf (key), {} });
        }
    };

    // Every output event is accepted and dropped, so the plug-in sees each push succeed.
    const clap_output_events discardingOutput { nullptr, [] (const clap_output_events*, const clap_event_header*) { return true; } };

    struct ByteReader
    {
        const std::vector<uint8_t>* bytes;
        // Bytes already handed to the plug-in; the next read starts here.
        size_t position;
        // The most bytes one read or write call moves, so a plug-in must handle partial transfers.
        size_t chunk;
    };

    struct ByteWriter
    {
        std::vector<uint8_t>* bytes;
        size_t chunk;
    };
}

ClapInstance::ClapInstance (const ClapModule& module, const char* pluginId, bool offerTimers) : timersOffered (offerTimers)
{
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "VRAK test host";
    host.vendor = "Ossel Sound";
    host.url = "";
    host.version = "1.0.0";
    // A capture-less lambda, so it can convert to the C function pointer; it reaches the instance
    // through h->host_data.
    host.get_extension = [] (const clap_host* h, const char* id) -> const void* {
        static const clap_host_gui gui {
            [] (const clap_host*) {},
            [] (const clap_host*, uint32_t, uint32_t) { return true; },
            [] (const clap_host*) { return true; },
            [] (const clap_host*) { return true; },
            [] (const clap_host*, bool) {}
        };
        // Ids are the list length plus one: the first timer gets 1, the second 2. The period is
        // ignored, since timers fire only when runTimers is called.
        static const clap_host_timer_support timerSupport {
            [] (const clap_host* owner, uint32_t, clap_id* timerId) {
                auto& self = *static_cast<ClapInstance*> (owner->host_data);
                *timerId = (clap_id) self.timers.size() + 1;
                self.timers.push_back (*timerId);
                return true;
            },
            [] (const clap_host* owner, clap_id timerId) {
                auto& registered = static_cast<ClapInstance*> (owner->host_data)->timers;
                // Erase-remove drops every entry with that id and answers true even when none was
                // registered.
                registered.erase (std::remove (registered.begin(), registered.end(), timerId), registered.end());
                return true;
            }
        };

        if (std::strcmp (id, CLAP_EXT_GUI) == 0)
            return &gui;

        if (std::strcmp (id, CLAP_EXT_PRESET_LOAD) == 0)
            return &hostPresetLoad;

        // Timer support is handed out only to an instance constructed with offerTimers.
        if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 && static_cast<const ClapInstance*> (h->host_data)->timersOffered)
            return &timerSupport;

        return nullptr;
    };
    host.request_restart = [] (const clap_host*) {};
    host.request_process = [] (const clap_host*) {};
    host.request_callback = [] (const clap_host*) {};

    // Room for the events of one call, so that processing allocates nothing here.
    eventStorage.reserve (64);
    eventList.ctx = &eventStorage;
    eventList.size = [] (const clap_input_events* l) { return (uint32_t) static_cast<const Events*> (l->ctx)->size(); };
    eventList.get = [] (const clap_input_events* l, uint32_t index) -> const clap_event_header* {
        const auto& events = *static_cast<const Events*> (l->ctx);
        // An index past the end yields nullptr instead of reading outside the storage.
        return index < events.size() ? &events[index].header : nullptr;
    };

    // The clap_host is filled in even when loading failed, but no plug-in is created from an
    // unloaded module.
    if (! module.isLoaded())
        return;

    plugin = module.factory->create_plugin (module.factory, &host, pluginId);

    // A plug-in whose init fails is destroyed at once and plugin cleared, so the destructor skips
    // it.
    if (plugin != nullptr && ! plugin->init (plugin))
    {
        plugin->destroy (plugin);
        plugin = nullptr;
    }
}

ClapInstance::~ClapInstance()
{
    if (plugin == nullptr)
        return;

    // The plug-in is stopped and deactivated before destroy, as CLAP requires of a plug-in being
    // destroyed.
    deactivate();
    plugin->destroy (plugin);
}

bool ClapInstance::activate (double sampleRate, uint32_t maxFrames)
{
    // Deactivating first lets activate be called again, for example with another sample rate; 1 is
    // the minimum frame count.
    deactivate();
    active = plugin->activate (plugin, sampleRate, 1, maxFrames);
    return active;
}

void ClapInstance::deactivate()
{
    // stop_processing comes before deactivate, the order CLAP requires.
    if (processing)
        plugin->stop_processing (plugin);

    if (active)
        plugin->deactivate (plugin);

    processing = active = false;
}

bool ClapInstance::startProcessing()
{
    if (! processing)
        processing = plugin->start_processing (plugin);

    return processing;
}

void ClapInstance::stopProcessing()
{
    if (processing)
        plugin->stop_processing (plugin);

    processing = false;
}

clap_process_status ClapInstance::process (const float* const* input, float* const* output, uint32_t frames,
                                           const std::vector<ClapParamEvent>& events)
{
    // Processing starts on the first call; the plug-in must already be active for start_processing
    // to succeed.
    startProcessing();

    // clear keeps the reserved capacity, so up to 64 events per call need no allocation.
    eventStorage.clear();
    for (const auto& e : events)
    {
        clap_event_param_value event {};
        event.header.size = sizeof (event);
        event.header.time = e.time;
        event.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        event.header.type = CLAP_EVENT_PARAM_VALUE;
        event.param_id = e.id;
        event.cookie = e.cookie;
        event.note_id = -1;
        event.port_index = -1;
        event.channel = -1;
        event.key = -1;
        event.value = e.value;
        eventStorage.push_back (event);
    }

    clap_audio_buffer in {};
    in.data32 = const_cast<float**> (input);
    // Both buffers are declared with two channels, so input and output must each point at two
    // channels of at least frames samples.
    in.channel_count = 2;

    clap_audio_buffer out {};
    out.data32 = const_cast<float**> (output);
    out.channel_count = 2;

    clap_process process {};
    process.steady_time = steadyTime;
    process.frames_count = frames;
    process.audio_inputs = &in;
    process.audio_outputs = &out;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
    process.in_events = &eventList;
    process.out_events = &discardingOutput;

    // steady_time advances by frames after each call: a 512-frame call moves the next call's
    // steady_time 512 later.
    steadyTime += frames;
    return plugin->process (plugin, &process);
}

std::vector<uint8_t> ClapInstance::saveState (size_t chunk) const
{
    std::vector<uint8_t> bytes;
    ByteWriter writer { &bytes, chunk };
    clap_ostream stream { &writer, [] (const clap_ostream* s, const void* data, uint64_t size) -> int64_t {
                             auto& w = *static_cast<ByteWriter*> (s->ctx);
                             // A write takes at most chunk bytes and returns that count, so with
                             // chunk 1 the plug-in must call once per byte.
                             const auto count = std::min<uint64_t> (size, w.chunk);
                             const auto* first = static_cast<const uint8_t*> (data);
                             w.bytes->insert (w.bytes->end(), first, first + count);
                             return (int64_t) count;
                         } };

    const auto* state = extension<clap_plugin_state> (CLAP_EXT_STATE);
    // A missing state extension and a failed save both give an empty vector.
    if (state == nullptr || ! state->save (plugin, &stream))
        return {};

    return bytes;
}

bool ClapInstance::loadState (const std::vector<uint8_t>& bytes, size_t chunk)
{
    ByteReader reader { &bytes, 0, chunk };
    clap_istream stream { &reader, [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
                             auto& r = *static_cast<ByteReader*> (s->ctx);
                             // The count is the least of the request, chunk and bytes left: 10
                             // bytes with chunk 4 read as 4, 4, 2, then 0 for the end of the
                             // stream.
                             const auto count = std::min<uint64_t> ({ size, (uint64_t) r.chunk, (uint64_t) (r.bytes->size() - r.position) });
                             if (count > 0)
                                 std::memcpy (buffer, r.bytes->data() + r.position, (size_t) count);
                             r.position += (size_t) count;
                             return (int64_t) count;
                         } };

    const auto* state = extension<clap_plugin_state> (CLAP_EXT_STATE);
    return state != nullptr && state->load (plugin, &stream);
}

void ClapInstance::runTimers()
{
    const auto* timerSupport = extension<clap_plugin_timer_support> (CLAP_EXT_TIMER_SUPPORT);
    if (timerSupport == nullptr)
        return;

    // Iterates a copy, so a timer callback that registers or unregisters timers cannot invalidate
    // the loop.
    for (const auto timerId : std::vector<clap_id> (timers))
        timerSupport->on_timer (plugin, timerId);
}

// A linear search by exact display name; the first match wins, and CLAP_INVALID_ID comes back when
// nothing matches or there is no params extension.
clap_id ClapInstance::paramIdByName (const std::string& name) const
{
    const auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    if (params == nullptr)
        return CLAP_INVALID_ID;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info info {};
        if (params->get_info (plugin, i, &info) && name == info.name)
            return info.id;
    }

    return CLAP_INVALID_ID;
}

// -1.0 stands for failure: no params extension, or get_value refused the id.
double ClapInstance::paramValue (clap_id id) const
{
    double value = -1.0;
    const auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    if (params == nullptr || ! params->get_value (plugin, id, &value))
        return -1.0;
    return value;
}

// Parameters whose info or value cannot be read are left out, so the list may be shorter than the
// count.
std::vector<std::pair<clap_id, double>> ClapInstance::paramValues() const
{
    std::vector<std::pair<clap_id, double>> values;
    const auto* params = extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    if (params == nullptr)
        return values;

    for (uint32_t i = 0; i < params->count (plugin); ++i)
    {
        clap_param_info info {};
        double value = 0.0;
        if (params->get_info (plugin, i, &info) && params->get_value (plugin, info.id, &value))
            values.emplace_back (info.id, value);
    }

    return values;
}

bool ClapInstance::loadPreset (uint32_t kind, const char* location, const char* loadKey)
{
    const auto* presetLoad = extension<clap_plugin_preset_load> (CLAP_EXT_PRESET_LOAD);
    // False without a preset-load extension; the outcome the plug-in reports arrives in
    // presetLoadReports through the callbacks above.
    return presetLoad != nullptr && presetLoad->from_location (plugin, kind, location, loadKey);
}
