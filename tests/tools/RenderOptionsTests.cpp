/*
 * Tests how the vrak-render command line is parsed into RenderOptions and how those options reach
 * a VrakProcessor. A gtest fixture makes a scratch folder for each test and turns "@name"
 * arguments into paths inside it, so cases can name inputs and outputs that mostly need not exist.
 * The parsing tests call parseRenderOptions and check either its error text or the options it
 * fills. The RenderControls tests compare the option table with the parameters the processor
 * publishes, then apply options through OfflineRender::applySettings on top of a preset taken from
 * getStateInformation.
 */
#include "OfflineRender.h"
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // A scratch folder under the system's temporary folder, removed afterwards.
    struct ScratchFolder : ::testing::Test
    {
        // getNonexistentChildFile picks a name that is not yet taken, so a folder left over from
        // an earlier run does not collide; the folder itself is created in SetUp.
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("vrak-options-test", "", false);

        // An ASSERT in SetUp stops the test before its body runs, so no case parses paths into a
        // folder that was never made.
        void SetUp() override { ASSERT_TRUE (folder.createDirectory().wasOk()); }
        // Removes the folder with everything the cases created in it, such as taken.wav and sub.
        void TearDown() override { folder.deleteRecursively(); }

        // Gives the parser absolute names: "a.wav" becomes the full path of a.wav inside the
        // scratch folder.
        juce::String path (const juce::String& name) const { return folder.getChildFile (name).getFullPathName(); }

        // Builds the list handed to parseRenderOptions. Items without a leading "@" pass through
        // unchanged, so flags and values such as "-o" or "24dB" reach the parser exactly as
        // written.
        juce::StringArray arguments (std::initializer_list<const char*> list) const
        {
            // "@name" stands for a file in the scratch folder.
            juce::StringArray result;

            for (const auto* item : list)
            {
                const juce::String text (item);
                if (! text.startsWith ("@"))
                    result.add (text);
                else // a trailing slash survives, as it means "a folder" to the parser
                    result.add (path (text.substring (1)) + (text.endsWithChar ('/') ? "/" : ""));
            }

            return result;
        }
    };

    using RenderOptionsParsing = ScratchFolder;
}

