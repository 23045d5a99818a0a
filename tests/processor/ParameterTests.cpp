/*
 * Checks the parameter set the processor builds. A table gives each float's name, range, default,
 * label, host visibility and flags. Other tests cover the internal choice lists, which controls
 * the host sees and in which groups, value-to-text and text-to-value conversion, the Sub Clean
 * snapping and the frequency skew. The last test pushes NaN and infinities through every way a
 * value reaches a published control, then compares the value, the tree's raw copy, the saved state
 * and the processed audio against an identically configured second processor. Two helpers serve
 * the lookups: one finds a float by id across both parameter structs, the other tells whether the
 * host's list holds a parameter.
 */
#include "processor/VrakProcessor.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

namespace
{

    // One row of expected values; published says whether the parameter should appear in the
    // host-facing list that getParameters() returns.
    struct FloatCase
    {
        const char* id;
        const char* name;
        // Range ends and default are in the parameter's own units, not the normalised 0..1 form.
        float start, end, defaultValue;
        // Unit text that getLabel() must return; it is empty for the unitless Sub Clean step.
        const char* label;
        bool published;
    };

    // The ten float parameters, as the host and the settings update see them.
    // A table reads best in aligned columns.
    // clang-format off
    const FloatCase floatCases[] = {
        { "stereoMix",          "Stereo",        0.0f,    50.0f,    0.0f,     "%",  true },
        { "distortionInGain",   "Drive",         0.0f,    40.0f,    0.0f,     "dB", true },
        { "distortionLowpass",  "Post Low-pass", 0.0f,    22000.0f, 22000.0f, "Hz", false },
        { "distortionHighpass", "Pre High-pass", 0.0f,    22000.0f, 0.0f,     "Hz", false },
        { "biteMix",            "Bite",          0.0f,    50.0f,    0.0f,     "%",  true },
        { "distortionCompGain", "Compensat.",    -40.0f,  40.0f,    0.0f,     "dB", false },
        { "distortionMix",      "Mix",           0.0f,    100.0f,   100.0f,   "%",  true },
        { "multiBandFreq",      "Sub Clean",     0.0f,    2.0f,     1.0f,     "",   true },
        { "weightInGain",       "Weight",        0.0f,    20.0f,    0.0f,     "dB", true },
        { "weightLowpass",      "Post Low-pass", 20.0f,   22000.0f, 22000.0f, "Hz", false },
        { "weightHighpass",     "Pre High-pass", 20.0f,   22000.0f, 20.0f,    "Hz", false },
        { "weightCompGain",     "Compensat.",    -40.0f,  40.0f,    0.0f,     "dB", false },
        { "weightMix",          "Weight Mix",    0.0f,    50.0f,    0.0f,     "%",  false },
    };
    // clang-format on

    juce::AudioParameterFloat* floatById (VrakProcessor& p, const juce::String& id)
    {
        auto& m = p.multiBandParameters;
        auto& w = p.weightParameters;
        // Searches both parameter structs in one pass, so any id in the table resolves whichever
        // group holds it.
        for (auto* candidate : { m.stereoMix, m.distortionInGain, m.distortionLowpass, m.distortionHighpass,
                                 m.biteMix, m.distortionCompGain, m.distortionMix, m.multiBandFreq,
                                 w.weightInGain, w.weightLowpass, w.weightHighpass, w.weightCompGain, w.weightMix })
            if (candidate->getParameterID() == id)
                return candidate;
        // An id matching none of them gives nullptr, which the caller's ASSERT_NE turns into a
        // failure before anything is dereferenced.
        return nullptr;
    }

    bool isPublished (VrakProcessor& p, const juce::AudioProcessorParameter* parameter)
    {
        // Published means present in the host-facing list. The const_cast only adapts the pointer
        // type for the array's contains(); nothing is written through it.
        return p.getParameters().contains (const_cast<juce::AudioProcessorParameter*> (parameter));
    }
}

// SCOPED_TRACE tags each failure with the row's id, so a wrong row is named even though all rows
// run in one loop.
TEST (Parameters, FloatRangesDefaultsLabelsAndVisibility)
{
    VrakProcessor processor ({});

    for (const auto& c : floatCases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = floatById (processor, c.id);
        ASSERT_NE (parameter, nullptr);
        // getName(100) allows up to 100 characters, so the full name is compared rather than a
        // shortened one.
        EXPECT_EQ (parameter->getName (100), juce::String (c.name));
        EXPECT_FLOAT_EQ (parameter->range.start, c.start);
        EXPECT_FLOAT_EQ (parameter->range.end, c.end);
        // Straight after construction nothing has set a value, so get() reads the default.
        EXPECT_FLOAT_EQ (parameter->get(), c.defaultValue);
        EXPECT_EQ (parameter->getLabel(), juce::String (c.label));
        // Unpublished floats still exist and are checked like the others; only their host
        // visibility differs.
        EXPECT_EQ (isPublished (processor, parameter), c.published);
        EXPECT_TRUE (parameter->isAutomatable());
        // Every float reports itself continuous, Sub Clean included, even though its value snaps
        // (see SubCleanSnapsToThreeSteps).
        EXPECT_FALSE (parameter->isDiscrete());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getVersionHint(), 1);
    }
}

