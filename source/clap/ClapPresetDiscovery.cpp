/*
 * Lets a host index the plug-in's presets without loading it, through a CLAP preset-discovery
 * factory with one provider. A host gets the factory from factoryFor and asks it for the single
 * descriptor. It then creates a Provider, which links a C provider struct back to itself through
 * provider_data. The host calls init, where the provider declares the preset file type, the
 * built-in factory location and the user preset folder. It then calls get_metadata once per
 * location or file, which dispatches on the location kind and answers through the host's receiver;
 * destroy deletes the Provider.
 */
#include "clap/ClapPresetDiscovery.h"

#include "clap/ClapFactoryPresets.h"
#include "clap/PresetStateBlock.h"
#include "presets/PresetFileNames.h"
#include "presets/PresetFolders.h"
#include "presets/PresetLibrary.h"

#include <clap/clap.h>

#include <cstring>
#include <new>
#include <string>

#ifndef CLAP_ID
#error "CLAP_ID (the plug-in id, defined for the CLAP target by the wrapper's CMake helper) is missing"
#endif

namespace
{
    // The one descriptor the factory hands out; its id, the plug-in id with a suffix, is also the
    // id create_provider compares against.
    const clap_preset_discovery_provider_descriptor providerDescriptor {
        CLAP_VERSION,
        CLAP_ID ".presets",
        "VRAK presets",
        "Ossel Sound"
    };

    // Every described preset is tagged with this id, so the host attaches the presets to this
    // plug-in.
    const clap_universal_plugin_id vrakPluginId { "clap", CLAP_ID };

    // Errors go to the host with code 0; the receiver has already been checked for null by the
    // get_metadata callback.
    void reportError (const clap_preset_discovery_metadata_receiver* receiver, const char* message)
    {
        receiver->on_error (receiver, 0, message);
    }

    // A user-folder file counts as a copy only when a factory preset has its name and its bytes
    // match exactly, so a renamed or edited copy is still listed as user content.
    bool isFactoryCopy (const juce::String& name, const juce::MemoryBlock& block)
    {
        const auto* preset = ClapFactoryPresets::find (name.toRawUTF8());
        return preset != nullptr && block.matches (preset->data, preset->size);
    }

    class Provider
    {
    public:
        // Fills the C struct the host calls through; provider_data points back at this object, so
        // the object must stay where it is while the host holds the pointer.
        explicit Provider (const clap_preset_discovery_indexer* indexerToUse) : indexer (indexerToUse)
        {
            provider.desc = &providerDescriptor;
            provider.provider_data = this;
            provider.init = [] (const clap_preset_discovery_provider* p) { return of (p).init(); };
            // Deletes the object that the factory created with new, so the host must not use the
            // provider afterwards.
            provider.destroy = [] (const clap_preset_discovery_provider* p) { delete &of (p); };
            provider.get_metadata = [] (const clap_preset_discovery_provider* p, uint32_t kind, const char* location,
                                        const clap_preset_discovery_metadata_receiver* receiver) {
                // A null receiver answers false without reaching getMetadata, which relies on it
                // being non-null.
                return receiver != nullptr && of (p).getMetadata (kind, location, receiver);
            };
            provider.get_extension = [] (const clap_preset_discovery_provider*, const char*) -> const void* { return nullptr; };
        }

        const clap_preset_discovery_provider* clapProvider() const { return &provider; }

    private:
        clap_preset_discovery_provider provider {};
        const clap_preset_discovery_indexer* indexer;
        std::string userFolder; // the declared location, kept for as long as the provider lives

        // Recovers the object from the C struct through the provider_data set in the constructor.
        static Provider& of (const clap_preset_discovery_provider* p)
        {
            return *static_cast<Provider*> (p->provider_data);
        }

        bool init()
        {
            // The extension without its dot, as the indexer wants it.
            static_assert (PresetFileNames::extension[0] == '.');
            const clap_preset_discovery_filetype fileType { "VRAK preset", "Settings of the VRAK distortion",
                                                            PresetFileNames::extension + 1 };
            // Declaring the file type lets the host crawl the user folder for files with this
            // extension and pass each one to get_metadata.
            indexer->declare_filetype (indexer, &fileType);

            // The factory location has no path (nullptr), which matches describeFactoryPresets
            // refusing any non-empty location.
            const clap_preset_discovery_location factory { CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "VRAK factory presets",
                                                           CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr };
            indexer->declare_location (indexer, &factory);

            // Created as the editor creates it, so that hosts that watch the folder see the first
            // preset saved there.
            userFolder = getUserPresetFolder().getFullPathName().toStdString();
            // userFolder is a member rather than a local because the indexer receives its c_str
            // pointer.
            const clap_preset_discovery_location user { CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "VRAK user presets",
                                                        CLAP_PRESET_DISCOVERY_LOCATION_FILE, userFolder.c_str() };
            indexer->declare_location (indexer, &user);

            // A location the indexer refused leaves the other one usable.
            return true;
        }

