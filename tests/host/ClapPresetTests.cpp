#include "../support/TemporaryFolder.h"
#include "ClapHost.h"
#include "ClapTestInstances.h"
#include "ClapPresetCrawler.h"
#include "FactoryPresets.h"
#include "presets/PresetFolders.h"
#include "presets/PresetLibrary.h"
#include "processor/VrakProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

// The presets of the built VRAK.clap as a CLAP host's preset browser finds and loads them: the
// preset-discovery factory crawled by an indexer of our own (ClapPresetCrawler.h), then the
// preset-load extension of a plug-in instance (ClapHost.h). What the editor's preset library in
// this program does with the same files is the reference. VRAK_TEST_CLAP, when set, names
// another copy to load (an installed one).
namespace
{
    juce::MemoryBlock stateOf (VrakProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    // The preset name a state block carries, as the processor takes it.
    juce::String presetNameIn (const std::vector<uint8_t>& state)
    {
        VrakProcessor processor ({});
        processor.setStateInformation (state.data(), (int) state.size());
        return processor.getProgramName (0);
    }

    std::string pathOf (const juce::File& file)
    {
        return file.getFullPathName().toStdString();
    }

    const std::vector<std::pair<std::string, std::string>> thisPlugin { { "clap", clapPluginId } };

    const CrawledLocation* findLocation (const ClapPresetCrawler& crawler, uint32_t kind)
    {
        const auto found = std::find_if (crawler.locations.begin(), crawler.locations.end(),
                                         [kind] (const CrawledLocation& l) { return l.kind == kind; });
        return found != crawler.locations.end() ? &*found : nullptr;
    }

    // A FILE location crawled as a host crawls it: the files below the folder whose extension is
    // one of the declared file types, each described by the provider.
    std::map<juce::File, CrawledMetadata> crawlFolder (const ClapPresetCrawler& crawler, const juce::File& folder)
    {
        std::map<juce::File, CrawledMetadata> found;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*"))
        {
            const auto extension = file.getFileExtension().fromFirstOccurrenceOf (".", false, false);
            const auto declared = std::any_of (crawler.fileTypes.begin(), crawler.fileTypes.end(), [&] (const CrawledFileType& type) {
                return type.extension.has_value() && extension.equalsIgnoreCase (juce::String::fromUTF8 (type.extension->c_str()));
            });

            if (declared)
                found[file] = crawler.metadata (CLAP_PRESET_DISCOVERY_LOCATION_FILE, pathOf (file).c_str());
        }

        return found;
    }

    // The per-user folders live below HOME on Linux; a temporary HOME keeps the real ones out of
    // reach. Windows gives the framework the profile's folders whatever HOME says: there the
    // tests run in a Wine prefix made for the run (scripts/build-windows.sh), and remove the
    // files they write into the user preset folder.
    class ClapPresets : public ::testing::Test
    {
    protected:
        TemporaryFolder home;
        TemporaryFolder scratch;
        juce::String previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        std::vector<juce::File> userFilesWritten;

        void SetUp() override
        {
            ASSERT_TRUE (clapModule().isLoaded()) << clapPath() << ": " << clapModule().error();
#if ! JUCE_WINDOWS
            ::setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
#endif
        }

        void TearDown() override
        {
            for (const auto& file : userFilesWritten)
                file.deleteFile();
#if ! JUCE_WINDOWS
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
#endif
        }

        // The editor's preset library on a processor of this program, over the factory presets
        // as the machine-wide folder: what the plug-in must do when a host loads a preset.
        struct Editor
        {
            VrakProcessor processor { {} };
            PresetLibrary library;

            explicit Editor (const juce::File& userFolder)
                : library (processor, PresetFolders { juce::File (VRAK_FACTORY_PRESET_FOLDER), userFolder })
            {
            }

            // The state after choosing the preset of this name from the preset menu.
            juce::MemoryBlock stateAfterChoosing (const juce::String& name)
            {
                const auto menu = library.createPresetMenu();
                const auto item = std::find_if (menu.items.begin(), menu.items.end(), [&name] (const PresetMenuModel::Item& i) {
                    return i.kind == PresetMenuModel::ItemKind::presetFile && i.text == name;
                });

                if (item == menu.items.end())
                {
                    ADD_FAILURE() << "the preset menu has no " << name;
                    return {};
                }

                library.handlePresetMenuAnswer (menu, item->id);
                return stateOf (processor);
            }
        };

        juce::File writeScratchFile (const juce::String& fileName, const juce::MemoryBlock& content) const
        {
            const auto file = scratch.child (fileName);
            // replaceWithData deletes the file when there is nothing to write.
            EXPECT_TRUE (content.isEmpty() ? file.create().wasOk() : file.replaceWithData (content.getData(), content.getSize()));
            return file;
        }
    };
}

//==============================================================================
TEST_F (ClapPresets, ProviderDeclaresTheFileTypeAndBothLocations)
{
    ClapPresetCrawler crawler (*clapModule().entry);
    ASSERT_NE (crawler.factory, nullptr) << "no preset-discovery factory";
    ASSERT_EQ (crawler.providerCount, 1u);
    EXPECT_EQ (crawler.providerVendor, "Ossel Sound");
    EXPECT_FALSE (crawler.providerName.empty());
    ASSERT_TRUE (crawler.initialised);

    // Hosts that still ask by the draft ids get the same factory and extension.
    EXPECT_EQ (clapModule().entry->get_factory (CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT), crawler.factory);
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_NE (instance->extension<clap_plugin_preset_load> (CLAP_EXT_PRESET_LOAD), nullptr);
    EXPECT_EQ (instance->extension<clap_plugin_preset_load> (CLAP_EXT_PRESET_LOAD_COMPAT),
               instance->extension<clap_plugin_preset_load> (CLAP_EXT_PRESET_LOAD));

    ASSERT_EQ (crawler.fileTypes.size(), 1u);
    EXPECT_EQ (crawler.fileTypes[0].extension, "VrakPreset");
    EXPECT_EQ (crawler.soundpackCount, 0);

    ASSERT_EQ (crawler.locations.size(), 2u);

    const auto* factory = findLocation (crawler, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    ASSERT_NE (factory, nullptr) << "the factory presets inside the plug-in";
    EXPECT_EQ (factory->flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    EXPECT_FALSE (factory->location.has_value());

    const auto* user = findLocation (crawler, CLAP_PRESET_DISCOVERY_LOCATION_FILE);
    ASSERT_NE (user, nullptr) << "the user preset folder";
    EXPECT_EQ (user->flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
    const auto userFolder = PresetFolders::standard().user;
    EXPECT_EQ (user->location, pathOf (userFolder));
    EXPECT_TRUE (userFolder.isDirectory()) << "created as the editor creates it, so that hosts can watch it";

    // Only the declared provider is created.
    ClapPresetCrawler other (*clapModule().entry, CLAP_PRESET_DISCOVERY_FACTORY_ID, "invalid.ossel-sound.other");
    EXPECT_EQ (other.provider, nullptr);
}

TEST_F (ClapPresets, FactoryPresetsAreListedByNameForThisPlugin)
{
    ClapPresetCrawler crawler (*clapModule().entry);
    ASSERT_TRUE (crawler.initialised);

    const auto listed = crawler.metadata (CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr);
    EXPECT_TRUE (listed.succeeded);
    EXPECT_TRUE (listed.errors.empty()) << listed.errors.front();

    std::set<std::string> expectedNames;
    for (const auto& preset : readFactoryPresets())
        expectedNames.insert (preset.name.toStdString());
    ASSERT_EQ (expectedNames.size(), 8u) << "presets/factory";

    std::set<std::string> names, keys;
    for (const auto& preset : listed.presets)
    {
        SCOPED_TRACE (preset.name.value_or ("(no name)"));
        ASSERT_TRUE (preset.name.has_value());
        ASSERT_TRUE (preset.loadKey.has_value()) << "presets inside the plug-in need a load key";
        EXPECT_EQ (preset.pluginIds, thisPlugin);
        EXPECT_EQ (preset.flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        names.insert (*preset.name);
        keys.insert (*preset.loadKey);
    }

    EXPECT_EQ (names, expectedNames) << "the presets compiled in are those of presets/factory";
    EXPECT_EQ (keys.size(), listed.presets.size()) << "one load key per preset";
}

// Each factory preset as a host loads it from its browser: the same parameters as the preset
// file loaded as a state, and the same state (parameters and preset name) as after choosing the
// preset from the editor's menu.
TEST_F (ClapPresets, EachFactoryPresetLoadsAsTheEditorsMenuLoadsIt)
{
    ClapPresetCrawler crawler (*clapModule().entry);
    const auto listed = crawler.metadata (CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr);
    ASSERT_FALSE (listed.presets.empty());

    std::map<std::string, juce::MemoryBlock> files;
    for (const auto& preset : readFactoryPresets())
        files[preset.name.toStdString()] = preset.state;

    Editor editor (scratch.child ("user"));

    for (const auto& preset : listed.presets)
    {
        const auto& name = preset.name.value_or ("");
        SCOPED_TRACE (name);
        ASSERT_EQ (files.count (name), 1u);

        auto fromBrowser = newInstance();
        ASSERT_NE (fromBrowser, nullptr);
        ASSERT_TRUE (fromBrowser->loadPreset (CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, preset.loadKey->c_str()));

        ASSERT_EQ (fromBrowser->presetLoadReports.size(), 1u);
        const auto& report = fromBrowser->presetLoadReports[0];
        EXPECT_TRUE (report.loaded) << report.message;
        EXPECT_EQ (report.kind, (uint32_t) CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
        EXPECT_FALSE (report.location.has_value());
        EXPECT_EQ (report.loadKey, preset.loadKey);

        auto fromFile = newInstance();
        ASSERT_NE (fromFile, nullptr);
        ASSERT_TRUE (fromFile->loadState (bytesOf (files[name])));
        const auto values = fromBrowser->paramValues();
        EXPECT_EQ (values.size(), 6u);
        EXPECT_EQ (values, fromFile->paramValues());

        const auto state = fromBrowser->saveState();
        EXPECT_EQ (blockOf (state), editor.stateAfterChoosing (juce::String::fromUTF8 (name.c_str())));
        EXPECT_EQ (presetNameIn (state), juce::String::fromUTF8 (name.c_str()));
    }
}

// A preset saved from the editor lands in the user preset folder; crawling the declared folder
// finds it under its file's name, and it loads as the editor loads it. The name typed into the
// save dialog differs from the preset name the state holds: the file's name is the preset's.
TEST_F (ClapPresets, APresetSavedFromTheEditorIsListedAndLoads)
{
    const auto name = "Saved " + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());

    VrakProcessor saving ({});
    const auto base = readFactoryPresets().front();
    saving.setStateInformation (base.state.getData(), (int) base.state.getSize());
    auto* drive = parameterNamed (saving, "Drive");
    ASSERT_NE (drive, nullptr);
    drive->setValueNotifyingHost (0.3f);
    saving.changeProgramName (0, "Name Before Saving");

    PresetLibrary library (saving);
    const auto saved = library.getUserPresetFolder().getChildFile (name + ".VrakPreset");
    userFilesWritten.push_back (saved);
    ASSERT_TRUE (library.savePreset (saved));

    ClapPresetCrawler crawler (*clapModule().entry);
    const auto* user = findLocation (crawler, CLAP_PRESET_DISCOVERY_LOCATION_FILE);
    ASSERT_NE (user, nullptr);
    const auto crawled = crawlFolder (crawler, juce::File (juce::String::fromUTF8 (user->location.value_or ("").c_str())));

    ASSERT_EQ (crawled.count (saved), 1u) << "not found when crawling " << user->location.value_or ("");
    const auto& metadata = crawled.at (saved);
    EXPECT_TRUE (metadata.succeeded);
    EXPECT_TRUE (metadata.errors.empty()) << metadata.errors.front();
    ASSERT_EQ (metadata.presets.size(), 1u);
    EXPECT_EQ (metadata.presets[0].name, name.toStdString());
    EXPECT_FALSE (metadata.presets[0].loadKey.has_value()) << "a file holds one preset";
    EXPECT_EQ (metadata.presets[0].pluginIds, thisPlugin);
    EXPECT_EQ (metadata.presets[0].flags, (uint32_t) CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);

    auto fromBrowser = newInstance();
    ASSERT_NE (fromBrowser, nullptr);
    ASSERT_TRUE (fromBrowser->loadPreset (CLAP_PRESET_DISCOVERY_LOCATION_FILE, pathOf (saved).c_str(), nullptr));
    ASSERT_EQ (fromBrowser->presetLoadReports.size(), 1u);
    EXPECT_TRUE (fromBrowser->presetLoadReports[0].loaded);
    EXPECT_EQ (fromBrowser->presetLoadReports[0].kind, (uint32_t) CLAP_PRESET_DISCOVERY_LOCATION_FILE);
    EXPECT_EQ (fromBrowser->presetLoadReports[0].location, pathOf (saved));
    EXPECT_FALSE (fromBrowser->presetLoadReports[0].loadKey.has_value());

    juce::MemoryBlock fileBytes;
    ASSERT_TRUE (saved.loadFileAsData (fileBytes));
    auto fromFile = newInstance();
    ASSERT_NE (fromFile, nullptr);
    ASSERT_TRUE (fromFile->loadState (bytesOf (fileBytes)));
    EXPECT_EQ (fromBrowser->paramValues(), fromFile->paramValues());

    Editor editor (scratch.child ("user"));
    ASSERT_TRUE (editor.library.loadPresetFile (saved));
    const auto state = fromBrowser->saveState();
    EXPECT_EQ (blockOf (state), stateOf (editor.processor));
    EXPECT_EQ (presetNameIn (state), name);
}

// The install scripts copy the factory presets into the user folder when the machine-wide one is
// not writable. Those copies are the factory presets the plug-in lists already; a preset the
// user saved under a factory preset's name, or a copy under another name, is the user's own.
TEST_F (ClapPresets, AFactoryPresetCopiedIntoTheUserFolderIsListedOnce)
{
    const auto factory = readFactoryPresets().front();

    VrakProcessor changed ({});
    changed.setStateInformation (factory.state.getData(), (int) factory.state.getSize());
    auto* mix = parameterNamed (changed, "Mix");
    ASSERT_NE (mix, nullptr);
    mix->setValueNotifyingHost (mix->getValue() > 0.5f ? 0.1f : 0.9f);
    juce::MemoryBlock changedState;
    changed.getStateInformation (changedState);

    struct Case
    {
        const char* description;
        juce::String fileName;
        juce::MemoryBlock content;
        size_t presetsListed;
    };

    const Case cases[] = {
        { "the factory preset, unchanged", factory.name + ".VrakPreset", factory.state, 0 },
        { "the same bytes under another name", factory.name + " Copy.VrakPreset", factory.state, 1 },
        { "a changed preset under the factory preset's name", factory.name + ".VrakPreset", changedState, 1 },
        { "the factory preset's name in other letter case", factory.name.toUpperCase() + ".VrakPreset", factory.state, 1 },
    };

    ClapPresetCrawler crawler (*clapModule().entry);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto file = writeScratchFile (c.fileName, c.content);
        const auto metadata = crawler.metadata (CLAP_PRESET_DISCOVERY_LOCATION_FILE, pathOf (file).c_str());
        file.deleteFile();

        EXPECT_TRUE (metadata.succeeded);
        EXPECT_TRUE (metadata.errors.empty()) << metadata.errors.front();
        EXPECT_EQ (metadata.presets.size(), c.presetsListed);
    }
}

// What a host may hand over that is not a preset: from_location answers false, tells the host
// why through on_error, and leaves the plug-in as it was (parameters and preset name). The
// provider refuses the same files when asked for their metadata.
TEST_F (ClapPresets, BadLocationsAndDamagedFilesAreRefusedAndChangeNothing)
{
    const auto factory = readFactoryPresets().front();

    juce::MemoryBlock truncated (factory.state.getData(), factory.state.getSize() / 2);

    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHER"), foreign);

    // Has the layout of a state block; the processor refuses a value that is not a number.
    const auto factoryXml = juce::AudioProcessor::getXmlFromBinary (factory.state.getData(), (int) factory.state.getSize());
    ASSERT_NE (factoryXml, nullptr);
    ASSERT_NE (factoryXml->getChildByName ("state")->getChildByName ("PARAM"), nullptr);
    factoryXml->getChildByName ("state")->getChildByName ("PARAM")->setAttribute ("value", "nan");
    juce::MemoryBlock notANumber;
    juce::AudioProcessor::copyXmlToBinary (*factoryXml, notANumber);

    juce::MemoryBlock tooLarge (factory.state);
    tooLarge.setSize ((size_t) PresetLibrary::maximumPresetFileBytes + 1, true);

    const auto empty = writeScratchFile ("Empty.VrakPreset", {});
    const auto cut = writeScratchFile ("Truncated.VrakPreset", truncated);
    const auto garbage = writeScratchFile ("Garbage.VrakPreset", juce::MemoryBlock ("not a preset at all", 19));
    const auto other = writeScratchFile ("Other Plug-in.VrakPreset", foreign);
    const auto nan = writeScratchFile ("Not A Number.VrakPreset", notANumber);
    const auto large = writeScratchFile ("Too Large.VrakPreset", tooLarge);
    const auto missing = scratch.child ("Missing.VrakPreset");

    struct Case
    {
        const char* description;
        uint32_t kind;
        std::optional<std::string> location;
        std::optional<std::string> loadKey;
        std::optional<bool> listed; // what get_metadata says about a file (not asked: nothing)
    };

    constexpr auto file = CLAP_PRESET_DISCOVERY_LOCATION_FILE;
    constexpr auto inPlugin = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;
    const Case cases[] = {
        { "missing file", file, pathOf (missing), std::nullopt, false },
        { "empty file", file, pathOf (empty), std::nullopt, false },
        { "truncated preset", file, pathOf (cut), std::nullopt, false },
        { "not a state block", file, pathOf (garbage), std::nullopt, false },
        { "another document", file, pathOf (other), std::nullopt, false },
        { "a value that is not a number", file, pathOf (nan), std::nullopt, std::nullopt },
        { "larger than a preset can be", file, pathOf (large), std::nullopt, false },
        { "a folder", file, pathOf (scratch.get()), std::nullopt, false },
        { "a relative path", file, "Heavy Weight.VrakPreset", std::nullopt, false },
        { "no path", file, std::nullopt, std::nullopt, false },
        { "unknown factory preset", inPlugin, std::nullopt, "No Such Preset", std::nullopt },
        { "factory preset name in other letter case", inPlugin, std::nullopt, factory.name.toUpperCase().toStdString(), std::nullopt },
        { "no load key", inPlugin, std::nullopt, std::nullopt, std::nullopt },
        { "a path for a preset inside the plug-in", inPlugin, pathOf (scratch.get()), factory.name.toStdString(), false },
        { "unknown location kind", 7, pathOf (scratch.get()), factory.name.toStdString(), false },
    };

    auto c_str = [] (const std::optional<std::string>& text) { return text.has_value() ? text->c_str() : nullptr; };

    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->loadPreset (inPlugin, nullptr, factory.name.toRawUTF8()));

    const auto stateBefore = instance->saveState();
    const auto valuesBefore = instance->paramValues();
    ASSERT_EQ (presetNameIn (stateBefore), factory.name);

    ClapPresetCrawler crawler (*clapModule().entry);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        instance->presetLoadReports.clear();

        EXPECT_FALSE (instance->loadPreset (c.kind, c_str (c.location), c_str (c.loadKey)));

        ASSERT_EQ (instance->presetLoadReports.size(), 1u);
        const auto& report = instance->presetLoadReports[0];
        EXPECT_FALSE (report.loaded);
        EXPECT_FALSE (report.message.empty());
        EXPECT_EQ (report.kind, c.kind);
        EXPECT_EQ (report.location, c.location);
        EXPECT_EQ (report.loadKey, c.loadKey);

        EXPECT_EQ (blockOf (instance->saveState()), blockOf (stateBefore));
        EXPECT_EQ (instance->paramValues(), valuesBefore);

        if (c.listed.has_value())
        {
            const auto metadata = crawler.metadata (c.kind, c_str (c.location));
            EXPECT_EQ (metadata.succeeded, *c.listed);
            EXPECT_EQ (metadata.presets.empty(), ! *c.listed);
            EXPECT_EQ (metadata.errors.empty(), *c.listed);
        }
    }
}