// Both oversampler choices share one six-entry list and start at index 1 ("4X"). The two
// waveshaper lists differ in their first entry, and none of the four choices reaches the host's
// list.
TEST (Parameters, ChoiceListsAndDefaultsAreInternal)
{
    VrakProcessor processor ({});
    const juce::StringArray oversampling { "2X", "4X", "8X", "2X compensated", "4X compensated", "8X compensated" };

    struct ChoiceCase
    {
        juce::AudioParameterChoice* parameter;
        juce::StringArray choices;
        int defaultIndex;
    };
    const ChoiceCase cases[] = {
        { processor.multiBandParameters.distortionType, { "std::tanh", "Approx. tanh" }, 0 },
        { processor.multiBandParameters.distortionOversampler, oversampling, 1 },
        { processor.weightParameters.weightType, { "std::abs", "Approx. tanh" }, 0 },
        { processor.weightParameters.weightOversampler, oversampling, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter->getParameterID().toStdString());
        EXPECT_EQ (c.parameter->choices, c.choices);
        EXPECT_EQ (c.parameter->getIndex(), c.defaultIndex);
        EXPECT_FALSE (isPublished (processor, c.parameter));
    }
    // Display names are checked apart from the lists, for one oversampler and one waveshaper.
    EXPECT_EQ (processor.multiBandParameters.distortionOversampler->getName (100), "Oversampling");
    EXPECT_EQ (processor.weightParameters.weightType->getName (100), "Waveshaper");
}

// The host order lists the Multi Band controls first and Weight last, the same order in which the
// two subgroups appear in the tree.
TEST (Parameters, HostSeesSixInGroupOrder)
{
    VrakProcessor processor ({});
    const auto& published = processor.getParameters();

    juce::StringArray names;
    for (auto* parameter : published)
        names.add (parameter->getName (100));

    EXPECT_EQ (names, juce::StringArray ({ "Stereo", "Drive", "Bite", "Mix", "Sub Clean", "Weight" }));

    // getSubgroups(false) returns only top-level groups, so the expected count of 2 covers the
    // direct children of the tree alone.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->getID(), "multiband");
    EXPECT_EQ (groups[0]->getName(), "Multi Band");
    EXPECT_EQ (groups[0]->getSeparator(), "|");
    EXPECT_EQ (groups[1]->getID(), "weight");
    EXPECT_EQ (groups[1]->getName(), "Weight");
    // getParameters(false) counts only direct children, and the Weight group holds just the Weight
    // control.
    EXPECT_EQ (groups[1]->getParameters (false).size(), 1);
}

// The text comes from a normalised value through the host-facing interface. It has two decimals, a
// kept sign and no unit, so Drive at 12.5 gives "12.50", not "12.50 dB".
TEST (Parameters, ValueTextHasTwoDecimalsAndNoUnit)
{
    VrakProcessor processor ({});
    auto& m = processor.multiBandParameters;

    struct Case
    {
        juce::AudioParameterFloat* parameter;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { m.distortionInGain, 12.5f, "12.50" },
        { m.multiBandFreq, 1.0f, "1.00" },
        { m.distortionLowpass, 22000.0f, "22000.00" },
        { m.distortionCompGain, -12.5f, "-12.50" },
        { processor.weightParameters.weightInGain, 0.0f, "0.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Binding to the base class is how a host reaches getText; convertTo0to1 first turns the
        // value in units into the normalised form it expects.
        const juce::AudioProcessorParameter& asHost = *c.parameter;
        EXPECT_EQ (asHost.getText (c.parameter->convertTo0to1 (c.value), 2), juce::String (c.text));
    }
}

// getValueForText gives a normalised value, which is clamped to 0..1 and converted back to units.
// Trailing unit text is ignored ("12 dB" gives 12), and numbers past either end land on that end
// ("99" on 0..40 gives 40, "-5" on 0..100 gives 0).
TEST (Parameters, TextToValueReadsLeadingNumberAndLimitsToRange)
{
    VrakProcessor processor ({});
    auto& m = processor.multiBandParameters;
    auto& w = processor.weightParameters;

    struct Case
    {
        juce::AudioParameterFloat* parameter;
        const char* text;
        float expected;
    };
    const Case cases[] = {
        { m.distortionInGain, "12 dB", 12.0f },
        { m.distortionInGain, "99", 40.0f }, // limited to the range
        { m.stereoMix, "wide", 0.0f },       // no leading number gives 0
        { w.weightInGain, "loud", 0.0f },
        { m.distortionMix, "-5", 0.0f },
        { m.distortionCompGain, "-12.25", -12.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const juce::AudioProcessorParameter& asHost = *c.parameter;
        const auto normalised = asHost.getValueForText (c.text);
        // Clamping comes before conversion, so a normalised result outside 0..1 still maps to a
        // range end; the 1e-4 tolerance absorbs the round trip through the normalised form.
        EXPECT_NEAR (c.parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)), c.expected, 1e-4f);
    }
}

