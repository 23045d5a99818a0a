/*
 * Looks up a factory preset by exact name, answering null for a null or unmatched name.
 */
#include "clap/ClapFactoryPresets.h"

#include <cstring>

const ClapFactoryPreset* ClapFactoryPresets::find (const char* name)
{
    if (name == nullptr)
        return nullptr;

    for (size_t i = 0; i < count; ++i)
        if (std::strcmp (list[i].name, name) == 0)
            return &list[i];

    return nullptr;
}
