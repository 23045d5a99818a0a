#pragma once

#include <clap/clap.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A small CLAP host for tests, on the plain C interface: it opens a .clap module, creates the
// plug-in through the module's factory and drives it the way a host does (init, activate,
// start processing, process with events, state streams, the gui extension). Of the host
// extensions it answers gui (resize requests are granted), which every host that shows
// editors has; preset-load, whose reports it keeps; and, when asked for at construction, timer
// support: runTimers then calls the plug-in's timers, which is how a Linux host lets the plug-in's
// editor paint.
class ClapModule
{
public:
    explicit ClapModule (const std::string& path);
    ~ClapModule();

    ClapModule (const ClapModule&) = delete;
    ClapModule& operator= (const ClapModule&) = delete;

    bool isLoaded() const { return factory != nullptr; }
    const std::string& error() const { return loadError; }

    const clap_plugin_entry* entry = nullptr;
    const clap_plugin_factory* factory = nullptr;

private:
    void* handle = nullptr;
    std::string loadError;
};

// One parameter or note event as a test builds it.
struct ClapParamEvent
{
    uint32_t time = 0;
    clap_id id = 0;
    double value = 0.0;
    void* cookie = nullptr;
};

// One report through the host's preset-load extension: loaded, or on_error with its message.
// A null location or load key stays empty.
struct ClapPresetLoadReport
{
    bool loaded = false;
    uint32_t kind = 0;
    std::optional<std::string> location;
    std::optional<std::string> loadKey;
    std::string message;
};

class ClapInstance
{
public:
    ClapInstance (const ClapModule& module, const char* pluginId, bool offerTimers = false);
    ~ClapInstance();

    ClapInstance (const ClapInstance&) = delete;
    ClapInstance& operator= (const ClapInstance&) = delete;

    bool isValid() const { return plugin != nullptr; }

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    // On the audio thread, before the first process call (process calls it when needed).
    bool startProcessing();
    // On the audio thread, after the last process call (deactivate calls it when needed).
    void stopProcessing();

    // Processes stereo input into stereo output (both channels * frames), with the events given.
    // Activates nothing: call activate first.
    clap_process_status process (const float* const* input, float* const* output, uint32_t frames,
                                 const std::vector<ClapParamEvent>& events = {});

    // The state through the state extension, written and read in pieces of at most chunk bytes.
    std::vector<uint8_t> saveState (size_t chunk = 1u << 20) const;
    bool loadState (const std::vector<uint8_t>& bytes, size_t chunk = 1u << 20);

    // Calls every timer the plug-in registered once (main thread).
    void runTimers();

    // Parameter id by the name the host sees, or CLAP_INVALID_ID.
    clap_id paramIdByName (const std::string& name) const;
    double paramValue (clap_id id) const;

    // Every parameter's value by id, through the params extension.
    std::vector<std::pair<clap_id, double>> paramValues() const;

    // Loads a preset through the plug-in's preset-load extension (false without it). What the
    // plug-in reports back lands in presetLoadReports.
    bool loadPreset (uint32_t kind, const char* location, const char* loadKey);
    std::vector<ClapPresetLoadReport> presetLoadReports;

    const clap_plugin* plugin = nullptr;

private:
    clap_host host {};
    using Events = std::vector<clap_event_param_value>;
    Events eventStorage;
    clap_input_events eventList {};
    bool active = false;
    bool processing = false;
    int64_t steadyTime = 0;
    bool timersOffered = false;
    std::vector<clap_id> timers;
};