        // Dispatches on the kind the location was declared with: the factory location lists every
        // built-in preset, while a file location describes one file.
        bool getMetadata (uint32_t kind, const char* location, const clap_preset_discovery_metadata_receiver* receiver) const
        {
            switch (kind)
            {
                case CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN:
                    return describeFactoryPresets (location, receiver);
                case CLAP_PRESET_DISCOVERY_LOCATION_FILE:
                    return describeFile (location, receiver);
                default:
                    reportError (receiver, "unknown location kind");
                    return false;
            }
        }

        static bool describeFactoryPresets (const char* location, const clap_preset_discovery_metadata_receiver* receiver)
        {
            // Both a null and an empty location are taken as the plug-in's own location.
            if (location != nullptr && *location != 0)
            {
                reportError (receiver, "the presets inside the plug-in have no location");
                return false;
            }

            for (size_t i = 0; i < ClapFactoryPresets::count; ++i)
            {
                const auto& preset = ClapFactoryPresets::list[i];

                // The name serves as both display name and load key, which
                // ClapFactoryPresets::find looks up when the host loads it; when the receiver
                // declines a preset the listing stops, yet the call still reports success.
                if (! receiver->begin_preset (receiver, preset.name, preset.name))
                    break;

                receiver->add_plugin_id (receiver, &vrakPluginId);
                receiver->set_flags (receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
            }

            return true;
        }

        // One file holds one preset, named after the file as the editor's preset menu names it.
        static bool describeFile (const char* location, const clap_preset_discovery_metadata_receiver* receiver)
        {
            // A null location becomes an empty string, which is not absolute and so gets the path
            // error.
            const auto path = juce::String::fromUTF8 (location != nullptr ? location : "");

            if (! juce::File::isAbsolutePath (path))
            {
                reportError (receiver, "not a path to a preset file");
                return false;
            }

            const juce::File file (path);

            if (! PresetFileNames::isPresetFileName (file.getFileName()))
            {
                reportError (receiver, "not a .VrakPreset file");
                return false;
            }

            const auto block = PresetLibrary::readPresetFile (file);

            if (! block.has_value())
            {
                reportError (receiver, "cannot read the preset file");
                return false;
            }

            // Files the loader would refuse for their layout are kept out of the host's browser;
            // parameter values are not checked here.
            if (! PresetStateBlock::hasStateLayout (*block))
            {
                reportError (receiver, "the file is not a VRAK preset, or it is damaged");
                return false;
            }

            const auto name = PresetFileNames::presetNameOf (file);

            // A byte-for-byte copy of a factory preset is skipped but still answered with success,
            // so the host records no error and sees the preset only once, under the factory
            // location.
            if (isFactoryCopy (name, *block))
                return true;

            // A null load key marks the file as holding a single preset; the loader likewise
            // reports a null key when it loads from a file.
            if (receiver->begin_preset (receiver, name.toRawUTF8(), nullptr))
            {
                receiver->add_plugin_id (receiver, &vrakPluginId);
                receiver->set_flags (receiver, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
            }

            return true;
        }
    };

    // One provider, its descriptor at index 0, and creation of a provider only for that
    // descriptor's id.
    const clap_preset_discovery_factory presetDiscoveryFactory {
        [] (const clap_preset_discovery_factory*) -> uint32_t { return 1; },
        [] (const clap_preset_discovery_factory*, uint32_t index) -> const clap_preset_discovery_provider_descriptor* {
            return index == 0 ? &providerDescriptor : nullptr;
        },
        [] (const clap_preset_discovery_factory*, const clap_preset_discovery_indexer* indexer,
            const char* providerId) -> const clap_preset_discovery_provider* {
            if (indexer == nullptr || providerId == nullptr || std::strcmp (providerId, providerDescriptor.id) != 0)
                return nullptr;

            // A failed allocation returns nullptr instead of throwing across the C boundary; a
            // created object lives until the host calls destroy.
            auto* provider = new (std::nothrow) Provider (indexer);
            return provider != nullptr ? provider->clapProvider() : nullptr;
        }
    };
}

const void* ClapPresetDiscovery::factoryFor (const char* factoryId)
{
    // The current factory id and the compatibility id both get the same factory.
    if (factoryId != nullptr
        && (std::strcmp (factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0
            || std::strcmp (factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0))
        return &presetDiscoveryFactory;

    return nullptr;
}
