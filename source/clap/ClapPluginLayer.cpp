#include "clap/ClapPluginLayer.h"

#include "clap/ClapStateStreams.h"
#include "presets/PresetLibrary.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    // The parameter ids are the hashes of the parameter IDs, as the wrapper makes them.
    clap_id clapIdOf (const juce::String& parameterId)
    {
        return static_cast<clap_id> (parameterId.hashCode());
    }

    // A state block is at most as large as a preset file: both hold the same bytes.
    constexpr size_t largestStateBlock = (size_t) PresetLibrary::maximumPresetFileBytes;

    // The decimal number at the start of a text (after spaces): optional sign, digits with an
    // optional point (at least one digit), an optional exponent. Empty when the text does not
    // start with one; what follows the number (a unit) is left out.
    std::string leadingNumber (const char* text)
    {
        auto* p = text;
        while (*p == ' ' || *p == '\t')
            ++p;

        const auto* start = p;
        if (*p == '+' || *p == '-')
            ++p;

        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            ++digits;

        if (*p == '.')
            for (++p; *p >= '0' && *p <= '9'; ++p)
                ++digits;

        if (digits == 0)
            return {};

        if (*p == 'e' || *p == 'E')
        {
            const auto* exponent = p + 1;
            if (*exponent == '+' || *exponent == '-')
                ++exponent;

            if (*exponent >= '0' && *exponent <= '9')
                for (p = exponent; *p >= '0' && *p <= '9'; ++p)
                {
                }
        }

        return std::string (start, p);
    }

    template <typename Ports>
    bool isUsable (const clap_audio_buffer* buffers, uint32_t count, const Ports& ports) noexcept
    {
        if (count != ports.count || (count > 0 && buffers == nullptr))
            return false;

        for (uint32_t b = 0; b < count; ++b)
        {
            if (buffers[b].data32 == nullptr || buffers[b].channel_count != ports.channels[b])
                return false;

            for (uint32_t ch = 0; ch < buffers[b].channel_count; ++ch)
                if (buffers[b].data32[ch] == nullptr)
                    return false;
        }

        return true;
    }

    // What a host reads after a failed call: silence wherever it gave room for it.
    void silenceOutputs (const clap_process& process) noexcept
    {
        if (process.audio_outputs == nullptr)
            return;

        for (uint32_t b = 0; b < process.audio_outputs_count; ++b)
        {
            const auto& buffer = process.audio_outputs[b];

            if (buffer.data32 == nullptr)
                continue;

            for (uint32_t ch = 0; ch < buffer.channel_count; ++ch)
                if (buffer.data32[ch] != nullptr)
                    std::memset (buffer.data32[ch], 0, sizeof (float) * process.frames_count);
        }
    }
}

