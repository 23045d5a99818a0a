/*
 * Builds the description of the published controls and turns the command line into RenderOptions.
 * RenderControls::all reads the multiband and weight parameter groups once, through the same
 * functions the processor uses, and turns each parameter into a Control with its flag, unit, range
 * and default; Sub Clean is rewritten in hertz. parseRenderOptions feeds the arguments to CLI11 as
 * plain strings and checks each value itself, so that errors name the option. It then resolves
 * paths against the working directory, decides whether the output is a file or a folder, and
 * refuses any output that would overwrite an input, the preset or another output. renderHelpText
 * builds its control lines from the same Control table.
 */
#include "RenderOptions.h"

#include "processor/Parameters.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace RenderControls
{
    namespace
    {
        // The flag is the parameter's name lowercased with spaces turned into dashes, so "Sub
        // Clean" gives "--sub-clean"; the range is the normalisable range, and the default is
        // converted back to plain units.
        Control controlFor (const juce::RangedAudioParameter& parameter)
        {
            const auto name = parameter.getName (100);
            const auto& range = parameter.getNormalisableRange();
            Control control { parameter.getParameterID(), name,
                              "--" + name.toLowerCase().replaceCharacter (' ', '-'), parameter.getLabel(),
                              range.start, range.end, parameter.convertFrom0to1 (parameter.getDefaultValue()) };

            // Sub Clean stores a step; the option takes the crossover in hertz.
            if (control.parameterId == "multiBandFreq")
            {
                control.unit = "Hz";
                control.minimum = SubClean::frequencyForStep (0);
                control.maximum = SubClean::frequencyForStep (SubClean::lastStep);
                // The default arrives as a step number, which is cast to int and mapped to its
                // frequency.
                control.defaultValue = SubClean::frequencyForStep ((int) control.defaultValue);
            }

            return control;
        }

        // The array is filled in group order, multiband first and then weight;
        // RenderControls::Index values index this array, so they must follow the same order.
        std::array<Control, count> readPublishedControls()
        {
            // The same groups the processor builds; internal settings are not offered.
            juce::AudioProcessorParameterGroup multiBand ("multiband", "Multi Band", "|"), weight ("weight", "Weight", "|");
            InternalSettings internalSettings;
            addMultiBandParameters (multiBand, internalSettings);
            addWeightParameters (weight, internalSettings);

            std::array<Control, count> controls;
            size_t found = 0;

            // getParameters(true) includes nested subgroups; parameters that are not ranged are
            // skipped, and found stops at the array's size, so extra parameters cannot overrun it.
            for (const auto* group : { &multiBand, &weight })
                for (auto* parameter : group->getParameters (true))
                    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && found < controls.size())
                        controls[found++] = controlFor (*ranged);

            jassert (found == controls.size()); // RenderControls::Index names every published parameter
            return controls;
        }
    }

    const std::array<Control, count>& all()
    {
        // A function-local static, built once on the first call even when several threads call it
        // at the same time, so workers and the parser share one table.
        static const auto controls = readPublishedControls();
        return controls;
    }
}

namespace
{
    juce::String formatNumber (float value)
    {
        // Whole values print without decimals, and all others are rounded to two places.
        return juce::String (value, value == std::floor (value) ? 0 : 2);
    }

    // A whole decimal number with nothing after it; nullopt for anything else, NaN and infinities.
    std::optional<double> parseNumber (const juce::String& text)
    {
        // Trimming first lets " 24 " parse; the text then goes to strtod as UTF-8.
        const auto utf8 = text.trim().toStdString();

        if (utf8.empty())
            return std::nullopt;

        // errno is cleared first because strtod sets it only on failure and never resets it.
        errno = 0;
        char* end = nullptr;
        const auto value = std::strtod (utf8.c_str(), &end);

        // Trailing text such as "24x" leaves end short of the string's end, overflow sets ERANGE,
        // and "inf" or "nan" parse but are not finite; each of these is refused.
        if (end != utf8.c_str() + utf8.size() || errno == ERANGE || ! std::isfinite (value))
            return std::nullopt;

        return value;
    }

