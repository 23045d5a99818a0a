#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The preset menu as plain data: the editor turns it into a juce::PopupMenu (a separator for
// separator items, addItem (id, text) for the others) and hands the chosen id back to the
// library together with this model. Item ids: 1 the default preset, 2..n+1 the preset files in
// list order, n+2 the load dialog; 0 is never used, so a dismissed menu answers 0.
struct PresetMenuModel
{
    enum class ItemKind
    {
        defaultPreset,
        separator,
        presetFile,
        loadPresetDialog
    };

    struct Item
    {
        ItemKind kind;
        int id;            // 0 for the separator
        juce::String text; // empty for the separator
        juce::File file;   // the preset file of a presetFile item, empty otherwise
    };

    std::vector<Item> items;

    // The item with this id, or nullptr (also for 0, the answer of a dismissed menu).
    const Item* findItem (int id) const;
};
