#pragma once

#include "ClapHost.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The built VRAK.clap (VRAK_CLAP_PATH), opened once per program through our own CLAP host:
// VRAK_TEST_CLAP, when set, names another copy to load (an installed one).
constexpr const char* clapPluginId = "invalid.ossel-sound.vrak";

inline std::string clapPath()
{
    return juce::SystemStats::getEnvironmentVariable ("VRAK_TEST_CLAP", VRAK_CLAP_PATH).toStdString();
}

// The system maps the module once; its entry's init and deinit are paired per opening.
inline const ClapModule& clapModule()
{
    static ClapModule module (clapPath());
    return module;
}

// A new instance of the plug-in, or null when the module does not make one.
inline std::unique_ptr<ClapInstance> newInstance()
{
    auto instance = std::make_unique<ClapInstance> (clapModule(), clapPluginId);
    return instance->isValid() ? std::move (instance) : nullptr;
}

inline std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

inline juce::MemoryBlock blockOf (const std::vector<uint8_t>& bytes)
{
    return { bytes.data(), bytes.size() };
}