    // "80, 120 or 160": Sub Clean's crossover steps in hertz.
    juce::String subCleanChoices()
    {
        juce::StringArray hertz;

        for (const auto frequency : RenderControls::subCleanHz)
            hertz.add (juce::String (frequency));

        // Every entry but the last is joined with commas, and the last is appended after "or".
        return hertz.joinIntoString (", ", 0, hertz.size() - 1) + " or " + hertz[hertz.size() - 1];
    }

    // Equal paths match at once; otherwise std::filesystem::equivalent catches links and other
    // spellings of the same file, and any error it reports, such as for files that do not exist,
    // counts as not the same.
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        if (a == b)
            return true;

        std::error_code error;
        const auto equivalent = std::filesystem::equivalent (a.getFullPathName().toStdString(),
                                                             b.getFullPathName().toStdString(), error);
        return ! error && equivalent;
    }
}

// The unit is optional and is matched case-insensitively at the end, so "24dB", "24 db" and "24"
// all parse to 24.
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

    // Sub Clean takes either a listed frequency or a bare step index; a value that carries the
    // unit must be a frequency, so "1Hz" is refused while "1" picks step 1.
    if (index == RenderControls::subClean)
    {
        const auto accepted = "takes " + subCleanChoices() + " (Hz), or the step 0, 1 or 2";

        if (! value.has_value())
        {
            error = flag + " " + text.quoted() + ": not a number; Sub Clean " + accepted;
            return std::nullopt;
        }

        // The step is returned rather than the frequency, because the parameter stores steps;
        // "160Hz" returns the index whose entry is 160.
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

    // Both bounds are inclusive and in the control's own units.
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
    // In folder mode the input's base name gets .wav, so song.flac and song.aiff in one batch
    // would both map to song.wav; parseRenderOptions refuses that case.
    if (outputIsFolder)
        return output.getChildFile (input.getFileNameWithoutExtension() + ".wav");

    return output;
}

namespace
{
    // The command line's options as CLI11 reads them: each value as the user typed it, checked
    // afterwards so that every error names the option and says what it takes.
    struct CommandLine
    {
        CLI::App app { "vrak-render" };
        std::vector<std::string> inputs;
        // The raw text of each control, in RenderControls::Index order; controlOptions holds the
        // matching CLI11 options, whose count() tells whether a control was given.
        std::array<std::string, RenderControls::count> controlTexts;
        std::array<CLI::Option*, RenderControls::count> controlOptions {};
        // Every option that takes a value is read as a string, so an empty or malformed value
        // reaches the checks in parseRenderOptions instead of causing a CLI11 conversion error.
        std::string output, preset, plot, blockSize, jobs, seed;
        CLI::Option *outputOption, *presetOption, *plotOption, *blockSizeOption, *jobsOption, *seedOption;
        bool help = false, floatOutput = false, quiet = false;

        CommandLine()
        {
            // Called with no name, set_help_flag removes CLI11's own help flag, so -h can be
            // declared below as a plain flag.
            app.set_help_flag(); // the program prints its own help text
            app.allow_extras();  // unknown options are reported below, by name

            for (size_t i = 0; i < controlTexts.size(); ++i)
                controlOptions[i] = app.add_option (RenderControls::all()[i].flag.toStdString(), controlTexts[i]);

            outputOption = app.add_option ("-o,--output", output);
            presetOption = app.add_option ("--preset", preset);
            blockSizeOption = app.add_option ("--block-size", blockSize);
            plotOption = app.add_option ("--plot", plot);
            jobsOption = app.add_option ("--jobs", jobs);
            seedOption = app.add_option ("--seed", seed);

            for (auto* option : { app.add_flag ("-h,--help", help), app.add_flag ("--float", floatOutput),
                                  app.add_flag ("-q,--quiet", quiet) })
                option->disable_flag_override(); // "--float=yes" is an error, not a switch

            // A positional option: every argument that is not an option lands in inputs.
            app.add_option ("inputs", inputs);
        }

