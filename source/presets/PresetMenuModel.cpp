/*
 * Finds the menu item whose id a chosen popup menu entry reports.
 */
#include "presets/PresetMenuModel.h"

const PresetMenuModel::Item* PresetMenuModel::findItem (int id) const
{
    if (id == 0)
        return nullptr;

    for (const auto& item : items)
        if (item.id == id)
            return &item;

    return nullptr;
}