// Each case is a command line the parser must refuse. Only a fragment of the error text is
// checked, so the wording around it may change without failing the test.
TEST_F (RenderOptionsParsing, EveryBadCommandLineGetsItsOwnError)
{
    // Files that some cases need to exist.
    ASSERT_TRUE (folder.getChildFile ("taken.wav").replaceWithText ("x"));
    // "sub" lets "@sub/a.wav" share the output name a.wav with "@a.flac". taken.wav is an existing
    // file, used as the output in the case where several inputs need a folder.
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory().wasOk());

    struct Case
    {
        std::initializer_list<const char*> arguments;
        // A fragment, not the whole message, since the full text contains scratch paths that
        // change on every run.
        const char* expected; // a part of the error text
    };

    // The Drive cases separate a finite value outside the range (41, -1, and 1e39, which is still
    // finite as a double) from text that is not a finite number. That covers words, nan and inf in
    // either sign or letter case, a wrong unit, an empty value, and 1e999, which is beyond the
    // range of a double. Sub Clean accepts only its hertz values or its step numbers, so 100, 3,
    // 1.5 and a step given with a unit all get the same message.
    const Case cases[] = {
        { {}, "no input files" },
        { { "@a.wav" }, "no output" },
        { { "--frobnicate", "@a.wav", "-o", "@b.wav" }, "unknown option --frobnicate" },
        { { "-x", "@a.wav", "-o", "@b.wav" }, "unknown option -x" },
        { { "--drive", "41", "@a.wav", "-o", "@b.wav" }, "--drive 41: out of range (Drive takes 0 to 40 dB)" },
        { { "--drive", "-1", "@a.wav", "-o", "@b.wav" }, "out of range" },
        { { "--drive", "loud", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--drive", "nan", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--drive", "inf", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--drive", "-inf", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--drive", "-nan", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--drive=NaN", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--drive", "1e39", "@a.wav", "-o", "@b.wav" }, "out of range" },
        { { "--drive", "1e999", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--sub-clean", "nan", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--mix", "infinity", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--seed", "nan", "@a.wav", "-o", "@b.wav" }, "--seed nan: takes a whole number" },
        { { "--seed", "-1", "@a.wav", "-o", "@b.wav" }, "--seed -1" },
        { { "--seed", "2.5", "@a.wav", "-o", "@b.wav" }, "--seed 2.5" },
        { { "--seed", "281474976710656", "@a.wav", "-o", "@b.wav" }, "--seed 281474976710656" },
        { { "--drive", "24%", "@a.wav", "-o", "@b.wav" }, "not a number" }, // wrong unit
        { { "--drive", "", "@a.wav", "-o", "@b.wav" }, "not a number" },
        { { "--stereo", "50.5", "@a.wav", "-o", "@b.wav" }, "Stereo takes 0 to 50 %" },
        { { "--bite", "51", "@a.wav", "-o", "@b.wav" }, "Bite takes 0 to 50 %" },
        { { "--mix", "100.01", "@a.wav", "-o", "@b.wav" }, "Mix takes 0 to 100 %" },
        { { "--weight", "20.5", "@a.wav", "-o", "@b.wav" }, "Weight takes 0 to 20 dB" },
        { { "--sub-clean", "100", "@a.wav", "-o", "@b.wav" }, "Sub Clean takes 80, 120 or 160" },
        { { "--sub-clean", "3", "@a.wav", "-o", "@b.wav" }, "Sub Clean takes 80, 120 or 160" },
        { { "--sub-clean", "1.5", "@a.wav", "-o", "@b.wav" }, "Sub Clean takes 80, 120 or 160" },
        { { "--sub-clean", "2Hz", "@a.wav", "-o", "@b.wav" }, "Sub Clean takes 80, 120 or 160" }, // a step has no unit
        { { "@a.wav", "-o", "@b.wav", "--drive" }, "--drive needs a value" },
        { { "--drive", "1", "--drive=2", "@a.wav", "-o", "@b.wav" }, "--drive is given more than once" },
        { { "@a.wav", "-o", "@b.wav", "--output", "@c.wav" }, "--output is given more than once" },
        { { "--block-size", "0", "@a.wav", "-o", "@b.wav" }, "--block-size 0: takes a whole number" },
        { { "--block-size", "256.5", "@a.wav", "-o", "@b.wav" }, "--block-size 256.5" },
        { { "--block-size", "65537", "@a.wav", "-o", "@b.wav" }, "--block-size 65537" },
        { { "--jobs", "0", "@a.wav", "-o", "@b.wav" }, "--jobs 0: takes a whole number of files" },
        { { "--jobs", "1.5", "@a.wav", "-o", "@b.wav" }, "--jobs 1.5" },
        { { "--jobs=257", "@a.wav", "-o", "@b.wav" }, "--jobs 257" },
        { { "--float=yes", "@a.wav", "-o", "@b.wav" }, "--float takes no value" },
        { { "@a.wav", "-o", "@b.mp3" }, "name it *.wav or give a folder" },
        { { "@a.wav", "-o", "@a.wav" }, "would overwrite the input" },
        { { "@a.wav", "-o", "@." }, "would overwrite the input" }, // folder output: ./a.wav
        { { "@a.flac", "@b.wav", "-o", "@taken.wav" }, "several inputs render into a folder" },
        { { "@a.flac", "@sub/a.wav", "-o", "@out" }, "two inputs would render into the same file" },
        { { "@a.wav", "-o", "@b.wav", "--plot", "@p.jpg" }, "name it *.png" },
        { { "@a.wav", "@c.wav", "-o", "@out", "--plot", "@p.png" }, "--plot draws one render" },
        { { "@a.wav", "-o", "@b.wav", "--plot", "@a.wav.png", "--preset", "@b.wav" }, "would overwrite the preset file" },
        { { "@a.wav", "-o", "@b.wav", "--plot", "@b.wav" }, "name it *.png" },
        { { "@a.wav", "-o", "@b.wav", "--preset", "" }, "--preset needs a value" },
    };

    // EXPECT rather than ASSERT, so every case runs even after one fails, and SCOPED_TRACE labels
    // each failure with its joined command line.
    for (const auto& c : cases)
    {
        const auto args = arguments (c.arguments);
        SCOPED_TRACE (args.joinIntoString (" "));
        const auto parsed = parseRenderOptions (args);
        EXPECT_TRUE (parsed.error.contains (c.expected)) << "error was: " << parsed.error;
        // Every error must fit on a single line.
        EXPECT_FALSE (parsed.error.containsChar ('\n'));
    }
}

// Each value is parsed in two spellings: "--flag value" before the input, and "--flag=value" after
// it. Only the named control may be set; every other control must stay an empty optional.
TEST_F (RenderOptionsParsing, ControlValuesAreReadInTheirOwnUnits)
{
    struct Case
    {
        const char* flag;
        const char* text;
        RenderControls::Index control;
        // The expected value in the parameter's own units, or for Sub Clean the step number.
        float parameterValue;
    };

    // Units are optional and their letter case is ignored, so "12.5 db" with a space is read the
    // same way as "24dB".
    const Case cases[] = {
        { "--drive", "24", RenderControls::drive, 24.0f },
        { "--drive", "24dB", RenderControls::drive, 24.0f },
        { "--drive", "12.5 db", RenderControls::drive, 12.5f },
        { "--drive", "40", RenderControls::drive, 40.0f }, // the ends are inclusive
        { "--mix", "80%", RenderControls::mix, 80.0f },
        { "--mix", "0", RenderControls::mix, 0.0f },
        { "--stereo", "50", RenderControls::stereo, 50.0f },
        { "--bite", "12.25", RenderControls::bite, 12.25f },
        { "--weight", "20dB", RenderControls::weight, 20.0f },
        // Sub Clean in hertz becomes the parameter's step; the step itself is accepted too.
        { "--sub-clean", "80", RenderControls::subClean, 0.0f },
        { "--sub-clean", "120Hz", RenderControls::subClean, 1.0f },
        { "--sub-clean", "160", RenderControls::subClean, 2.0f },
        { "--sub-clean", "2", RenderControls::subClean, 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.flag) + " " + c.text);

        // toRawUTF8 points into a temporary String, which lives until the end of the full
        // expression; arguments() copies the text within that expression.
        for (const auto& form : { arguments ({ c.flag, c.text, "@in.wav", "-o", "@out.wav" }),
                                  arguments ({ "@in.wav", (juce::String (c.flag) + "=" + c.text).toRawUTF8(), "-o", "@out.wav" }) })
        {
            const auto parsed = parseRenderOptions (form);
            ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;

            for (int i = 0; i < RenderControls::count; ++i)
            {
                // An exact comparison: every expected value here, 12.25 and 12.5 included, is
                // exactly representable as a float.
                if (i == c.control)
                    EXPECT_EQ (parsed.options.controls[(size_t) i], c.parameterValue);
                else
                    EXPECT_FALSE (parsed.options.controls[(size_t) i].has_value());
            }
        }
    }
}