        // CLI11's message for a option given twice, without a value, or with one it takes none.
        juce::String describe (const CLI::ArgumentMismatch& mismatch) const
        {
            // The option is found by matching the start of CLI11's message text; a message that
            // matches no option falls back to its first line.
            const juce::String message (mismatch.what());

            for (const auto* option : app.get_options())
            {
                const juce::String name (option->get_name());

                if (message.startsWith (name + ":"))
                    return message.contains ("At Most") ? name + " is given more than once" : name + " needs a value";

                // CLI11 names the option without its leading dashes in this message, hence the
                // trim.
                if (message.startsWith (name.trimCharactersAtStart ("-") + " was given a disallowed flag override"))
                    return name + " takes no value";
            }

            return message.upToFirstOccurrenceOf ("\n", false, false);
        }
    };

    // For example, with a minimum of 1 and a maximum of 64, "8" gives 8, "1e1" gives 10, and
    // "8.5", "0" or "8x" give nullopt.
    std::optional<juce::int64> wholeNumber (const std::string& text, juce::int64 minimum, juce::int64 maximum)
    {
        const auto number = parseNumber (juce::String (text));

        if (! number.has_value() || *number != std::floor (*number) || *number < (double) minimum || *number > (double) maximum)
            return std::nullopt;

        return (juce::int64) *number;
    }
}

