// vrak-demo-clip: writes the demo clip (a synthesised riff over a sub-bass line) as a WAV file.

#include "DemoClip.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    const juce::String usage ("usage: vrak-demo-clip OUTPUT.wav [SAMPLE_RATE [REPEATS]]\n"
                              "Writes the deterministic demo clip (about 7.6 s, stereo, 24-bit; 48000 Hz by default),\n"
                              "REPEATS times over (1 to 1000; once by default).\n");

    // Help is recognised only as the sole argument and goes to stdout with success.
    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::fputs (usage.toRawUTF8(), stdout);
        return 0;
    }

    // Any other first argument starting with '-' is refused, so an unknown option is never taken
    // as the output name.
    if (argc < 2 || argc > 4 || juce::String (argv[1]).startsWith ("-"))
    {
        std::fputs (usage.toRawUTF8(), stderr);
        return 1;
    }

    auto rate = DemoClip::defaultSampleRate;

    if (argc >= 3)
    {
        const juce::String text (argv[2]);
        rate = text.getDoubleValue();

        // The digit test rejects inputs such as "48000.5", "-1" or "4.8e4"; an empty argument
        // passes it but parses as 0 and fails the range.
        if (! text.containsOnly ("0123456789") || rate < 8000.0 || rate > 192000.0)
        {
            std::fprintf (stderr, "vrak-demo-clip: error: sample rate %s: takes a whole number from 8000 to 192000\n", argv[2]);
            return 1;
        }
    }

    int repeats = 1;

    if (argc == 4)
    {
        const juce::String text (argv[3]);
        repeats = text.getIntValue();

        // The length limit keeps a long run of digits from being judged by whatever getIntValue
        // makes of it.
        if (! text.containsOnly ("0123456789") || text.length() > 4 || repeats < 1 || repeats > 1000)
        {
            std::fprintf (stderr, "vrak-demo-clip: error: repeats %s: takes a whole number from 1 to 1000\n", argv[3]);
            return 1;
        }
    }

    // A relative path is resolved against the working directory.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    // Exit code 2 keeps a failed write apart from a bad command line (1).
    if (const auto error = DemoClip::writeWav (file, rate, repeats); error.isNotEmpty())
    {
        std::fprintf (stderr, "vrak-demo-clip: error: %s\n", error.toRawUTF8());
        return 2;
    }

    return 0;
}
