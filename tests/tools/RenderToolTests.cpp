// Runs the built vrak-render program on generated files and compares its output with the
// processor run in-process on the same samples.

#include "DemoClip.h"
#include "processor/VrakProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace juce
{
    // Readable failure messages for lists of lines and file names.
    inline void PrintTo (const StringArray& texts, std::ostream* os) { *os << "{ \"" << texts.joinIntoString ("\", \"").toStdString() << "\" }"; }
}

namespace
{
    struct ToolRun
    {
        int exitCode = -1;
        juce::String output; // standard output and standard error together
    };

    ToolRun runRenderer (const juce::StringArray& arguments)
    {
        juce::StringArray command { VRAK_RENDER_PATH };
        command.addArray (arguments);

        juce::ChildProcess process;
        ToolRun run;

        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return run;

        // Reading ends when the program closes its output; then wait for its exit as long as it
        // takes on a busy machine (CTest's time limit bounds the test).
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (-1);
        // Under Wine the pipe can deliver the last bytes after the program is seen to have ended,
        // which ends the first read early; whatever arrived since is read here.
        run.output += process.readAllProcessOutput();
        run.exitCode = (int) process.getExitCode();
        return run;
    }

    // Writes `audio` in the format the file's extension names.
    void writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bits)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        auto* format = formats.findFormatForFileExtension (file.getFileExtension());
        ASSERT_NE (format, nullptr) << file.getFileExtension();

        auto stream = file.createOutputStream();
        ASSERT_NE (stream, nullptr);
        const auto quality = format->getQualityOptions().isEmpty() ? 0 : format->getQualityOptions().size() - 1;
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (
            stream.get(), rate, (unsigned int) audio.getNumChannels(), bits, {}, quality));
        ASSERT_NE (writer, nullptr);
        stream.release();
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
    }

    struct Decoded
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
        unsigned int bitsPerSample = 0;
        bool floatingPoint = false;
    };

    Decoded readAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
        Decoded decoded;

        if (reader == nullptr)
            return decoded;

        decoded.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&decoded.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        decoded.sampleRate = reader->sampleRate;
        decoded.bitsPerSample = reader->bitsPerSample;
        decoded.floatingPoint = reader->usesFloatingPointData;
        return decoded;
    }

    // A test signal with content on both sides of every crossover: 55 Hz, 440 Hz and noise
    // (fixed seed), different on the two channels.
    juce::AudioBuffer<float> testSignal (int channels, double rate, double seconds)
    {
        juce::AudioBuffer<float> audio (channels, (int) (seconds * rate));
        juce::Random random (1234);

        for (int channel = 0; channel < channels; ++channel)
        {
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto t = i / rate;
                audio.setSample (channel, i, (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 55.0 * t) + 0.2 * std::sin (juce::MathConstants<double>::twoPi * (440.0 + 110.0 * channel) * t)) + 0.05f * (random.nextFloat() * 2.0f - 1.0f));
            }
        }

        return audio;
    }

    // The processor run in-process: mono spread to both channels, the settings applied through
    // the pointer structs, prepared, reset, then processed block by block.
    juce::AudioBuffer<float> renderInProcess (const juce::AudioBuffer<float>& input, double rate, int blockSize,
                                              const std::function<void (VrakProcessor&)>& configure)
    {
        VrakProcessor processor ({});
        configure (processor);
        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
        processor.reset();

        juce::AudioBuffer<float> audio (2, input.getNumSamples());
        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), 0, input.getNumSamples());

        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            const auto n = juce::jmin (blockSize, audio.getNumSamples() - start);
            float* channels[] = { audio.getWritePointer (0, start), audio.getWritePointer (1, start) };
            juce::AudioBuffer<float> block (channels, 2, n);
            processor.processBlock (block, midi);
        }

        return audio;
    }

    float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        float largest = 0.0f;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < a.getNumSamples(); ++i)
                largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

        return largest;
    }

    juce::AudioBuffer<float> swapChannels (const juce::AudioBuffer<float>& audio)
    {
        juce::AudioBuffer<float> swapped (2, audio.getNumSamples());
        swapped.copyFrom (0, 0, audio, 1, 0, audio.getNumSamples());
        swapped.copyFrom (1, 0, audio, 0, 0, audio.getNumSamples());
        return swapped;
    }

    struct RenderTool : ::testing::Test
    {
        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("vrak-render-test", "", false);

        void SetUp() override { ASSERT_TRUE (folder.createDirectory().wasOk()); }
        void TearDown() override { folder.deleteRecursively(); }

        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

        // Every file in the folder and below it, hidden ones included.
        juce::StringArray contents (const juce::File& where) const
        {
            juce::StringArray names;
            for (const auto& entry : juce::RangedDirectoryIterator (where, true, "*", juce::File::findFilesAndDirectories))
                names.add (entry.getFile().getRelativePathFrom (folder).replaceCharacter ('\\', '/')); // '/' on every platform
            names.sort (false);
            return names;
        }
    };
}

