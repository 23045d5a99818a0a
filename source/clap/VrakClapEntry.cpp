#include "clap/ClapPluginLayer.h"
#include "clap/ClapPresetDiscovery.h"

#include <clap/clap.h>

#include <cstring>

// The module's entry. Hosts get the CLAP wrapper's plug-in (its entry renamed to
// vrak_juce_clap_entry, see cmake/Clap.cmake) through a layer of our own (ClapPluginLayer).
// The preset-discovery factory is ours (ClapPresetDiscovery); other factories are the wrapper's.
extern "C" const clap_plugin_entry vrak_juce_clap_entry;

namespace
{
    const clap_plugin_factory* wrappedFactory()
    {
        return static_cast<const clap_plugin_factory*> (vrak_juce_clap_entry.get_factory (CLAP_PLUGIN_FACTORY_ID));
    }

    const clap_plugin_factory pluginFactory {
        [] (const clap_plugin_factory*) { return wrappedFactory()->get_plugin_count (wrappedFactory()); },
        [] (const clap_plugin_factory*, uint32_t index) -> const clap_plugin_descriptor* {
            if (index >= wrappedFactory()->get_plugin_count (wrappedFactory()))
                return nullptr;

            return wrappedFactory()->get_plugin_descriptor (wrappedFactory(), index);
        },
        [] (const clap_plugin_factory*, const clap_host* host, const char* pluginId) -> const clap_plugin* {
            // The wrapper would compare a null id and keep a null host.
            if (host == nullptr || pluginId == nullptr)
                return nullptr;

            const auto* wrapped = wrappedFactory()->create_plugin (wrappedFactory(), host, pluginId);

            if (wrapped == nullptr)
                return nullptr;

            return (new ClapPluginLayer (wrapped, host))->clapPlugin();
        }
    };
}

extern "C"
{
    // Exported by the declaration in clap/entry.h.
    const clap_plugin_entry clap_entry {
        CLAP_VERSION,
        [] (const char* path) { return vrak_juce_clap_entry.init (path); },
        [] { vrak_juce_clap_entry.deinit(); },
        [] (const char* factoryId) -> const void* {
            if (factoryId == nullptr)
                return nullptr;

            if (std::strcmp (factoryId, CLAP_PLUGIN_FACTORY_ID) == 0)
                return &pluginFactory;

            // Presets for hosts' browsers, which the wrapper has no factory for.
            if (const auto* presetDiscovery = ClapPresetDiscovery::factoryFor (factoryId))
                return presetDiscovery;

            return vrak_juce_clap_entry.get_factory (factoryId);
        }
    };
}
