#include "RenderOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace RenderControls
{
    const std::array<Control, count>& all()
    {
        static const std::array<Control, count> controls { {
            { "stereoMix",        "Stereo",    "--stereo",    "%",  0.0f,   50.0f,  0.0f },
            { "distortionInGain", "Drive",     "--drive",     "dB", 0.0f,   40.0f,  0.0f },
            { "biteMix",          "Bite",      "--bite",      "%",  0.0f,   50.0f,  0.0f },
            { "distortionMix",    "Mix",       "--mix",       "%",  0.0f,   100.0f, 100.0f },
            { "multiBandFreq",    "Sub Clean", "--sub-clean", "Hz", 80.0f,  160.0f, 120.0f },
            { "weightInGain",     "Weight",    "--weight",    "dB", 0.0f,   20.0f,  0.0f },
        } };
        return controls;
    }
}

namespace
{
    juce::String formatNumber (float value)
    {
        return juce::String (value, value == std::floor (value) ? 0 : 2);
    }

    // A whole decimal number with nothing after it; nullopt for anything else, NaN and infinities.
    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return std::nullopt;

        errno = 0;
        char* end = nullptr;
        const auto value = std::strtod (utf8.c_str(), &end);

        if (end != utf8.c_str() + utf8.size() || errno == ERANGE || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    bool sameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;

        std::error_code error;
        const auto equivalent = std::filesystem::equivalent (a.getFullPathName().toStdString(),
                                                             b.getFullPathName().toStdString(), error);
        return ! error && equivalent;
    }

    std::optional<int> controlForFlag (const juce::String& flag)
    {
        for (int i = 0; i < RenderControls::count; ++i)
            if (flag == RenderControls::all()[(size_t) i].flag)
                return i;

        return std::nullopt;
    }

    // Options that take a value, besides the controls.
    const juce::StringArray valueOptions { "-o", "--output", "--preset", "--block-size", "--plot", "--jobs", "--seed" };
    const juce::StringArray switchOptions { "-h", "--help", "--float", "-q", "--quiet" };
}

std::optional<float> parseControlValue (RenderControls::Index index, const juce::String& text,
                                        juce::String& error)
{
    const auto& control = RenderControls::all()[(size_t) index];
    const juce::String flag (control.flag);
    const juce::String unit (control.unit);
    auto number = text.trim();

    const bool unitGiven = number.endsWithIgnoreCase (unit);

    if (unitGiven)
        number = number.dropLastCharacters (unit.length()).trimEnd();

    const auto value = parseNumber (number);

    if (index == RenderControls::subClean)
    {
        const auto accepted = "takes 80, 120 or 160 (Hz), or the step 0, 1 or 2";

        if (! value.has_value())
        {
            error = flag + " " + text.quoted() + ": not a number; Sub Clean " + accepted;
            return std::nullopt;
        }

        for (size_t step = 0; step < RenderControls::subCleanHz.size(); ++step)
            if (*value == RenderControls::subCleanHz[step] || (*value == (double) step && ! unitGiven))
                return (float) step;

        error = flag + " " + text + ": Sub Clean " + accepted;
        return std::nullopt;
    }

    if (! value.has_value())
    {
        error = flag + " " + text.quoted() + ": not a number (" + control.displayName + " takes "
              + formatNumber (control.minimum) + " to " + formatNumber (control.maximum) + " " + unit + ")";
        return std::nullopt;
    }

    if (*value < control.minimum || *value > control.maximum)
    {
        error = flag + " " + text + ": out of range (" + control.displayName + " takes "
              + formatNumber (control.minimum) + " to " + formatNumber (control.maximum) + " " + unit + ")";
        return std::nullopt;
    }

    return (float) *value;
}

juce::File RenderOptions::outputFileFor (const juce::File& input) const
{
    if (outputIsFolder)
        return output.getChildFile (input.getFileNameWithoutExtension() + ".wav");

    return output;
}