// Sub Clean spans 0..2 in whole steps, and the expectations follow rounding normalised × 2 to the
// nearest step: 0.2 → 0.4 → 0, 0.74 → 1.48 → 1, 0.76 → 1.52 → 2.
TEST (Parameters, SubCleanSnapsToThreeSteps)
{
    VrakProcessor processor ({});
    auto* subClean = processor.multiBandParameters.multiBandFreq;

    struct Case
    {
        float normalised;
        float expected;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.2f, 0.0f }, { 0.3f, 1.0f }, { 0.5f, 1.0f }, { 0.74f, 1.0f }, { 0.76f, 2.0f }, { 1.0f, 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
        // setValueNotifyingHost takes the normalised value, the route automation uses; get() then
        // reads the snapped value in units.
        subClean->setValueNotifyingHost (c.normalised);
        EXPECT_FLOAT_EQ (subClean->get(), c.expected);
    }
}

TEST (Parameters, FrequencySkewCoversLowestSixteenthInFirstHalf)
{
    VrakProcessor processor ({});
    auto* lowpass = processor.multiBandParameters.distortionLowpass;
    // value = start + (end - start) * p^(1/0.25): p = 0.5 gives 22000 / 16.
    EXPECT_NEAR (lowpass->convertFrom0to1 (0.5f), 22000.0f / 16.0f, 0.01f);
    auto* weightHighpass = processor.weightParameters.weightHighpass;
    // The same rule on a range that starts at 20: 0.5^4 = 1/16 of the 21980 Hz span, so 20 +
    // 1373.75 = 1393.75 Hz.
    EXPECT_NEAR (weightHighpass->convertFrom0to1 (0.5f), 20.0f + 21980.0f / 16.0f, 0.01f);
}

