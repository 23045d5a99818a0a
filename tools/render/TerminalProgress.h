#pragma once

#include "OfflineRender.h"

#include <cstdio>

// A one-line progress bar on a terminal. It appears only once a render has run for a moment,
// so short files finish without it, and it redraws at most ten times a second.
class TerminalProgress : public RenderObserver
{
public:
    TerminalProgress (std::FILE* terminal, juce::String label);
    ~TerminalProgress() override;

    void progress (juce::int64 samplesDone, juce::int64 totalSamples) override;

    // "name  [#######-------------]  35%" fitted into `width` columns.
    static juce::String formatLine (const juce::String& label, double fraction, int width);

private:
    std::FILE* terminal;
    juce::String label;
    juce::uint32 startTime;
    juce::uint32 lastDraw = 0;
    bool shown = false;

    static constexpr juce::uint32 delayMs = 300;
    static constexpr juce::uint32 intervalMs = 100;
};