ClapPluginLayer::ClapPluginLayer (const clap_plugin* wrapped, const clap_host* clapHost) : inner (wrapped),
                                                                                           host (clapHost)
{
    plugin = *inner;
    plugin.init = [] (const clap_plugin* p) { return of (p).init(); };
    plugin.destroy = [] (const clap_plugin* p) { delete &of (p); };
    plugin.activate = [] (const clap_plugin* p, double rate, uint32_t minimum, uint32_t maximum) { return of (p).activate (rate, minimum, maximum); };
    plugin.deactivate = [] (const clap_plugin* p) { of (p).deactivate(); };
    plugin.start_processing = [] (const clap_plugin* p) { return of (p).startProcessing(); };
    plugin.stop_processing = [] (const clap_plugin* p) { of (p).stopProcessing(); };
    plugin.process = [] (const clap_plugin* p, const clap_process* process) { return of (p).process (process); };
    plugin.get_extension = [] (const clap_plugin* p, const char* id) { return of (p).getExtension (id); };
    // plugin_data stays the wrapper's: the calls passed through find the wrapper by it.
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

    // A second init is the host's mistake; the wrapper ignores it, and so does the layer.
    if (initialised)
        return true;

    initialised = true;

    // Host extensions can be asked for from init on.
    if (host != nullptr && host->get_extension != nullptr)
        if (const auto* threadCheck = static_cast<const clap_host_thread_check*> (host->get_extension (host, CLAP_EXT_THREAD_CHECK));
            threadCheck != nullptr && threadCheck->is_audio_thread != nullptr)
            hostThreadCheck = threadCheck;

    innerParams = static_cast<const clap_plugin_params*> (inner->get_extension (inner, CLAP_EXT_PARAMS));
    innerState = static_cast<const clap_plugin_state*> (inner->get_extension (inner, CLAP_EXT_STATE));

    innerAudioPorts = static_cast<const clap_plugin_audio_ports*> (inner->get_extension (inner, CLAP_EXT_AUDIO_PORTS));

    if (innerAudioPorts != nullptr)
    {
        for (auto* ports : { &inputPorts, &outputPorts })
        {
            const bool isInput = ports == &inputPorts;
            ports->count = std::min<uint32_t> (innerAudioPorts->count (inner, isInput), (uint32_t) ports->channels.size());

            for (uint32_t i = 0; i < ports->count; ++i)
            {
                clap_audio_port_info info {};
                ports->channels[i] = innerAudioPorts->get (inner, i, isInput, &info) ? info.channel_count : 0;
            }
        }
    }

    if (const auto* innerGui = static_cast<const clap_plugin_gui*> (inner->get_extension (inner, CLAP_EXT_GUI)))
        gui.emplace (inner, innerGui);

    if (innerParams != nullptr)
    {
        const auto subCleanId = clapIdOf ("multiBandFreq");
        const auto count = innerParams->count (inner);

        for (uint32_t i = 0; i < count; ++i)
        {
            clap_param_info info {};
            double value = 0.0;

            if (! innerParams->get_info (inner, i, &info) || ! innerParams->get_value (inner, info.id, &value))
                continue;

            const bool stepped = info.id == subCleanId || (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
            parameters.add ({ info.id, info.cookie, info.min_value, info.max_value, stepped }, value);
        }
    }

    return true;
}

bool ClapPluginLayer::activate (double sampleRate, uint32_t minimumFrames, uint32_t maximumFrames)
{
    if (! (std::isfinite (sampleRate) && sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate))
        return false;

    if (minimumFrames < 1 || minimumFrames > maximumFrames || maximumFrames > (uint32_t) std::numeric_limits<int32_t>::max())
        return false;

    return inner->activate (inner, sampleRate, std::min (minimumFrames, maximumPreparedFrames), std::min (maximumFrames, maximumPreparedFrames));
}

void ClapPluginLayer::deactivate()
{
    inner->deactivate (inner);
}

bool ClapPluginLayer::startProcessing()
{
    audioThread.store (std::this_thread::get_id());
    const bool started = inner->start_processing (inner);
    processing.store (started);
    return started;
}

void ClapPluginLayer::stopProcessing()
{
    inner->stop_processing (inner);
    processing.store (false);
}

clap_process_status ClapPluginLayer::process (const clap_process* hostProcess) noexcept
{
    if (hostProcess == nullptr)
        return CLAP_PROCESS_ERROR;

    audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);

    if (! isUsable (hostProcess->audio_inputs, hostProcess->audio_inputs_count, inputPorts)
        || ! isUsable (hostProcess->audio_outputs, hostProcess->audio_outputs_count, outputPorts))
    {
        silenceOutputs (*hostProcess);
        return CLAP_PROCESS_ERROR;
    }

    auto checked = *hostProcess;
    checked.in_events = processEvents.over (hostProcess->in_events, true);
    checked.out_events = processReports.over (hostProcess->out_events);
    return inner->process (inner, &checked);
}