// A host's automation, a host writing the normalised value directly and text typed into a control
// can all carry NaN. None of them changes a published control: its value, the parameter tree's
// copy, what a listener reads back, what is saved and the sound stay as they were. Infinities are
// limited to the range's ends, as any value beyond them.
TEST (Parameters, NaNFromAnyDoorLeavesTheControlAsItWas)
{
    // Negating this NaN below flips only its sign bit, so NaNs of both signs are exercised.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    // What the host sees of a parameter (the float parameter keeps these private).
    const auto host = [] (juce::AudioParameterFloat& p) -> juce::AudioProcessorParameter& { return p; };
    // typed(text) builds a door that parses text through the host-facing getValueForText and then
    // sets the result as automation would, so a parsed NaN travels the same route as a host's.
    const auto typed = [host] (const char* text) { return [host, text] (juce::AudioParameterFloat& p) { p.setValueNotifyingHost (host (p).getValueForText (text)); }; };

    // Each door is one way a value enters a parameter; knock applies it to the parameter under
    // test.
    struct Door
    {
        const char* name;
        std::function<void (juce::AudioParameterFloat&)> knock;
    };
    // The six doors are normalised automation with either NaN sign, a base-class setValue that
    // skips host notification, two typed texts, and assignment in the parameter's own units.
    const Door doors[] = {
        { "automation NaN", [] (auto& p) { p.setValueNotifyingHost (nan); } },
        { "automation -NaN", [] (auto& p) { p.setValueNotifyingHost (-nan); } },
        { "host writes NaN", [host] (auto& p) { host (p).setValue (nan); } },
        { "typed nan", typed ("nan") },
        { "typed -NaN dB", typed ("-NaN dB") },
        { "value NaN in own units", [] (auto& p) { p = nan; } },
    };

    // Published controls away from their defaults; Bite seeded so the two runs can be compared.
    const auto configure = [] (VrakProcessor& p) {
        auto& m = p.multiBandParameters;
        PreparedProcessor::set (*m.stereoMix, 20.0f);
        PreparedProcessor::set (*m.distortionInGain, 18.0f);
        PreparedProcessor::set (*m.biteMix, 25.0f);
        PreparedProcessor::set (*m.distortionMix, 80.0f);
        PreparedProcessor::set (*m.multiBandFreq, 2.0f);
        PreparedProcessor::set (*p.weightParameters.weightInGain, 6.0f);
        // The seed fixes the randomly jittered copy that Bite blends in, so at Bite 25 both
        // processors still give identical samples.
        p.setBiteSeed (7);
    };

    // Fills both channels with 4800 samples of a 220 Hz sine at amplitude 0.2, computed for 48000
    // samples per second, runs them through the fixture and returns the processed buffer.
    const auto sine = [] (PreparedProcessor& fixture) {
        juce::AudioBuffer<float> buffer (2, 4800);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, 0.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / 48000.0));
        fixture.process (buffer);
        return buffer;
    };

    // Both fixtures are configured identically and only knocked meets the doors, so any difference
    // in state or audio comes from them.
    PreparedProcessor untouched, knocked;
    configure (*untouched.processor);
    configure (*knocked.processor);

    auto& processor = *knocked.processor;

    // The float table marks exactly these six as published, so the dynamic_cast finds a float
    // parameter each time.
    for (auto* published : processor.getParameters())
    {
        auto& parameter = *dynamic_cast<juce::AudioParameterFloat*> (published);
        const auto value = parameter.get();
        const auto normalised = host (parameter).getValue();
        // raw is the tree's atomic copy of the value in units; it is fetched once and re-read
        // after every door.
        const auto* raw = processor.parameters.getRawParameterValue (parameter.getParameterID());
        ASSERT_NE (raw, nullptr);

        for (const auto& door : doors)
        {
            SCOPED_TRACE (parameter.getParameterID() + ", " + door.name);
            // The doors run back to back, so one that left a change behind would also fail every
            // check after it on the same control.
            door.knock (parameter);
            EXPECT_EQ (parameter.get(), value);
            EXPECT_EQ (host (parameter).getValue(), normalised);
            EXPECT_EQ (raw->load(), value);
            // An attachment converts the normalised value its listener callback carried.
            EXPECT_EQ (parameter.convertFrom0to1 (nan), value);
            // Parsing "nan" must give back the current normalised value, not NaN.
            EXPECT_EQ (host (parameter).getValueForText ("nan"), normalised);
        }

        // Infinities are limited rather than refused: +inf lands on the range's end and -inf on
        // its start, by automation and by typed text alike.
        const auto& range = parameter.getNormalisableRange();
        struct Limited
        {
            float normalised;
            const char* text;
            float expected;
        };
        for (const auto& limited : { Limited { inf, "inf", range.end }, Limited { -inf, "-inf", range.start } })
        {
            SCOPED_TRACE (parameter.getParameterID() + ", " + limited.text);
            parameter.setValueNotifyingHost (limited.normalised);
            EXPECT_EQ (parameter.get(), limited.expected);
            EXPECT_EQ (parameter.convertFrom0to1 (host (parameter).getValueForText (limited.text)), limited.expected);
        }

        // Restores the configured value so the saved state and the audio comparison start from the
        // same settings as untouched; the ASSERT stops the test if that fails.
        parameter.setValueNotifyingHost (normalised);
        ASSERT_EQ (parameter.get(), value);
    }

    // After all the knocking, the saved state may hold only finite numbers.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);

    for (auto* entry : xml->getChildByName ("state")->getChildIterator())
    {
        SCOPED_TRACE (entry->getStringAttribute ("id"));
        EXPECT_TRUE (std::isfinite (entry->getDoubleAttribute ("value"))) << entry->getStringAttribute ("value");
        // Both "nan" and "inf" contain an n while a decimal such as "18.0" has none, so one check
        // rules out either text in any letter case.
        EXPECT_FALSE (entry->getStringAttribute ("value").containsIgnoreCase ("n")) << "no nan or inf text";
    }

    // The untouched run must be loud enough to matter. Every sample of the knocked run must then
    // equal it exactly, so a NaN that had reached the sound would show as a mismatch.
    const auto expected = sine (untouched);
    const auto heard = sine (knocked);
    const auto rms = expected.getRMSLevel (0, 0, expected.getNumSamples());
    EXPECT_GT (rms, 0.1f) << "the untouched run is distorted, not silent";

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < heard.getNumSamples(); ++i)
            ASSERT_EQ (heard.getSample (channel, i), expected.getSample (channel, i)) << "channel " << channel << ", sample " << i;
}
