#pragma once

// The module's preset-discovery factory, through which CLAP hosts index presets for their own
// browsers without loading the plug-in. It has one provider, which declares
// - the factory presets compiled into the module (ClapFactoryPresets) as factory content in the
//   plug-in itself (location kind PLUGIN, each preset's load key is its name), and
// - the user preset folder as a FILE location for ".VrakPreset" files, so that presets saved
//   from the editor are listed too; the host crawls that folder and asks for each file's
//   metadata. A file there that is a byte-for-byte copy of the factory preset of its name (the
//   install scripts put the factory presets into the user folder when the machine-wide one is
//   not writable) describes no preset, so the factory presets are not listed twice.
// The presets load through the preset-load extension (ClapPresetLoader). Every function may be
// called on any thread; a provider is used by one thread at a time.
namespace ClapPresetDiscovery
{
    // The factory for "clap.preset-discovery-factory/2" and for the draft id older hosts ask
    // for; nullptr for any other id.
    const void* factoryFor (const char* factoryId);
}