TEST_F (RenderOptionsParsing, OutputsAreFilesOrFolders)
{
    ASSERT_TRUE (folder.getChildFile ("existing").createDirectory().wasOk());

    {
        // Covers switches without values (--float, -q) and a single output given as a file name.
        const auto parsed = parseRenderOptions (arguments ({ "--float", "-q", "--block-size", "64", "@in.flac", "-o", "@out.WAV" }));
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_FALSE (parsed.options.outputIsFolder);
        // The upper-case extension is accepted as a WAV name and used exactly as given.
        EXPECT_EQ (parsed.options.outputFileFor (folder.getChildFile ("in.flac")), folder.getChildFile ("out.WAV"));
        EXPECT_EQ (parsed.options.sampleFormat, OutputSampleFormat::float32);
        EXPECT_EQ (parsed.options.blockSize, 64);
        EXPECT_TRUE (parsed.options.quiet);
        // "--jobs 0" is refused on the command line, so 0 can only appear as the default.
        EXPECT_EQ (parsed.options.jobs, 0); // one per core
        EXPECT_EQ (parseRenderOptions (arguments ({ "--jobs", "3", "@in.flac", "-o", "@out.wav" })).options.jobs, 3);
    }

    // Several inputs: a folder, created later if missing; each input keeps its name as .wav.
    {
        const auto parsed = parseRenderOptions (arguments ({ "@a.flac", "@b.aiff", "-o", "@renders" }));
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_TRUE (parsed.options.outputIsFolder);
        EXPECT_EQ (parsed.options.outputFileFor (folder.getChildFile ("b.aiff")), folder.getChildFile ("renders/b.wav"));
        // Without --float the output is 24-bit PCM, and without --block-size the block size is
        // 512.
        EXPECT_EQ (parsed.options.sampleFormat, OutputSampleFormat::pcm24);
        EXPECT_EQ (parsed.options.blockSize, 512);
    }

    // One input into an existing folder, or a path ending in a slash.
    for (const auto* target : { "@existing", "@new/" })
    {
        SCOPED_TRACE (target);
        // "@new/" does not exist, so only its trailing slash makes it a folder.
        const auto parsed = parseRenderOptions (arguments ({ "@take.ogg", "-o", target }));
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_TRUE (parsed.options.outputIsFolder);
        EXPECT_EQ (parsed.options.outputFileFor (folder.getChildFile ("take.ogg")).getFileName(), "take.wav");
    }

    // After "--" a name starting with a dash is an input.
    {
        // "-o" comes first here, so "--" ends the options and the dashed name that follows is read
        // as the only input.
        const auto parsed = parseRenderOptions (arguments ({ "-o", "@out.wav", "--", "-odd.wav" }));
        ASSERT_TRUE (parsed.error.isEmpty()) << parsed.error;
        EXPECT_EQ (parsed.options.inputs[0].getFileName(), "-odd.wav");
    }

    // Help needs nothing else.
    const auto help = parseRenderOptions (arguments ({ "--help" }));
    // "--help" alone, with no input or output, gives no error, unlike the empty command line in
    // the first test.
    EXPECT_TRUE (help.error.isEmpty());
    EXPECT_TRUE (help.options.showHelp);
}

