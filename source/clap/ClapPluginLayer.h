#pragma once

#include "clap/ClapEventFilters.h"
#include "clap/ClapGuiLayer.h"
#include "clap/ClapParameterTable.h"
#include "clap/ClapPresetLoader.h"

#include <clap/clap.h>

#include <array>
#include <atomic>
#include <optional>
#include <thread>

// The plug-in as CLAP hosts see it: a layer in front of the CLAP wrapper's plug-in (the
// wrapper's entry is renamed to vrak_juce_clap_entry, see cmake/Clap.cmake). It keeps the
// CLAP contract where the wrapper does not, whatever the host does:
// - parameters: Sub Clean is stepped, and every stepped value follows CLAP's cast; events are
//   checked and rewritten before the wrapper sees them (ClapEventFilters.h); texts are
//   NUL-terminated within the host's capacity, and text that is not a number is refused;
// - state: a block is loaded only when the processor would take it and is at most the size of
//   a preset file, so that anything else is refused with false and changes nothing; a save
//   answers false when the host's stream does not take the bytes; a state the host loaded is
//   not reported back to it as parameter changes;
// - activation: rates from 8 kHz to 384 kHz only; the engine is prepared for blocks of at most
//   maximumPreparedFrames frames (longer blocks are processed in slices);
// - audio: the host's buffers must match the audio ports (one stereo input, one stereo output),
//   as CLAP requires; otherwise the plug-in could write into the host's read-only input;
// - gui: scales and sizes within limits, resize hints (ClapGuiLayer.h);
// - presets: the preset-load extension, which the wrapper offers only to processors built on its
//   own extension class, loads through the layer's state extension (ClapPresetLoader.h);
// - null pointers and missing buffers from a rule-breaking host are refused, never followed.
// Every other call goes straight to the wrapper's plug-in, which finds itself through the
// plugin_data pointer that the layer's plug-in shares with it.
//
// Extensions the layer answers itself are listed in getExtension; each has its table of
// functions in ClapPluginLayer.cpp.
class ClapPluginLayer
{
public:
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 384000.0;
    static constexpr uint32_t maximumPreparedFrames = 16384;

    // Takes ownership of the wrapper's plug-in; the host's destroy deletes both.
    ClapPluginLayer (const clap_plugin* wrapped, const clap_host* host);
    ~ClapPluginLayer();

    ClapPluginLayer (const ClapPluginLayer&) = delete;
    ClapPluginLayer& operator= (const ClapPluginLayer&) = delete;

    const clap_plugin* clapPlugin() const { return &plugin; }

private:
    clap_plugin plugin {}; // first member: the host's pointer is this object's address
    const clap_plugin* inner;
    const clap_plugin_params* innerParams = nullptr;
    const clap_plugin_state* innerState = nullptr;
    const clap_plugin_audio_ports* innerAudioPorts = nullptr;
    bool initialised = false;

    // The channel count of each audio port, as the plug-in announces them: what a host's
    // buffers must match.
    struct Ports
    {
        std::array<uint32_t, 4> channels {};
        uint32_t count = 0;
    };
    Ports inputPorts, outputPorts;
    std::optional<ClapGuiLayer> gui;

    ClapParameterTable parameters;
    ClapInputEventFilter processEvents { parameters }, flushEvents { parameters };
    ClapOutputEventFilter processReports { parameters }, flushReports { parameters };

    // Between start_processing and stop_processing, and the thread that processed last. The
    // host's thread check, when it has one, says which threads are its audio threads (a host
    // may process on a pool of threads, one call at a time).
    std::atomic<bool> processing { false };
    std::atomic<std::thread::id> audioThread {};
    const clap_host* host;
    const clap_host_thread_check* hostThreadCheck = nullptr;

    bool isAudioThread() const noexcept;

    static ClapPluginLayer& of (const clap_plugin* p);

    bool init();
    bool activate (double sampleRate, uint32_t minimumFrames, uint32_t maximumFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    clap_process_status process (const clap_process* hostProcess) noexcept;
    const void* getExtension (const char* id);

    bool paramInfo (uint32_t index, clap_param_info* info) const;
    bool paramValue (clap_id id, double* value) const;
    bool valueToText (clap_id id, double value, char* text, uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double* value) const;
    void flush (const clap_input_events* in, const clap_output_events* out) noexcept;
    static const clap_plugin_params paramsExtension;

    bool saveState (const clap_ostream* stream) noexcept;
    bool loadState (const clap_istream* stream) noexcept;
    static const clap_plugin_state stateExtension;

    ClapPresetLoader presetLoader { &plugin, host };
    static const clap_plugin_preset_load presetLoadExtension;

    static const clap_plugin_gui guiExtension;
    static const clap_plugin_audio_ports audioPortsExtension;
};
