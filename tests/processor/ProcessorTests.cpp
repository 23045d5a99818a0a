/*
 * Checks what the processor reports to a host (identity, buses, programs, editor) and which
 * channel layouts it accepts. It also follows the settings-update flag: raised at construction, on
 * parameter changes and on writes to the tree's state, and cleared by prepareToPlay, reset and the
 * next processBlock, which applies pending settings to the engine before processing. The last
 * tests show that an unprepared processor leaves audio untouched, and that a block longer than the
 * prepared size gives the same samples as the same input fed in prepared-size pieces.
 */
#include "processor/VrakAudioProcessor.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

// Host-facing constants: no tail, no MIDI, single precision, no latency, and one program named
// "Default Preset". The build macros pin the plugin's name, version and four-character codes.
TEST (Processor, IdentityAndHostAnswers)
{
    VrakAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Vrak");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default Preset");
    EXPECT_EQ (juce::String (JucePlugin_Name), "VRAK");
    EXPECT_EQ (juce::String (JucePlugin_Manufacturer), "Ossel Sound");
    EXPECT_EQ (juce::String (JucePlugin_VersionString), "1.0.0");
    EXPECT_EQ (JucePlugin_ManufacturerCode, 0x4d616e75); // 'Manu'
    EXPECT_EQ (JucePlugin_PluginCode, 0x546b706b);       // 'Tkpk'

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "In");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Out");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
}

TEST (Processor, ProgramsFollowThePresetNameWhateverTheIndex)
{
    VrakAudioProcessor processor;
    // There is only one program, yet a name set at index 3 becomes the preset name, and every
    // index reads it back.
    processor.changeProgramName (3, "Crunch");
    EXPECT_EQ (processor.getProgramName (5), "Crunch");
    EXPECT_EQ (processor.getProgramName (0), "Crunch");
    EXPECT_EQ (processor.presetName.toString(), "Crunch");

    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getProgramName (0), "Crunch");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (Processor, EditorlessBaseHasNoEditor)
{
    VrakProcessor processor ({});
    EXPECT_FALSE (processor.hasEditor());
    // createEditor returns nullptr rather than building an editor.
    EXPECT_EQ (processor.createEditor(), nullptr);
}

TEST (Processor, AcceptsOnlyStereoInAndStereoOut)
{
    VrakProcessor processor ({});
    using Set = juce::AudioChannelSet;

    struct Case
    {
        const char* name;
        juce::Array<Set> in, out;
        bool accepted;
    };
    // Only one stereo input bus with one stereo output bus is accepted. Each rejected row changes
    // one thing: the channel count, a disabled or missing bus, an extra bus, or a surround set.
    const Case cases[] = {
        { "stereo/stereo", { Set::stereo() }, { Set::stereo() }, true },
        { "mono/mono", { Set::mono() }, { Set::mono() }, false },
        { "stereo/mono", { Set::stereo() }, { Set::mono() }, false },
        { "mono/stereo", { Set::mono() }, { Set::stereo() }, false },
        { "disabled input", { Set::disabled() }, { Set::stereo() }, false },
        { "no input bus", {}, { Set::stereo() }, false },
        { "extra output bus", { Set::stereo() }, { Set::stereo(), Set::stereo() }, false },
        { "5.1", { Set::create5point1() }, { Set::create5point1() }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.in;
        layout.outputBuses = c.out;
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted);
    }
}

TEST (Processor, FlagLifeCycle)
{
    VrakProcessor processor ({});
    EXPECT_TRUE (processor.isUpdatePending()) << "raised at construction";

    // The rate and block size are set on the processor before prepareToPlay is called.
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_FALSE (processor.isUpdatePending()) << "prepareToPlay ends with the settings update";

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.isUpdatePending());

    // A change while no audio runs raises the flag; the next block applies it before processing.
    PreparedProcessor::set (*processor.multiBandParameters.multiBandFreq, 2.0f);
    EXPECT_TRUE (processor.isUpdatePending());
    EXPECT_EQ (processor.engine.getSubCleanStep(), 1);

    processor.processBlock (buffer, midi);
    EXPECT_FALSE (processor.isUpdatePending());
    EXPECT_EQ (processor.engine.getSubCleanStep(), 2);
    // Step 2 gives a 160 Hz crossover; ResetReappliesSettings shows that step 0 gives 80 Hz.
    EXPECT_FLOAT_EQ (processor.engine.getCrossoverFrequency(), 160.0f);

    // The parameter tree writing a value into its state raises the flag as well.
    processor.parameters.state.getChild (0).setProperty ("value", 0.5f, nullptr);
    EXPECT_TRUE (processor.isUpdatePending());
}

TEST (Processor, ResetReappliesSettings)
{
    PreparedProcessor fixture;
    PreparedProcessor::set (*fixture.processor->multiBandParameters.multiBandFreq, 0.0f);
    // reset() applies the pending Sub Clean 0 at once, without waiting for a block, so the
    // crossover is already 80 Hz.
    fixture.processor->reset();
    EXPECT_FALSE (fixture.processor->isUpdatePending());
    EXPECT_FLOAT_EQ (fixture.processor->engine.getCrossoverFrequency(), 80.0f);
}

TEST (Processor, UnpreparedProcessorLeavesTheBufferAlone)
{
    VrakProcessor processor ({});
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    juce::MidiBuffer midi;
    // No prepareToPlay has run, so the 0.5 must stay and the silent channel must stay silent.
    processor.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 0), 0.0f);
}

TEST (Processor, LongerBlocksThanPreparedAreProcessedInSlices)
{
    // The engine is deterministic with the default settings (Bite at 0 % blends none of the
    // randomly jittered copy in), so one long block must give exactly what the same samples give
    // in prepared-size blocks.
    PreparedProcessor sliced (48000.0, 64);
    // Both fixtures are prepared for 64-sample blocks; the 1000-sample input is 15 full pieces of
    // 64 plus a 40-sample tail, and the long block must match those pieces bit for bit.
    PreparedProcessor reference (48000.0, 64);

    juce::Random random (7);
    juce::AudioBuffer<float> input (2, 1000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

    juce::AudioBuffer<float> longBlock (input);
    sliced.process (longBlock);

    juce::AudioBuffer<float> pieces (input);
    for (int start = 0; start < pieces.getNumSamples(); start += 64)
    {
        const auto n = juce::jmin (64, pieces.getNumSamples() - start);
        // This buffer refers to the channel memory of pieces from start onward, so processing each
        // piece writes into pieces in place.
        juce::AudioBuffer<float> piece (pieces.getArrayOfWritePointers(), 2, start, n);
        reference.process (piece);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (longBlock.getSample (ch, i), pieces.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