// The option table must describe the parameters the processor actually publishes.
TEST (RenderControls, MatchThePublishedParameters)
{
    VrakProcessor processor ({});
    const auto& controls = RenderControls::all();
    std::vector<juce::String> publishedIds;

    // Only ranged parameters are collected; any other kind is left out of the comparison.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            publishedIds.push_back (ranged->getParameterID());

    // ASSERT, because the loop below indexes publishedIds by each control's position.
    ASSERT_EQ (publishedIds.size(), controls.size());

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& control = controls[i];
        SCOPED_TRACE (control.displayName);
        EXPECT_EQ (publishedIds[i], control.parameterId); // same order as the host sees them

        // getParameters()[i] is the same parameter as publishedIds[i] only when every parameter is
        // ranged; the assertion below catches any other case.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[(int) i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), control.displayName);
        // The flag is derived from the display name: "Sub Clean" gives "--sub-clean".
        EXPECT_EQ (juce::String ("--") + parameter->getName (100).toLowerCase().replaceCharacter (' ', '-'),
                   control.flag);

        const auto& range = parameter->getNormalisableRange();

        if (i == RenderControls::subClean)
        {
            // Steps 0, 1, 2 stand for 80, 120, 160 Hz; the default step 1 is 120 Hz.
            EXPECT_EQ (range.start, 0.0f);
            EXPECT_EQ (range.end, (float) RenderControls::subCleanHz.size() - 1.0f);
            // The default value, converted back from 0 to 1, gives step 1, and subCleanHz[1] must
            // equal control.defaultValue. So the table stores this default in hertz (120), not as
            // a step number.
            EXPECT_EQ (RenderControls::subCleanHz[(size_t) parameter->convertFrom0to1 (parameter->getDefaultValue())],
                       (int) control.defaultValue);
        }
        else
        {
            // Every other control shares its range, default and unit with the parameter exactly,
            // so the errors in the first test name the bounds the processor really uses.
            EXPECT_EQ (range.start, control.minimum);
            EXPECT_EQ (range.end, control.maximum);
            EXPECT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), control.defaultValue);
            EXPECT_EQ (parameter->getLabel(), control.unit);
        }
    }
}

// Every option reaches its own parameter, and options override a preset's values.
TEST (RenderControls, ApplyToTheirParametersOverAPreset)
{
    // The preset is the processor's saved state. The block ends so that source is destroyed before
    // the target processor is built.
    juce::MemoryBlock preset;
    {
        VrakProcessor source ({});
        *source.multiBandParameters.distortionInGain = 30.0f;
        *source.multiBandParameters.biteMix = 10.0f;
        source.getStateInformation (preset);
    }

    // Bite is left unset, so the preset's value of 10 should survive.
    RenderOptions options;
    options.controls[RenderControls::stereo] = 11.0f;
    options.controls[RenderControls::drive] = 22.0f;
    options.controls[RenderControls::mix] = 44.0f;
    // Step 2; crossoverHz below confirms that it means 160 Hz.
    options.controls[RenderControls::subClean] = 2.0f;
    options.controls[RenderControls::weight] = 6.0f;

    VrakProcessor processor ({});
    // applySettings returns error text, which is empty when it succeeds.
    ASSERT_TRUE (OfflineRender::applySettings (processor, &preset, options).isEmpty());

    const auto& m = processor.multiBandParameters;
    EXPECT_NEAR (m.stereoMix->get(), 11.0f, 1e-4f);
    EXPECT_NEAR (m.distortionInGain->get(), 22.0f, 1e-4f); // the option wins over the preset's 30
    EXPECT_NEAR (m.biteMix->get(), 10.0f, 1e-4f);          // not given: the preset's value
    EXPECT_NEAR (m.distortionMix->get(), 44.0f, 1e-4f);
    // EXPECT_EQ rather than EXPECT_NEAR, since a step parameter holds its exact index.
    EXPECT_EQ (m.multiBandFreq->get(), 2.0f);
    EXPECT_NEAR (processor.weightParameters.weightInGain->get(), 6.0f, 1e-4f);
    EXPECT_EQ (OfflineRender::crossoverHz (processor), 160.0f);

    // A block of bytes the processor refuses is reported, and changes nothing.
    const juce::MemoryBlock notAPreset ("RIFF....WAVEfmt ", 16);
    // A fresh processor whose Drive default is 0, so any change made by the refused block would
    // show.
    VrakProcessor untouched ({});
    // {} passes default RenderOptions with no controls set, so only the refused preset could
    // change anything.
    EXPECT_TRUE (OfflineRender::applySettings (untouched, &notAPreset, {}).contains ("not a VRAK preset"));
    EXPECT_EQ (untouched.multiBandParameters.distortionInGain->get(), 0.0f);
}
