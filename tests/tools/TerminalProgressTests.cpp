#include "TerminalProgress.h"

#include <gtest/gtest.h>

// The bar is redrawn in place with a carriage return; a line wider than the terminal would wrap
// and leave a trail of half-drawn bars.
TEST (TerminalProgress, LineFitsTheTerminalAndShowsTheFraction)
{
    struct Case
    {
        const char* name;
        double fraction;
        int width;
        const char* percent;
    };

    const Case cases[] = {
        { "take.wav", 0.0, 79, "  0%" },
        { "take.wav", 0.5, 79, " 50%" },
        { "take.wav", 1.0, 40, "100%" },
        { "take.wav", 1.7, 40, "100%" }, // overshoot is clamped
        { "take.wav", -0.2, 40, "  0%" },
        { "a-very-long-file-name-from-a-session-export-with-many-words.flac", 0.25, 40, " 25%" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.fraction) + " " + juce::String (c.width));
        const auto line = TerminalProgress::formatLine (c.name, c.fraction, c.width);
        EXPECT_LE (line.length(), c.width) << line;
        EXPECT_TRUE (line.endsWith (c.percent)) << line;

        const auto bar = line.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false);
        const auto filled = bar.length() - bar.removeCharacters ("#").length();
        EXPECT_GE (bar.length(), 10);
        EXPECT_EQ (filled, (int) (juce::jlimit (0.0, 1.0, c.fraction) * bar.length()));
    }
}