RenderOptionsParse parseRenderOptions (const juce::StringArray& arguments)
{
    RenderOptionsParse result;
    auto& options = result.options;
    auto& error = result.error;

    CommandLine line;

    try
    {
        // CLI11 takes the arguments last to first.
        std::vector<std::string> reversed;

        for (int i = arguments.size(); --i >= 0;)
            reversed.push_back (arguments[i].toStdString());

        // Because allow_extras is set, unknown arguments do not throw; they come back from
        // remaining() below.
        line.app.parse (reversed);
    }
    catch (const CLI::ArgumentMismatch& mismatch)
    {
        // ArgumentMismatch derives from ParseError, so it has to be caught first to reach this
        // handler.
        error = line.describe (mismatch);
        return result;
    }
    catch (const CLI::ParseError& parseError)
    {
        // Only the first line of CLI11's message is kept, so every error stays on one line.
        error = juce::String (parseError.what()).upToFirstOccurrenceOf ("\n", false, false);
        return result;
    }

    for (const auto& extra : line.app.remaining())
    {
        // A lone "--" left over is accepted; any other leftover is an unknown option and is
        // reported without its "=value" part.
        if (extra != "--")
        {
            error = "unknown option " + juce::String (extra).upToFirstOccurrenceOf ("=", false, false) + " (see --help)";
            return result;
        }
    }

    for (const auto& input : line.inputs)
    {
        if (input.empty())
        {
            error = "empty input file name";
            return result;
        }

        // Relative names resolve against the working directory, and absolute ones are kept as
        // given.
        options.inputs.add (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (input)));
    }

    options.showHelp = line.help;
    options.quiet = line.quiet;

    if (line.floatOutput)
        options.sampleFormat = OutputSampleFormat::float32;

    // Controls are checked in Index order, so the first bad control value is the one reported.
    for (size_t i = 0; i < line.controlOptions.size(); ++i)
    {
        if (line.controlOptions[i]->count() == 0)
            continue;

        const auto parsed = parseControlValue ((RenderControls::Index) i, juce::String (line.controlTexts[i]), error);

        if (! parsed.has_value())
            return result;

        options.controls[i] = *parsed;
    }

    // A value given as empty, such as --preset "", counts as given and is refused here.
    for (const auto* option : { line.outputOption, line.presetOption, line.plotOption, line.blockSizeOption, line.jobsOption, line.seedOption })
    {
        if (option->count() > 0 && option->as<std::string>().empty())
        {
            error = juce::String (option->get_name()) + " needs a value";
            return result;
        }
    }

    if (line.presetOption->count() > 0)
        options.preset = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.preset));

    if (line.plotOption->count() > 0)
    {
        // Only the extension is checked here; the plot's path is resolved just below.
        if (! juce::String (line.plot).endsWithIgnoreCase (".png"))
        {
            error = "--plot " + juce::String (line.plot) + ": the plot is a PNG image; name it *.png";
            return result;
        }

        options.plot = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (line.plot));
    }

    if (line.blockSizeOption->count() > 0)
    {
        const auto blockSize = wholeNumber (line.blockSize, minimumRenderBlockSize, maximumRenderBlockSize);

        if (! blockSize.has_value())
        {
            error = "--block-size " + juce::String (line.blockSize) + ": takes a whole number of samples from "
                    + juce::String (minimumRenderBlockSize) + " to " + juce::String (maximumRenderBlockSize);
            return result;
        }

        options.blockSize = (int) *blockSize;
    }

    if (line.jobsOption->count() > 0)
    {
        const auto jobs = wholeNumber (line.jobs, 1, maximumRenderJobs);

        if (! jobs.has_value())
        {
            error = "--jobs " + juce::String (line.jobs) + ": takes a whole number of files to render at once, from 1 to "
                    + juce::String (maximumRenderJobs);
            return result;
        }

        options.jobs = (int) *jobs;
    }

    if (line.seedOption->count() > 0)
    {
        const auto seed = wholeNumber (line.seed, 0, maximumRenderSeed);

        if (! seed.has_value())
        {
            error = "--seed " + juce::String (line.seed) + ": takes a whole number from 0 to " + juce::String (maximumRenderSeed);
            return result;
        }

        options.seed = *seed;
    }

    // The value checks above run even with --help, but the input and output checks below are
    // skipped when help was asked for.
    const juce::String outputText (line.output);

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

    // A trailing slash names a folder even when it does not exist yet, and an existing directory
    // counts as well.
    const bool namesFolder = outputText.endsWithChar ('/') || options.output.isDirectory();

    // With several inputs the output is always a folder, however it is spelt, unless a file
    // already exists at that path.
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

    // Every output path, plus the plot, is collected before anything is written.
    for (const auto& input : options.inputs)
        written.add (options.outputFileFor (input));

    if (options.plot.has_value())
        written.add (*options.plot);

    // Each path is compared with every input, the preset and every earlier path, so a duplicate is
    // caught at its second occurrence.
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
            "complete, so a failed or interrupted render leaves nothing behind. Every input is\n"
            "checked before anything is written; after that a file that fails does not stop the\n"
            "others, and a batch with a failure lists the files it wrote. With --plot, a plot\n"
            "that cannot be written fails the render: neither the plot nor the WAV is written.\n"
            "\n"
            "Controls (unset controls keep the preset's value, or the default):\n";

    // One line per control, built from the same table the parser uses, so the flags and ranges
    // shown match what is accepted.
    for (const auto& control : RenderControls::all())
    {
        juce::String usage (control.flag);
        juce::String range;

        if (control.parameterId == "multiBandFreq")
        {
            usage << " HZ";
            range << subCleanChoices() << " Hz, or the step 0, 1, 2 (default " << formatNumber (control.defaultValue) << ")";
        }
        else
        {
            // Every control other than Sub Clean is labelled PERCENT when its unit is % and DB
            // otherwise.
            usage << (juce::String (control.unit) == "%" ? " PERCENT" : " DB");
            range << formatNumber (control.minimum) << " to " << formatNumber (control.maximum) << " "
                  << control.unit << " (default " << formatNumber (control.defaultValue) << ")";
        }

        // Padding sets the flag column to 22 characters and the name column to 11.
        text << "  " << usage.paddedRight (' ', 22) << juce::String (control.displayName).paddedRight (' ', 11)
             << range << "\n";
    }

    // The block-size limits come from the same constants the parser checks, while the default of
    // 512 is written here as fixed text.
    text << "  Values may carry their unit: --drive 24dB, --mix 80%, --sub-clean 160Hz.\n"
            "\n"
            "Other options:\n"
            "  --preset FILE          start from a .VrakPreset file (at most 1 MiB); control\n"
            "                         options given as well override its values\n"
            "  --block-size N         samples per processing block, "
         << minimumRenderBlockSize << " to " << maximumRenderBlockSize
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
            "Progress is shown only when standard error is a terminal. Each error is one line on\n"
            "standard error, and the exit status is not zero: 1 for a bad command line, 2 when a\n"
            "file cannot be read or written, 130 when interrupted.\n"
            "\n"
            "Example: vrak-render --drive 24 --mix 80 --sub-clean 160 guitar.flac -o guitar-vrak.wav\n";
    return text;
}
