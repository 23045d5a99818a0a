/*
 * Loads a preset into the plug-in's own state, given the host's location kind, location and load
 * key. findPreset turns these into a state block and a preset name, or an error text.
 * PresetStateBlock::withPresetName then writes the name into the block, and loadState feeds the
 * block to the plug-in's state extension through an in-memory stream. The outcome is reported to
 * the host's preset-load extension when the host has one.
 */
#include "clap/ClapPresetLoader.h"

#include "clap/ClapFactoryPresets.h"
#include "clap/PresetStateBlock.h"
#include "presets/PresetFileNames.h"
#include "presets/PresetLibrary.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Adapts a MemoryBlock to a clap_istream; the block is held by reference and must outlive the
    // reader, which loadState keeps within its own scope.
    struct BlockReader
    {
        clap_istream stream {};
        const juce::MemoryBlock& block;
        size_t position = 0;

        explicit BlockReader (const juce::MemoryBlock& source) : block (source)
        {
            stream.ctx = this;
            stream.read = [] (const clap_istream* s, void* buffer, uint64_t size) -> int64_t {
                auto& self = *static_cast<BlockReader*> (s->ctx);
                // Reads at most what remains, and 0 at the end of the block. For a 100-byte block
                // read in 64-byte requests, the answers are 64, 36, then 0.
                const auto count = (size_t) std::min<uint64_t> (size, self.block.getSize() - self.position);
                std::memcpy (buffer, static_cast<const char*> (self.block.getData()) + self.position, count);
                self.position += count;
                return (int64_t) count;
            };
        }
    };
}

ClapPresetLoader::ClapPresetLoader (const clap_plugin* pluginToLoad, const clap_host* hostOfPlugin)
    : plugin (pluginToLoad),
      host (hostOfPlugin)
{
}

bool ClapPresetLoader::isExtensionId (const char* id)
{
    return id != nullptr
           && (std::strcmp (id, CLAP_EXT_PRESET_LOAD) == 0 || std::strcmp (id, CLAP_EXT_PRESET_LOAD_COMPAT) == 0);
}

bool ClapPresetLoader::fromLocation (uint32_t locationKind, const char* location, const char* loadKey)
{
    const auto preset = findPreset (locationKind, location, loadKey);
    // An empty error means findPreset found a preset; the renaming and loading steps may still set
    // one.
    auto error = preset.error;

    if (error.isEmpty())
    {
        if (const auto named = PresetStateBlock::withPresetName (preset.state, preset.name); ! named.has_value())
            error = "the preset is not a VRAK preset, or it is damaged";
        else if (! loadState (*named))
            error = "the preset holds settings that VRAK does not take";
    }

    // Looked up once both outcomes are known, since success and failure are both reported through
    // it; a host without the extension hears nothing.
    const auto* reports = hostPresetLoad();

    if (error.isNotEmpty())
    {
        if (reports != nullptr && reports->on_error != nullptr)
            reports->on_error (host, locationKind, location, loadKey, 0, error.toRawUTF8());

        return false;
    }

    // A file holds one preset: no load key is reported for it.
    if (reports != nullptr && reports->loaded != nullptr)
        reports->loaded (host, locationKind, location, locationKind == CLAP_PRESET_DISCOVERY_LOCATION_FILE ? nullptr : loadKey);

    return true;
}

ClapPresetLoader::Preset ClapPresetLoader::findPreset (uint32_t locationKind, const char* location, const char* loadKey)
{
    if (locationKind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN)
    {
        if (location != nullptr && *location != 0)
            return { {}, {}, "the presets inside the plug-in have no location" };

        // The load key is the factory preset's name, as the discovery provider lists it.
        const auto* factoryPreset = ClapFactoryPresets::find (loadKey);

        if (factoryPreset == nullptr)
            return { {}, {}, "no factory preset of that name" };

        return { juce::MemoryBlock (factoryPreset->data, factoryPreset->size), juce::String::fromUTF8 (factoryPreset->name), {} };
    }

    if (locationKind == CLAP_PRESET_DISCOVERY_LOCATION_FILE)
    {
        const auto path = juce::String::fromUTF8 (location != nullptr ? location : "");

        if (! juce::File::isAbsolutePath (path))
            return { {}, {}, "not a path to a preset file" };

        // The file's content decides, not its extension, as with the editor's load dialog.
        const juce::File file (path);
        auto block = PresetLibrary::readPresetFile (file);

        if (! block.has_value())
            return { {}, {}, "cannot read the preset file" };

        // The name comes from the file's name, not from the name stored inside the block.
        return { std::move (*block), PresetFileNames::presetNameOf (file), {} };
    }

    return { {}, {}, "unknown location kind" };
}

bool ClapPresetLoader::loadState (const juce::MemoryBlock& block) const
{
    // The plug-in as the host sees it supplies the state extension, so the block is checked like
    // any host-supplied state; without a state extension the load fails.
    const auto* state = static_cast<const clap_plugin_state*> (plugin->get_extension (plugin, CLAP_EXT_STATE));

    if (state == nullptr)
        return false;

    BlockReader reader (block);
    return state->load (plugin, &reader.stream);
}

const clap_host_preset_load* ClapPresetLoader::hostPresetLoad() const
{
    if (host == nullptr || host->get_extension == nullptr)
        return nullptr;

    // The current extension id is tried first, and the compatibility id only when the host does
    // not answer it.
    if (const auto* current = host->get_extension (host, CLAP_EXT_PRESET_LOAD))
        return static_cast<const clap_host_preset_load*> (current);

    return static_cast<const clap_host_preset_load*> (host->get_extension (host, CLAP_EXT_PRESET_LOAD_COMPAT));
}