// Bite stays at 0 in these renders: its delayed copy is jittered by a randomly seeded generator,
// so only with Bite at 0 (output exactly dry) or a seed given do two runs give the same samples.
TEST_F (RenderTool, RenderMatchesTheProcessorRunInProcess)
{
    struct Case
    {
        const char* inputName;
        int channels;
        double rate;
        int bits;
        int blockSize;
        std::initializer_list<const char*> options;
        std::function<void (VrakProcessor&)> configure;
        bool monoStaysMono; // no widening: a mono input comes out with equal channels
    };

    // Every case moves Sub Clean as well, which changes the output even while a stage is
    // still transparent, so a lost option shows.
    using P = VrakProcessor;
    const Case cases[] = {
        { "mono.wav", 1, 44100.0, 24, 512, { "--drive", "12", "--sub-clean", "80" }, [] (P& p) { *p.multiBandParameters.distortionInGain = 12.0f; *p.multiBandParameters.multiBandFreq = 0.0f; }, true },
        { "stereo.flac", 2, 48000.0, 24, 300, { "--drive", "30dB", "--mix", "50", "--weight", "10", "--stereo", "20", "--sub-clean", "160Hz", "--block-size", "300" }, [] (P& p) { *p.multiBandParameters.distortionInGain = 30.0f; *p.multiBandParameters.distortionMix = 50.0f;
                      *p.weightParameters.weightInGain = 10.0f; *p.multiBandParameters.stereoMix = 20.0f;
                      *p.multiBandParameters.multiBandFreq = 2.0f; }, false },
        { "stereo.aiff", 2, 96000.0, 16, 64, { "--mix", "75", "--sub-clean", "0", "--block-size", "64" }, [] (P& p) { *p.multiBandParameters.distortionMix = 75.0f; *p.multiBandParameters.multiBandFreq = 0.0f; }, false },
        { "mono.ogg", 1, 22050.0, 16, 1000, { "--drive=40", "--stereo=50", "--sub-clean=160", "--block-size=1000" }, [] (P& p) { *p.multiBandParameters.distortionInGain = 40.0f; *p.multiBandParameters.stereoMix = 50.0f;
                      *p.multiBandParameters.multiBandFreq = 2.0f; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.inputName);
        const auto input = file (c.inputName);
        const auto output = file (juce::String (c.inputName) + ".out.wav");
        writeAudio (input, testSignal (c.channels, c.rate, 1.5), c.rate, c.bits);

        juce::StringArray arguments;
        for (const auto* option : c.options)
            arguments.add (option);
        arguments.addArray ({ "--float", input.getFullPathName(), "-o", output.getFullPathName() });

        const auto run = runRenderer (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.isEmpty()) << "not a terminal, so nothing to say: " << run.output;

        // "The same samples": the input as the format's decoder delivers it.
        const auto source = readAudio (input);
        const auto rendered = readAudio (output);
        ASSERT_EQ (rendered.audio.getNumChannels(), 2);
        ASSERT_EQ (rendered.audio.getNumSamples(), source.audio.getNumSamples());
        EXPECT_EQ (rendered.sampleRate, c.rate);
        EXPECT_TRUE (rendered.floatingPoint);
        EXPECT_EQ (rendered.bitsPerSample, 32u);

        const auto expected = renderInProcess (source.audio, c.rate, c.blockSize, c.configure);
        EXPECT_LE (largestDifference (rendered.audio, expected), 1.0e-7f);

        const auto defaults = renderInProcess (source.audio, c.rate, c.blockSize, [] (P&) {});
        EXPECT_GT (largestDifference (expected, defaults), 1.0e-4f) << "the options did not reach the processor";

        if (c.channels == 1 && c.monoStaysMono)
        {
            EXPECT_EQ (largestDifference (rendered.audio, swapChannels (rendered.audio)), 0.0f);
        }
    }
}

TEST_F (RenderTool, PresetFileIsAppliedAndOptionsOverrideIt)
{
    const auto input = file ("clip.wav");
    writeAudio (input, testSignal (2, 48000.0, 1.0), 48000.0, 24);

    const auto preset = file ("Crunch.VrakPreset");
    {
        VrakProcessor source ({});
        *source.multiBandParameters.distortionInGain = 25.0f;
        *source.multiBandParameters.multiBandFreq = 2.0f;
        *source.multiBandParameters.distortionMix = 90.0f;
        juce::MemoryBlock state;
        source.getStateInformation (state);
        ASSERT_TRUE (preset.replaceWithData (state.getData(), state.getSize()));
    }

    const auto output = file ("out.wav");
    const auto run = runRenderer ({ "--preset", preset.getFullPathName(), "--mix", "60", "--float",
                                    input.getFullPathName(), "-o", output.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto source = readAudio (input);
    const auto expected = renderInProcess (source.audio, 48000.0, 512, [] (VrakProcessor& p) {
        *p.multiBandParameters.distortionInGain = 25.0f;
        *p.multiBandParameters.multiBandFreq = 2.0f;
        *p.multiBandParameters.distortionMix = 60.0f;
    });
    EXPECT_LE (largestDifference (readAudio (output).audio, expected), 1.0e-7f);
}

// With a seed, a render with Bite up repeats exactly and matches the processor seeded the same
// way in-process; another seed draws another jitter.
TEST_F (RenderTool, BiteUpRendersRepeatWithTheSameSeed)
{
    const auto input = file ("clip.wav");
    writeAudio (input, testSignal (2, 48000.0, 1.0), 48000.0, 24);

    const auto render = [&] (const char* seed, const char* name) {
        const auto output = file (name);
        const auto run = runRenderer ({ "--bite", "40", "--drive", "12", "--seed", seed, "--float",
                                        input.getFullPathName(), "-o", output.getFullPathName() });
        EXPECT_EQ (run.exitCode, 0) << run.output;
        return readAudio (output).audio;
    };

    const auto first = render ("5", "first.wav");
    const auto second = render ("5", "second.wav");
    const auto otherSeed = render ("6", "other.wav");
    ASSERT_EQ (first.getNumSamples(), 48000);
    ASSERT_EQ (second.getNumSamples(), 48000);
    ASSERT_EQ (otherSeed.getNumSamples(), 48000);

    EXPECT_EQ (largestDifference (first, second), 0.0f);
    EXPECT_GT (largestDifference (first, otherSeed), 1.0e-3f) << "the seed reaches the jitter";

    const auto expected = renderInProcess (readAudio (input).audio, 48000.0, 512, [] (VrakProcessor& p) {
        *p.multiBandParameters.biteMix = 40.0f;
        *p.multiBandParameters.distortionInGain = 12.0f;
        p.setBiteSeed (5);
    });
    EXPECT_LE (largestDifference (first, expected), 1.0e-7f);
}

TEST_F (RenderTool, BatchRendersEachInputIntoTheFolderAtItsOwnRate)
{
    writeAudio (file ("a.wav"), testSignal (1, 44100.0, 0.5), 44100.0, 16);
    writeAudio (file ("b.flac"), testSignal (2, 48000.0, 0.7), 48000.0, 24);

    const auto run = runRenderer ({ "--drive", "6", file ("a.wav").getFullPathName(), file ("b.flac").getFullPathName(),
                                    "-o", file ("renders").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (contents (file ("renders")), juce::StringArray ({ "renders/a.wav", "renders/b.wav" }));

    const auto a = readAudio (file ("renders/a.wav"));
    const auto b = readAudio (file ("renders/b.wav"));
    EXPECT_EQ (a.sampleRate, 44100.0);
    EXPECT_EQ (a.audio.getNumSamples(), 22050);
    EXPECT_EQ (a.bitsPerSample, 24u);
    EXPECT_FALSE (a.floatingPoint);
    EXPECT_EQ (b.sampleRate, 48000.0);
    EXPECT_EQ (b.audio.getNumSamples(), 33600);
    EXPECT_EQ (b.audio.getNumChannels(), 2);
}

// Several files render at the same time, each on a worker of its own; every file must come out
// byte for byte as from a render of one file after the other. (Bite stays at 0: see above.)
TEST_F (RenderTool, ParallelBatchWritesTheSameBytesAsOneFileAtATime)
{
    juce::StringArray inputs;

    for (int n = 0; n < 8; ++n)
    {
        const auto rate = n % 3 == 0 ? 44100.0 : 48000.0;
        const auto input = file ("take" + juce::String (n) + (n % 2 == 0 ? ".wav" : ".flac"));
        writeAudio (input, testSignal (1 + n % 2, rate, 0.2 + 0.05 * n), rate, 24);
        inputs.add (input.getFullPathName());
    }

    const juce::StringArray settings { "--drive", "20", "--stereo", "30", "--weight", "8", "--mix", "70", "--sub-clean", "80" };

    for (const auto* jobs : { "1", "4" })
    {
        juce::StringArray arguments (settings);
        arguments.addArray ({ "--jobs", jobs });
        arguments.addArray (inputs);
        arguments.addArray ({ "-o", file (juce::String ("jobs") + jobs).getFullPathName() });
        const auto run = runRenderer (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.output;
    }

    for (const auto& input : inputs)
    {
        const auto name = juce::File (input).getFileNameWithoutExtension() + ".wav";
        SCOPED_TRACE (name);
        juce::MemoryBlock oneAtATime, parallel;
        ASSERT_TRUE (file ("jobs1/" + name).loadFileAsData (oneAtATime));
        ASSERT_TRUE (file ("jobs4/" + name).loadFileAsData (parallel));
        EXPECT_GT (oneAtATime.getSize(), (size_t) 1000);
        EXPECT_TRUE (oneAtATime == parallel);
    }
}

TEST_F (RenderTool, FailedRendersLeaveNothingBehind)
{
    writeAudio (file ("good.wav"), testSignal (2, 48000.0, 0.5), 48000.0, 24);
    ASSERT_TRUE (file ("text.wav").replaceWithText ("this is not audio"));
    ASSERT_TRUE (file ("huge.VrakPreset").replaceWithData (juce::MemoryBlock ((size_t) (1 << 20) + 1, true).getData(), (1 << 20) + 1));
    ASSERT_TRUE (file ("junk.VrakPreset").replaceWithText ("<VRAK/>"));
    {
        // A saved state whose Drive reads "nan", as a damaged project or preset file may.
        VrakProcessor source ({});
        juce::MemoryBlock state;
        source.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        xml->getChildByName ("state")->getChildByAttribute ("id", "distortionInGain")->setAttribute ("value", "nan");
        juce::MemoryBlock damaged;
        juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
        ASSERT_TRUE (file ("damaged.VrakPreset").replaceWithData (damaged.getData(), damaged.getSize()));
    }
    {
        juce::AudioBuffer<float> nothing (2, 0);
        writeAudio (file ("empty.wav"), nothing, 48000.0, 24);
        writeAudio (file ("slow.wav"), testSignal (2, 4000.0, 0.5), 4000.0, 16);
    }
    {
        juce::AudioBuffer<float> surround (6, 1000);
        surround.clear();
        writeAudio (file ("surround.wav"), surround, 48000.0, 16);
    }

    const auto good = file ("good.wav").getFullPathName();
    const auto out = file ("out").getFullPathName();

    struct Case
    {
        const char* why;
        juce::StringArray arguments;
        const char* expected;
    };

    const Case cases[] = {
        { "out-of-range value", { "--drive", "99", good, "-o", out + "/x.wav" }, "out of range" },
        { "unknown option", { "--gain", "3", good, "-o", out + "/x.wav" }, "unknown option --gain" },
        { "missing input", { file ("missing.wav").getFullPathName(), "-o", out + "/x.wav" }, "no such file" },
        { "unknown format", { file ("text.wav").getFullPathName(), "-o", out + "/x.wav" }, "not a readable WAV, AIFF, FLAC or Ogg Vorbis file" },
        { "too many channels", { file ("surround.wav").getFullPathName(), "-o", out + "/x.wav" }, "has 6 channels" },
        { "input is a folder", { folder.getFullPathName(), "-o", out + "/x.wav" }, "is a folder" },
        { "overwrites the input", { good, "-o", good }, "would overwrite the input" },
        { "preset too large", { "--preset", file ("huge.VrakPreset").getFullPathName(), good, "-o", out + "/x.wav" }, "too large for a preset file" },
        { "not a preset", { "--preset", file ("junk.VrakPreset").getFullPathName(), good, "-o", out + "/x.wav" }, "not a VRAK preset" },
        { "damaged preset", { "--preset", file ("damaged.VrakPreset").getFullPathName(), good, "-o", out + "/x.wav" }, "damaged.VrakPreset: damaged" },
        { "input of zero length", { file ("empty.wav").getFullPathName(), "-o", out + "/x.wav" }, "empty.wav: holds no samples" },
        { "unsupported sample rate", { file ("slow.wav").getFullPathName(), "-o", out + "/x.wav" }, "slow.wav: unsupported sample rate 4000 Hz" },
#if JUCE_LINUX
        // Not even root can create files there.
        { "output it cannot write", { good, "-o", "/proc/vrak-render-test.wav" }, "/proc/vrak-render-test.wav: cannot write in this folder" },
#endif
        { "missing preset", { "--preset", file ("none.VrakPreset").getFullPathName(), good, "-o", out + "/x.wav" }, "no such preset file" },
        { "output folder missing", { good, "-o", out + "/deeper/x.wav" }, "the folder does not exist" },
        // Batch: every input is checked before anything is written, and the folder made for the
        // run is removed again.
        { "second input bad", { good, file ("text.wav").getFullPathName(), "-o", out }, "not a readable" },
    };

    const auto before = contents (folder);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        const bool batch = juce::String (c.why).startsWith ("second");

        // The single-file cases write into an existing folder; the batch case names a new one.
        file ("out").deleteRecursively();
        if (! batch)
        {
            ASSERT_TRUE (file ("out").createDirectory().wasOk());
        }

        const auto run = runRenderer (c.arguments);
        EXPECT_NE (run.exitCode, 0);
        EXPECT_TRUE (run.output.startsWith ("vrak-render: error: ")) << run.output;
        EXPECT_TRUE (run.output.contains (c.expected)) << run.output;
        EXPECT_EQ (run.output.trimEnd().indexOfChar ('\n'), -1) << "one line: " << run.output;

        if (batch)
        {
            EXPECT_FALSE (file ("out").exists());
        }
        else
        {
            EXPECT_TRUE (contents (file ("out")).isEmpty());
        }

        file ("out").deleteRecursively();
        EXPECT_EQ (contents (folder), before);
    }
}

TEST_F (RenderTool, PlotIsAPngOfTheRender)
{
    ASSERT_TRUE (DemoClip::writeWav (file ("clip.wav"), 44100.0).isEmpty());

    const auto run = runRenderer ({ "--sub-clean", "80", file ("clip.wav").getFullPathName(), "-o",
                                    file ("out.wav").getFullPathName(), "--plot", file ("plot.png").getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto image = juce::ImageFileFormat::loadFrom (file ("plot.png"));
    ASSERT_TRUE (image.isValid());
    EXPECT_GT (image.getWidth(), 1000);
    EXPECT_GT (image.getHeight(), 600);
    EXPECT_EQ (contents (folder), juce::StringArray ({ "clip.wav", "out.wav", "plot.png" }));
}

TEST (DemoClip, IsDeterministicStereoAndNotClipping)
{
    const auto first = DemoClip::generate (48000.0);
    const auto second = DemoClip::generate (48000.0);

    ASSERT_EQ (first.getNumChannels(), 2);
    EXPECT_NEAR (first.getNumSamples() / 48000.0, 7.6, 0.1);
    EXPECT_EQ (largestDifference (first, second), 0.0f);

    const auto peak = first.getMagnitude (0, first.getNumSamples());
    EXPECT_GT (peak, 0.3f);
    EXPECT_LT (peak, 1.0f);

    // Left and right are different takes.
    EXPECT_GT (largestDifference (first, swapChannels (first)), 0.01f);
}

TEST_F (RenderTool, DemoClipRepeatedIsTheClipOverAndOver)
{
    ASSERT_TRUE (DemoClip::writeWav (file ("once.wav"), 8000.0).isEmpty());
    ASSERT_TRUE (DemoClip::writeWav (file ("thrice.wav"), 8000.0, 3).isEmpty());

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> once (formats.createReaderFor (file ("once.wav")));
    std::unique_ptr<juce::AudioFormatReader> thrice (formats.createReaderFor (file ("thrice.wav")));
    ASSERT_NE (once, nullptr);
    ASSERT_NE (thrice, nullptr);

    const auto length = (int) once->lengthInSamples;
    ASSERT_EQ (thrice->lengthInSamples, 3 * once->lengthInSamples);

    juce::AudioBuffer<float> clip (2, length), part (2, length);
    once->read (&clip, 0, length, 0, true, true);

    for (int repeat = 0; repeat < 3; ++repeat)
    {
        thrice->read (&part, 0, length, (juce::int64) repeat * length, true, true);
        EXPECT_EQ (largestDifference (clip, part), 0.0f) << "repeat " << repeat;
    }
}

// Each file of a batch is independent: one that fails while rendering (here its output name is
// taken by a folder, so the finished render cannot be put in place) is reported, leaves nothing
// of its own, and the others are rendered all the same and listed. The run still ends with a
// failure. With one worker the failing file comes before the last; with three all run at once.
TEST_F (RenderTool, AFailedFileOfABatchLeavesNothingAndTheOthersAreWritten)
{
    juce::StringArray inputs;

    for (const auto* name : { "a", "b", "c" })
    {
        writeAudio (file (juce::String (name) + ".wav"), testSignal (2, 48000.0, 0.3), 48000.0, 24);
        inputs.add (file (juce::String (name) + ".wav").getFullPathName());
    }

    for (const auto* jobs : { "1", "3" })
    {
        SCOPED_TRACE (juce::String ("--jobs ") + jobs);

        const auto renders = file (juce::String ("renders") + jobs);
        ASSERT_TRUE (renders.getChildFile ("b.wav").createDirectory().wasOk());
        ASSERT_TRUE (renders.getChildFile ("b.wav/keep.txt").replaceWithText ("not a render"));

        juce::StringArray arguments { "--jobs", jobs };
        arguments.addArray (inputs);
        arguments.addArray ({ "-o", renders.getFullPathName() });
        const auto run = runRenderer (arguments);

        EXPECT_EQ (run.exitCode, 2) << run.output;
        const auto pathOf = [&renders] (const char* name) { return renders.getChildFile (name).getFullPathName(); };
        juce::StringArray expectedLines;
        expectedLines.add ("vrak-render: error: " + pathOf ("b.wav") + ": cannot replace the file");
        expectedLines.add ("vrak-render: written: " + pathOf ("a.wav"));
        expectedLines.add ("vrak-render: written: " + pathOf ("c.wav"));
        expectedLines.add ("vrak-render: 2 of 3 files written");
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trimEnd()), expectedLines);

        // Nothing beside the failure: no temporary file, the folder in the way untouched.
        juce::StringArray expectedContents;
        for (const auto* name : { "a.wav", "b.wav", "b.wav/keep.txt", "c.wav" })
            expectedContents.add (renders.getFileName() + "/" + name);
        EXPECT_EQ (contents (renders), expectedContents);

        for (const auto* written : { "a.wav", "c.wav" })
            EXPECT_EQ (readAudio (renders.getChildFile (written)).audio.getNumSamples(), 14400) << written;
    }
}

// The plot is written before the WAV replaces anything, so a plot that cannot be written fails
// the render without a WAV left behind, and an earlier render at the same path stays as it was.
TEST_F (RenderTool, APlotThatCannotBeWrittenLeavesNoWav)
{
    writeAudio (file ("clip.wav"), testSignal (2, 48000.0, 0.3), 48000.0, 24);
    ASSERT_TRUE (file ("out.wav").replaceWithText ("an earlier render"));
    ASSERT_TRUE (file ("plot.png").createDirectory().wasOk());
    ASSERT_TRUE (file ("plot.png/keep.txt").replaceWithText ("a folder in the plot's way"));
    const auto before = contents (folder);

    const auto run = runRenderer ({ file ("clip.wav").getFullPathName(), "-o", file ("out.wav").getFullPathName(),
                                    "--plot", file ("plot.png").getFullPathName() });

    EXPECT_EQ (run.exitCode, 2) << run.output;
    EXPECT_EQ (run.output.trimEnd(), "vrak-render: error: " + file ("plot.png").getFullPathName() + ": cannot replace the file");
    EXPECT_EQ (file ("out.wav").loadFileAsString(), juce::String ("an earlier render"));
    EXPECT_EQ (contents (folder), before);
}
