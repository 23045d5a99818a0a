/*
 * Holds the parameter entries in fixed arrays filled by add, with indexOf giving the index that
 * every other method takes unchecked. Each parameter has atomics for its host value and one
 * pending deferred value.
 */
#include "clap/ClapParameterTable.h"

#include <algorithm>
#include <cmath>

bool ClapParameterTable::add (const Entry& entry, double currentValue) noexcept
{
    if (count == capacity)
        return false;

    entries[count] = entry;
    hostValues[count] = currentValue;
    deferred[count] = false;
    ++count;
    return true;
}

int ClapParameterTable::indexOf (clap_id id) const noexcept
{
    for (size_t i = 0; i < count; ++i)
        if (entries[i].id == id)
            return (int) i;

    return -1;
}

double ClapParameterTable::valueTaken (size_t index, double value) const noexcept
{
    const auto& entry = entries[index];
    // Range 0 to 3: 3.9 becomes 3, and -0.5 becomes -0, which compares equal to the minimum 0.
    const auto cast = entry.stepped ? std::trunc (value) : value;
    return std::clamp (cast, entry.minimum, entry.maximum);
}

void ClapParameterTable::setHostValue (size_t index, double value) noexcept
{
    hostValues[index].store (value, std::memory_order_relaxed);
}

bool ClapParameterTable::hostKnows (size_t index, double value) const noexcept
{
    const auto& entry = entries[index];
    // A range of 20 to 20000 gives 0.01998; a zero-width range needs exact equality.
    const auto tolerance = 1.0e-6 * (entry.maximum - entry.minimum);
    return std::abs (value - hostValues[index].load (std::memory_order_relaxed)) <= tolerance;
}

void ClapParameterTable::defer (size_t index, double value) noexcept
{
    deferredValues[index].store (value, std::memory_order_relaxed);
    deferred[index].store (true, std::memory_order_release);
}

bool ClapParameterTable::takeDeferred (size_t index, double& value) noexcept
{
    // The exchange clears the flag, so each deferred value is taken once; the release store in
    // defer makes its value visible here.
    if (! deferred[index].exchange (false, std::memory_order_acquire))
        return false;

    value = deferredValues[index].load (std::memory_order_relaxed);
    return true;
}
