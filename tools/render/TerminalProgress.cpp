/*
 * Draws a one-line progress bar on a terminal. The constructor records the start time. progress
 * stays silent until delayMs has passed, then redraws at most every intervalMs by returning the
 * cursor to the line start with a carriage return. The destructor blanks the line only if a bar
 * was ever drawn.
 */
#include "TerminalProgress.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace
{
    // Columns of the terminal (the console window on Windows); 80 when it cannot be told.
    int terminalWidth (std::FILE* terminal)
    {
#if JUCE_WINDOWS
        CONSOLE_SCREEN_BUFFER_INFO info {};
        const auto console = reinterpret_cast<HANDLE> (_get_osfhandle (_fileno (terminal)));

        if (GetConsoleScreenBufferInfo (console, &info) != 0)
        {
            // The window bounds are inclusive, so Left 0 and Right 119 give 120 columns.
            const int columns = info.srWindow.Right - info.srWindow.Left + 1;

            // Widths of 20 or fewer are not trusted and fall back to 80.
            if (columns > 20)
                return columns;
        }
#else
        winsize size {};

        if (ioctl (fileno (terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
            return size.ws_col;
#endif

        return 80;
    }
}

TerminalProgress::TerminalProgress (std::FILE* terminalToUse, juce::String labelToShow)
    : terminal (terminalToUse),
      label (std::move (labelToShow)),
      startTime (juce::Time::getMillisecondCounter())
{
}

TerminalProgress::~TerminalProgress()
{
    if (shown)
    {
        // Clear the bar so the next line starts clean.
        std::fprintf (terminal, "\r%s\r", juce::String::repeatedString (" ", terminalWidth (terminal) - 1).toRawUTF8());
        std::fflush (terminal);
    }
}

void TerminalProgress::progress (juce::int64 samplesDone, juce::int64 totalSamples)
{
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned subtraction still gives the elapsed time when the millisecond counter wraps. A
    // total of zero or less is skipped, which also avoids dividing by zero below.
    if (now - startTime < delayMs || (shown && now - lastDraw < intervalMs) || totalSamples <= 0)
        return;

    shown = true;
    lastDraw = now;
    const auto line = formatLine (label, (double) samplesDone / (double) totalSamples, terminalWidth (terminal) - 1);
    std::fprintf (terminal, "\r%s", line.toRawUTF8());
    std::fflush (terminal);
}

juce::String TerminalProgress::formatLine (const juce::String& name, double fraction, int width)
{
    fraction = juce::jlimit (0.0, 1.0, fraction);
    const auto percent = juce::String (juce::roundToInt (fraction * 100.0)).paddedLeft (' ', 3) + "%";

    // Keep at least a ten-cell bar; shorten the name from the left if the line is too narrow.
    auto shownName = name;
    // Counts two double-space gaps, the two brackets and the percent text.
    const int fixed = 2 + 2 + 2 + percent.length(); // gaps and brackets
    // For example, width 79 with " 35%" gives fixed 10, so names may use up to 59 columns.
    const int maximumName = juce::jmax (8, width - fixed - 10);

    if (shownName.length() > maximumName)
        shownName = juce::String::fromUTF8 ("\xe2\x80\xa6") + shownName.getLastCharacters (maximumName - 1);

    // On narrow terminals the ten-cell minimum can make the line wider than `width`.
    const int barWidth = juce::jmax (10, width - fixed - shownName.length());
    // Truncation means the bar fills completely only at a fraction of 1.
    const int filled = (int) (fraction * barWidth);

    return shownName + "  [" + juce::String::repeatedString ("#", filled)
           + juce::String::repeatedString ("-", barWidth - filled) + "]  " + percent;
}