RenderOptionsParse parseRenderOptions (const juce::StringArray& arguments)
{
    RenderOptionsParse result;
    auto& options = result.options;
    auto& error = result.error;

    juce::String outputText, blockSizeText;
    juce::StringArray seen;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            if (argument.isEmpty())
            {
                error = "empty input file name";
                return result;
            }

            options.inputs.add (juce::File::getCurrentWorkingDirectory().getChildFile (argument));
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // --flag=value is the same as --flag value.
        auto flag = argument;
        std::optional<juce::String> value;

        if (argument.startsWith ("--") && argument.containsChar ('='))
        {
            flag = argument.upToFirstOccurrenceOf ("=", false, false);
            value = argument.fromFirstOccurrenceOf ("=", false, false);
        }

        const auto control = controlForFlag (flag);
        const bool takesValue = control.has_value() || valueOptions.contains (flag);

        if (! takesValue && ! switchOptions.contains (flag))
        {
            error = "unknown option " + flag + " (see --help)";
            return result;
        }

        if (! takesValue)
        {
            if (value.has_value())
            {
                error = flag + " takes no value";
                return result;
            }

            if (flag == "-h" || flag == "--help")
                options.showHelp = true;
            else if (flag == "--float")
                options.sampleFormat = OutputSampleFormat::float32;
            else
                options.quiet = true;

            continue;
        }

        if (! value.has_value())
        {
            if (i + 1 >= arguments.size())
            {
                error = flag + " needs a value";
                return result;
            }

            value = arguments[++i];
        }

        const auto canonical = flag == "--output" ? juce::String ("-o") : flag;

        if (seen.contains (canonical))
        {
            error = flag + " is given more than once";
            return result;
        }

        seen.add (canonical);

        if (control.has_value())
        {
            const auto parsed = parseControlValue ((RenderControls::Index) *control, *value, error);

            if (! parsed.has_value())
                return result;

            options.controls[(size_t) *control] = *parsed;
        }
        else if (value->isEmpty())
        {
            error = flag + " needs a value";
            return result;
        }
        else if (canonical == "-o")
        {
            outputText = *value;
        }
        else if (flag == "--preset")
        {
            options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
        }
        else if (flag == "--plot")
        {
            if (! value->endsWithIgnoreCase (".png"))
            {
                error = "--plot " + *value + ": the plot is a PNG image; name it *.png";
                return result;
            }

            options.plot = juce::File::getCurrentWorkingDirectory().getChildFile (*value);
        }
        else if (flag == "--block-size")
        {
            const auto number = parseNumber (*value);

            if (! number.has_value() || *number != std::floor (*number)
                || *number < minimumRenderBlockSize || *number > maximumRenderBlockSize)
            {
                error = "--block-size " + *value + ": takes a whole number of samples from "
                      + juce::String (minimumRenderBlockSize) + " to " + juce::String (maximumRenderBlockSize);
                return result;
            }

            options.blockSize = (int) *number;
        }
        else if (flag == "--jobs")
        {
            const auto number = parseNumber (*value);

            if (! number.has_value() || *number != std::floor (*number) || *number < 1 || *number > maximumRenderJobs)
            {
                error = "--jobs " + *value + ": takes a whole number of files to render at once, from 1 to "
                      + juce::String (maximumRenderJobs);
                return result;
            }

            options.jobs = (int) *number;
        }
        else if (flag == "--seed")
        {
            const auto number = parseNumber (*value);

            if (! number.has_value() || *number != std::floor (*number) || *number < 0
                || *number > (double) maximumRenderSeed)
            {
                error = "--seed " + *value + ": takes a whole number from 0 to " + juce::String (maximumRenderSeed);
                return result;
            }

            options.seed = (juce::int64) *number;
        }
    }

    if (options.showHelp)
        return result;

    if (options.inputs.isEmpty())
    {
        error = "no input files (see --help)";
        return result;
    }

    if (outputText.isEmpty())
    {
        error = "no output: give -o FILE.wav, or -o FOLDER for several inputs";
        return result;
    }

    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (outputText);

    const bool namesFolder = outputText.endsWithChar ('/') || options.output.isDirectory();

    if (options.inputs.size() > 1)
    {
        if (options.output.existsAsFile())
        {
            error = "-o " + outputText + ": several inputs render into a folder, but this is a file";
            return result;
        }

        options.outputIsFolder = true;
    }
    else if (namesFolder)
    {
        options.outputIsFolder = true;
    }
    else if (! outputText.endsWithIgnoreCase (".wav"))
    {
        error = "-o " + outputText + ": the output is a WAV file; name it *.wav or give a folder";
        return result;
    }

    if (options.plot.has_value() && options.inputs.size() > 1)
    {
        error = "--plot draws one render: give a single input";
        return result;
    }

    // Every file this run writes, and what it must never replace.
    juce::Array<juce::File> written;

    for (const auto& input : options.inputs)
        written.add (options.outputFileFor (input));

    if (options.plot.has_value())
        written.add (*options.plot);

    for (int i = 0; i < written.size(); ++i)
    {
        for (const auto& input : options.inputs)
        {
            if (sameFile (written[i], input))
            {
                error = written[i].getFullPathName() + ": is an input; the output would overwrite the input file";
                return result;
            }
        }

        if (options.preset.has_value() && sameFile (written[i], *options.preset))
        {
            error = written[i].getFullPathName() + ": would overwrite the preset file";
            return result;
        }

        for (int j = 0; j < i; ++j)
        {
            if (sameFile (written[i], written[j]))
            {
                error = written[i].getFullPathName() + ": two inputs would render into the same file";
                return result;
            }
        }
    }

    return result;
}

