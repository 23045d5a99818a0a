/*
 * Runs a CLAP preset-discovery provider on the host side and records what it reports as plain
 * values. The constructor fills an indexer whose callbacks find the crawler again through
 * indexer_data and append to its vectors. It then takes the factory, reads descriptor 0, and
 * creates and initialises one provider. Each metadata call builds a receiver on the stack whose
 * receiver_data points at a local CrawledMetadata. begin_preset opens an entry there, and later
 * callbacks attach to the newest one.
 */
#include "ClapPresetCrawler.h"

namespace
{
    std::optional<std::string> copyOf (const char* text)
    {
        // Keeps a null pointer apart from an empty string: null gives nullopt, "" gives an empty
        // string.
        return text != nullptr ? std::optional<std::string> (text) : std::nullopt;
    }

    ClapPresetCrawler& crawlerOf (const clap_preset_discovery_indexer* indexer)
    {
        // indexer_data is set to the crawler itself in the constructor, so this cast undoes that.
        return *static_cast<ClapPresetCrawler*> (indexer->indexer_data);
    }

    CrawledMetadata& resultOf (const clap_preset_discovery_metadata_receiver* receiver)
    {
        // receiver_data points at the local result of metadata, so it is only valid during that
        // call's get_metadata.
        return *static_cast<CrawledMetadata*> (receiver->receiver_data);
    }

    // The preset the latest begin_preset started, or nullptr (and an error noted) before any.
    CrawledPreset* currentPreset (const clap_preset_discovery_metadata_receiver* receiver, const char* call)
    {
        auto& result = resultOf (receiver);
        if (result.presets.empty())
        {
            result.errors.push_back (std::string (call) + " before begin_preset");
            return nullptr;
        }
        // Each callback fetches this pointer again, because the next begin_preset's push_back may
        // reallocate the vector.
        return &result.presets.back();
    }
}

ClapPresetCrawler::ClapPresetCrawler (const clap_plugin_entry& entry, const char* factoryId, const char* providerIdToCreate)
{
    indexer.clap_version = CLAP_VERSION;
    indexer.name = "VRAK test indexer";
    indexer.vendor = "Ossel Sound";
    indexer.url = "";
    indexer.version = "1.0.0";
    // Set before factory->create, so declarations the provider makes from create or init reach
    // this object.
    indexer.indexer_data = this;
    indexer.declare_filetype = [] (const clap_preset_discovery_indexer* i, const clap_preset_discovery_filetype* type) {
        // Without a name nothing is recorded, and the provider hears false.
        if (type == nullptr || type->name == nullptr)
            return false;
        crawlerOf (i).fileTypes.push_back ({ type->name, copyOf (type->description), copyOf (type->file_extension) });
        return true;
    };
    indexer.declare_location = [] (const clap_preset_discovery_indexer* i, const clap_preset_discovery_location* location) {
        if (location == nullptr || location->name == nullptr)
            return false;
        crawlerOf (i).locations.push_back ({ location->flags, location->name, location->kind, copyOf (location->location) });
        return true;
    };
    indexer.declare_soundpack = [] (const clap_preset_discovery_indexer* i, const clap_preset_discovery_soundpack*) {
        // Only counted; the soundpack's fields are not read.
        ++crawlerOf (i).soundpackCount;
        return true;
    };
    // The provider is offered no host extensions.
    indexer.get_extension = [] (const clap_preset_discovery_indexer*, const char*) -> const void* { return nullptr; };

    factory = static_cast<const clap_preset_discovery_factory*> (entry.get_factory (factoryId));
    // A missing factory leaves provider null and initialised false, so metadata reports an error.
    if (factory == nullptr)
        return;

    providerCount = factory->count (factory);
    // Only descriptor 0 is read; a count of 0 gives no descriptor and stops here.
    const auto* descriptor = providerCount > 0 ? factory->get_descriptor (factory, 0) : nullptr;
    if (descriptor == nullptr || descriptor->id == nullptr)
        return;

    providerId = descriptor->id;
    providerName = descriptor->name != nullptr ? descriptor->name : "";
    providerVendor = descriptor->vendor != nullptr ? descriptor->vendor : "";

    // A given id overrides descriptor 0's id. An id the factory does not know is expected to leave
    // provider null.
    provider = factory->create (factory, &indexer, providerIdToCreate != nullptr ? providerIdToCreate : descriptor->id);
    // init runs only on a created provider; if it fails, destroy still runs in the destructor.
    initialised = provider != nullptr && provider->init (provider);
}

ClapPresetCrawler::~ClapPresetCrawler()
{
    if (provider != nullptr)
        provider->destroy (provider);
}

CrawledMetadata ClapPresetCrawler::metadata (uint32_t kind, const char* location) const
{
    CrawledMetadata result;

    // Value-initialised, so no field is left with an indeterminate value.
    clap_preset_discovery_metadata_receiver receiver {};
    receiver.receiver_data = &result;
    receiver.on_error = [] (const clap_preset_discovery_metadata_receiver* r, int32_t, const char* message) {
        resultOf (r).errors.push_back (message != nullptr ? message : "(no message)");
    };
    receiver.begin_preset = [] (const clap_preset_discovery_metadata_receiver* r, const char* name, const char* key) {
        // Every begin_preset appends an entry, and flags stays nullopt until set_flags.
        resultOf (r).presets.push_back ({ copyOf (name), copyOf (key), {}, std::nullopt });
        return true;
    };
    receiver.add_plugin_id = [] (const clap_preset_discovery_metadata_receiver* r, const clap_universal_plugin_id* id) {
        if (auto* preset = currentPreset (r, "add_plugin_id"); preset != nullptr && id != nullptr)
            preset->pluginIds.emplace_back (id->abi != nullptr ? id->abi : "", id->id != nullptr ? id->id : "");
    };
    receiver.set_soundpack_id = [] (const clap_preset_discovery_metadata_receiver* r, const char*) {
        // The value is dropped, but the call is still checked against begin_preset.
        currentPreset (r, "set_soundpack_id");
    };
    receiver.set_flags = [] (const clap_preset_discovery_metadata_receiver* r, uint32_t flags) {
        if (auto* preset = currentPreset (r, "set_flags"))
            preset->flags = flags;
    };
    receiver.add_creator = [] (const clap_preset_discovery_metadata_receiver* r, const char*) { currentPreset (r, "add_creator"); };
    receiver.set_description = [] (const clap_preset_discovery_metadata_receiver* r, const char*) { currentPreset (r, "set_description"); };
    receiver.set_timestamps = [] (const clap_preset_discovery_metadata_receiver* r, clap_timestamp, clap_timestamp) {
        currentPreset (r, "set_timestamps");
    };
    receiver.add_feature = [] (const clap_preset_discovery_metadata_receiver* r, const char*) { currentPreset (r, "add_feature"); };
    receiver.add_extra_info = [] (const clap_preset_discovery_metadata_receiver* r, const char*, const char*) {
        currentPreset (r, "add_extra_info");
    };

    // With no initialised provider, succeeded stays false and there is exactly one error.
    if (initialised)
        result.succeeded = provider->get_metadata (provider, kind, location, &receiver);
    else
        result.errors.push_back ("no initialised provider");

    return result;
}
