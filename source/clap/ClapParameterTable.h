#pragma once

#include <clap/clap.h>

#include <array>
#include <atomic>
#include <cstddef>

// The plug-in's parameters as the CLAP layer checks them: id, the wrapper's cookie, range and
// whether CLAP treats the parameter as stepped. Filled once on the main thread (init) and read
// from every thread afterwards; the per-parameter values below are atomics.
//
// Two values per parameter travel between threads:
// - the value the host last learned, from its own events, a state it loaded or a report the
//   plug-in sent; reports of exactly that value are not sent again;
// - a value flushed on another thread while the plug-in processes, which the next process call
//   hands to the wrapper (the wrapper's flush must not run concurrently with its process).
class ClapParameterTable
{
public:
    static constexpr size_t capacity = 16;

    struct Entry
    {
        clap_id id = CLAP_INVALID_ID;
        void* cookie = nullptr;
        double minimum = 0.0;
        double maximum = 0.0;
        bool stepped = false;
    };

    // Main thread, before anything else; false when the table is full.
    bool add (const Entry& entry, double currentValue) noexcept;

    size_t size() const noexcept { return count; }
    const Entry& operator[] (size_t index) const noexcept { return entries[index]; }

    // The entry's index, or -1 when the plug-in has no parameter with this id.
    int indexOf (clap_id id) const noexcept;

    // The value the plug-in takes for a finite value a host sends: CLAP converts stepped values
    // to integers with a cast (1.7 means 1, -0.5 means 0), and every value is limited to the
    // parameter's range.
    double valueTaken (size_t index, double value) const noexcept;

    void setHostValue (size_t index, double value) noexcept;
    // True when a report of this value would tell the host nothing new: equal to what it knows,
    // within a millionth of the range (the wrapper reports single-precision values).
    bool hostKnows (size_t index, double value) const noexcept;

    void defer (size_t index, double value) noexcept;
    // Takes a deferred value, if there is one.
    bool takeDeferred (size_t index, double& value) noexcept;

private:
    std::array<Entry, capacity> entries {};
    size_t count = 0;
    std::array<std::atomic<double>, capacity> hostValues {};
    std::array<std::atomic<double>, capacity> deferredValues {};
    std::array<std::atomic<bool>, capacity> deferred {};
};