const void* ClapPluginLayer::getExtension (const char* id)
{
    if (id == nullptr)
        return nullptr;

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return innerParams != nullptr ? &paramsExtension : nullptr;

    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return innerState != nullptr ? &stateExtension : nullptr;

    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return gui.has_value() ? &guiExtension : nullptr;

    if (std::strcmp (id, CLAP_EXT_AUDIO_PORTS) == 0)
        return innerAudioPorts != nullptr ? &audioPortsExtension : nullptr;

    if (ClapPresetLoader::isExtensionId (id))
        return &presetLoadExtension;

    return inner->get_extension (inner, id);
}

//==============================================================================
bool ClapPluginLayer::paramInfo (uint32_t index, clap_param_info* info) const
{
    if (info == nullptr || index >= parameters.size() || ! innerParams->get_info (inner, index, info))
        return false;

    if (const auto parameter = parameters.indexOf (info->id); parameter >= 0 && parameters[(size_t) parameter].stepped)
        info->flags |= CLAP_PARAM_IS_STEPPED;

    return true;
}

bool ClapPluginLayer::paramValue (clap_id id, double* value) const
{
    return value != nullptr && parameters.indexOf (id) >= 0 && innerParams->get_value (inner, id, value);
}

bool ClapPluginLayer::valueToText (clap_id id, double value, char* text, uint32_t capacity) const
{
    const auto parameter = parameters.indexOf (id);

    if (parameter < 0 || ! std::isfinite (value) || text == nullptr || capacity == 0)
        return false;

    // The wrapper copies its text with strncpy, which leaves out the terminating NUL when the
    // text fills the buffer: it writes into a buffer of ours, and the text is copied only
    // when it fits with its NUL.
    char full[256] {};

    if (! innerParams->value_to_text (inner, id, parameters.valueTaken ((size_t) parameter, value), full, sizeof (full) - 1))
        return false;

    const auto length = std::strlen (full);

    if (length + 1 > capacity)
        return false;

    std::memcpy (text, full, length + 1);
    return true;
}

bool ClapPluginLayer::textToValue (clap_id id, const char* text, double* value) const
{
    const auto parameter = parameters.indexOf (id);

    if (parameter < 0 || text == nullptr || value == nullptr)
        return false;

    try
    {
        // The framework reads a text without a number as 0, so a typo in a host's field would
        // set the parameter to the bottom of its range.
        const auto number = leadingNumber (text);

        if (number.empty())
            return false;

        if (parameters[(size_t) parameter].stepped)
        {
            *value = parameters.valueTaken ((size_t) parameter, juce::String (number).getDoubleValue());
            return true;
        }

        return innerParams->text_to_value (inner, id, number.c_str(), value);
    }
    catch (...)
    {
        return false;
    }
}

bool ClapPluginLayer::isAudioThread() const noexcept
{
    if (hostThreadCheck != nullptr)
        return hostThreadCheck->is_audio_thread (host);

    return std::this_thread::get_id() == audioThread.load (std::memory_order_relaxed);
}

void ClapPluginLayer::flush (const clap_input_events* in, const clap_output_events* out) noexcept
{
    // The wrapper's flush must not run while it processes on another thread: a flush from
    // any thread but the audio thread during processing leaves its values for the next block
    // (or the next flush), and the reports go out with that block. Until then get_value still
    // answers the values from before.
    if (processing.load() && ! isAudioThread())
    {
        flushEvents.deferValues (in);
        return;
    }

    innerParams->flush (inner, flushEvents.over (in, true), flushReports.over (out));
}

const clap_plugin_params ClapPluginLayer::paramsExtension {
    [] (const clap_plugin* p) { return (uint32_t) of (p).parameters.size(); },
    [] (const clap_plugin* p, uint32_t index, clap_param_info* info) { return of (p).paramInfo (index, info); },
    [] (const clap_plugin* p, clap_id id, double* value) { return of (p).paramValue (id, value); },
    [] (const clap_plugin* p, clap_id id, double value, char* text, uint32_t size) { return of (p).valueToText (id, value, text, size); },
    [] (const clap_plugin* p, clap_id id, const char* text, double* value) { return of (p).textToValue (id, text, value); },
    [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) { of (p).flush (in, out); }
};