juce::String renderHelpText()
{
    juce::String text;
    text << "Usage: vrak-render [options] INPUT... -o OUTPUT\n"
            "\n"
            "Runs the VRAK distortion offline over audio files.\n"
            "INPUT: WAV, AIFF, FLAC or Ogg Vorbis, mono or stereo; mono is spread to both channels.\n"
            "OUTPUT: a stereo WAV at the input's sample rate. With one input, -o names the .wav file\n"
            "(or an existing folder, or a path ending in '/'). With several inputs, -o names a\n"
            "folder (created if missing) that receives NAME.wav for each input NAME.ext.\n"
            "Existing outputs are replaced; an output that would replace an input is refused.\n"
            "Each file is written beside its destination under a temporary name and renamed when\n"
            "complete, so a failed or interrupted render leaves nothing behind.\n"
            "\n"
            "Controls (unset controls keep the preset's value, or the default):\n";

    for (const auto& control : RenderControls::all())
    {
        juce::String usage (control.flag);
        juce::String range;

        if (juce::String (control.parameterId) == "multiBandFreq")
        {
            usage << " HZ";
            range << "80, 120 or 160 Hz, or the step 0, 1, 2 (default 120)";
        }
        else
        {
            usage << (juce::String (control.unit) == "%" ? " PERCENT" : " DB");
            range << formatNumber (control.minimum) << " to " << formatNumber (control.maximum) << " "
                  << control.unit << " (default " << formatNumber (control.defaultValue) << ")";
        }

        text << "  " << usage.paddedRight (' ', 22) << juce::String (control.displayName).paddedRight (' ', 11)
             << range << "\n";
    }

    text << "  Values may carry their unit: --drive 24dB, --mix 80%, --sub-clean 160Hz.\n"
            "\n"
            "Other options:\n"
            "  --preset FILE          start from a .VrakPreset file (at most 1 MiB); control\n"
            "                         options given as well override its values\n"
            "  --block-size N         samples per processing block, " << minimumRenderBlockSize << " to " << maximumRenderBlockSize
         << " (default 512)\n"
            "  --float                write 32-bit float WAV (default: 24-bit PCM, which clips\n"
            "                         above full scale; a warning says when it did)\n"
            "  --seed N               start Bite's random jitter from N (0 to 2^48 - 1), so that a\n"
            "                         render with Bite up can be repeated exactly (default: a\n"
            "                         different jitter on every run)\n"
            "  --plot FILE.png        draw the input and output spectra and waveforms (one input)\n"
            "  --jobs N               render up to N files at the same time (default: one per\n"
            "                         processor core); each is rendered exactly as alone\n"
            "  -q, --quiet            no progress bar or summary, even on a terminal\n"
            "  -h, --help             show this text\n"
            "  --                     everything after this is an input file\n"
            "\n"
            "Progress is shown only when standard error is a terminal. Errors are one line on\n"
            "standard error and a non-zero exit status: 1 for a bad command line, 2 for a file\n"
            "that cannot be read or written, 130 when interrupted.\n"
            "\n"
            "Example: vrak-render --drive 24 --mix 80 --sub-clean 160 guitar.flac -o guitar-vrak.wav\n";
    return text;
}
