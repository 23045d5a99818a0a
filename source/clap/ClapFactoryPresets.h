#pragma once

#include <cstddef>

// The factory presets compiled into the CLAP module, so that a CLAP host finds them whatever was
// installed where. The table is written at build time from the preset files themselves
// (cmake/EmbedFactoryPresets.cmake), so it holds exactly what the editor's preset menu loads
// from an installed factory folder.
struct ClapFactoryPreset
{
    const char* name;          // the file name without its extension, UTF-8
    const unsigned char* data; // the file's bytes: a state block
    size_t size;
};

namespace ClapFactoryPresets
{
    // In the preset menu's order. Defined in the generated source.
    extern const ClapFactoryPreset list[];
    extern const size_t count;

    // The preset of exactly this name, or nullptr (also for a null name).
    const ClapFactoryPreset* find (const char* name);
}
