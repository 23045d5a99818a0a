#pragma once

#include <clap/clap.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a preset provider declared and described, as plain values. Null strings stay empty.
struct CrawledFileType
{
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> extension;
};

struct CrawledLocation
{
    uint32_t flags = 0;
    std::string name;
    uint32_t kind = 0;
    std::optional<std::string> location;
};

struct CrawledPreset
{
    std::optional<std::string> name;
    std::optional<std::string> loadKey;
    std::vector<std::pair<std::string, std::string>> pluginIds; // abi, id
    std::optional<uint32_t> flags;
};

struct CrawledMetadata
{
    bool succeeded = false; // get_metadata's answer
    std::vector<CrawledPreset> presets;
    std::vector<std::string> errors; // on_error messages, and calls the receiver did not expect
};

// The indexing side of a CLAP host's preset browser, on the plain C interface: takes the
// module's preset-discovery factory, creates the first provider with an indexer that records
// every declaration, initialises it, and asks it for the metadata of a location. Given a provider
// id, it asks for that provider instead of the first one described.
class ClapPresetCrawler
{
public:
    explicit ClapPresetCrawler (const clap_plugin_entry& entry, const char* factoryId = CLAP_PRESET_DISCOVERY_FACTORY_ID,
                                const char* providerIdToCreate = nullptr);
    ~ClapPresetCrawler();

    ClapPresetCrawler (const ClapPresetCrawler&) = delete;
    ClapPresetCrawler& operator= (const ClapPresetCrawler&) = delete;

    const clap_preset_discovery_factory* factory = nullptr;
    uint32_t providerCount = 0;
    std::string providerId, providerName, providerVendor;

    const clap_preset_discovery_provider* provider = nullptr;
    bool initialised = false;

    std::vector<CrawledFileType> fileTypes;
    std::vector<CrawledLocation> locations;
    int soundpackCount = 0;

    CrawledMetadata metadata (uint32_t kind, const char* location) const;

private:
    clap_preset_discovery_indexer indexer {};
};
