#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading a preset file's state block without a processor: what the preset-discovery provider
// needs to describe a file, and what the preset-load extension needs to hand the block on under
// the preset's own name. The XML text goes through the same check as the processor's restore
// (parseAcceptableStateText) before the framework parses it.
namespace PresetStateBlock
{
    // True when the block has the layout the processor restores from: the framework's XML
    // container holding a "VRAK" document with the parameter state and the information group's
    // first "Parameter" entry. The parameter values are not read: a block that passes can still
    // be refused by the processor (a value that is not a number, for one).
    bool hasStateLayout (const juce::MemoryBlock& block);

    // The same block with `presetName` as the preset name it carries (characters that XML cannot
    // hold left out, as the processor leaves them out when it saves), every other part as it
    // was; nothing when the block does not have the state layout. Restoring the result sets the
    // same parameters as restoring the block and then renaming the preset, which is what the
    // editor does with a preset file.
    std::optional<juce::MemoryBlock> withPresetName (const juce::MemoryBlock& block, const juce::String& presetName);
}