//==============================================================================
bool ClapPluginLayer::saveState (const clap_ostream* stream) noexcept
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    try
    {
        // The wrapper's own loop would never end on a stream that takes 0 bytes: it writes into
        // memory, and the layer hands the bytes to the host.
        MemoryOutputStream block;
        return innerState->save (inner, block.stream()) && ClapStateStreams::writeAll (stream, block.written());
    }
    catch (...)
    {
        return false;
    }
}

bool ClapPluginLayer::loadState (const clap_istream* stream) noexcept
{
    try
    {
        const auto block = ClapStateStreams::readAll (stream, largestStateBlock);

        if (! block.has_value() || block->empty())
            return false;

        // Restored into a probe processor first, so that a refused block never reaches the
        // plug-in's own.
        VrakProcessor probe ({});

        if (! probe.restoreState (block->data(), (int) block->size()))
            return false;

        // The host knows the values it loads: the wrapper's reports of them are not passed on.
        // Set before the load, since the audio thread may send the reports while it runs.
        for (auto* parameter : probe.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (const auto index = parameters.indexOf (clapIdOf (ranged->paramID)); index >= 0)
                    parameters.setHostValue ((size_t) index, (double) ranged->convertFrom0to1 (ranged->getValue()));

        MemoryInputStream source (*block);
        return innerState->load (inner, source.stream());
    }
    catch (...)
    {
        return false;
    }
}

const clap_plugin_state ClapPluginLayer::stateExtension {
    [] (const clap_plugin* p, const clap_ostream* stream) { return of (p).saveState (stream); },
    [] (const clap_plugin* p, const clap_istream* stream) { return of (p).loadState (stream); }
};

//==============================================================================
const clap_plugin_preset_load ClapPluginLayer::presetLoadExtension {
    [] (const clap_plugin* p, uint32_t kind, const char* location, const char* key) {
        return of (p).presetLoader.fromLocation (kind, location, key);
    }
};

const clap_plugin_gui ClapPluginLayer::guiExtension {
    [] (const clap_plugin* p, const char* api, bool floating) { return of (p).gui->isApiSupported (api, floating); },
    [] (const clap_plugin* p, const char** api, bool* floating) { return of (p).gui->getPreferredApi (api, floating); },
    [] (const clap_plugin* p, const char* api, bool floating) { return of (p).gui->create (api, floating); },
    [] (const clap_plugin* p) { of (p).gui->destroy(); },
    [] (const clap_plugin* p, double scale) { return of (p).gui->setScale (scale); },
    [] (const clap_plugin* p, uint32_t* width, uint32_t* height) { return of (p).gui->getSize (width, height); },
    [] (const clap_plugin* p) { return of (p).gui->canResize(); },
    [] (const clap_plugin* p, clap_gui_resize_hints* hints) { return of (p).gui->getResizeHints (hints); },
    [] (const clap_plugin* p, uint32_t* width, uint32_t* height) { return of (p).gui->adjustSize (width, height); },
    [] (const clap_plugin* p, uint32_t width, uint32_t height) { return of (p).gui->setSize (width, height); },
    [] (const clap_plugin* p, const clap_window* window) { return of (p).gui->setParent (window); },
    [] (const clap_plugin* p, const clap_window* window) { return of (p).gui->setTransient (window); },
    [] (const clap_plugin* p, const char* title) { of (p).gui->suggestTitle (title); },
    [] (const clap_plugin* p) { return of (p).gui->show(); },
    [] (const clap_plugin* p) { return of (p).gui->hide(); }
};

//==============================================================================
// The wrapper writes the port's info without looking at the pointer.
const clap_plugin_audio_ports ClapPluginLayer::audioPortsExtension {
    [] (const clap_plugin* p, bool isInput) { return of (p).innerAudioPorts->count (of (p).inner, isInput); },
    [] (const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info) {
        return info != nullptr && of (p).innerAudioPorts->get (of (p).inner, index, isInput, info);
    }
};
