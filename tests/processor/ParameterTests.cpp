#include "processor/VrakProcessor.h"

#include <gtest/gtest.h>

namespace
{

    struct FloatCase
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
        const char* label;
        bool published;
    };

    // The ten float parameters, as the host and the settings update see them.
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

    juce::AudioParameterFloat* floatById (VrakProcessor& p, const juce::String& id)
    {
        auto& m = p.multiBandParameters;
        auto& w = p.weightParameters;
        for (auto* candidate : { m.stereoMix, m.distortionInGain, m.distortionLowpass, m.distortionHighpass,
                                 m.biteMix, m.distortionCompGain, m.distortionMix, m.multiBandFreq,
                                 w.weightInGain, w.weightLowpass, w.weightHighpass, w.weightCompGain, w.weightMix })
            if (candidate->getParameterID() == id)
                return candidate;
        return nullptr;
    }

    bool isPublished (VrakProcessor& p, const juce::AudioProcessorParameter* parameter)
    {
        return p.getParameters().contains (const_cast<juce::AudioProcessorParameter*> (parameter));
    }
}

TEST (Parameters, FloatRangesDefaultsLabelsAndVisibility)
{
    VrakProcessor processor ({});

    for (const auto& c : floatCases)
    {
        SCOPED_TRACE (c.id);
        auto* parameter = floatById (processor, c.id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (100), juce::String (c.name));
        EXPECT_FLOAT_EQ (parameter->range.start, c.start);
        EXPECT_FLOAT_EQ (parameter->range.end, c.end);
        EXPECT_FLOAT_EQ (parameter->get(), c.defaultValue);
        EXPECT_EQ (parameter->getLabel(), juce::String (c.label));
        EXPECT_EQ (isPublished (processor, parameter), c.published);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isDiscrete());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getVersionHint(), 1);
    }
}

TEST (Parameters, ChoiceListsAndDefaultsAreInternal)
{
    VrakProcessor processor ({});
    const juce::StringArray oversampling { "2X", "4X", "8X", "2X compensated", "4X compensated", "8X compensated" };

    struct ChoiceCase { juce::AudioParameterChoice* parameter; juce::StringArray choices; int defaultIndex; };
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
    EXPECT_EQ (processor.multiBandParameters.distortionOversampler->getName (100), "Oversampling");
    EXPECT_EQ (processor.weightParameters.weightType->getName (100), "Waveshaper");
}

TEST (Parameters, HostSeesSixInGroupOrder)
{
    VrakProcessor processor ({});
    const auto& published = processor.getParameters();

    juce::StringArray names;
    for (auto* parameter : published)
        names.add (parameter->getName (100));

    EXPECT_EQ (names, juce::StringArray ({ "Stereo", "Drive", "Bite", "Mix", "Sub Clean", "Weight" }));

    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 2);
    EXPECT_EQ (groups[0]->getID(), "multiband");
    EXPECT_EQ (groups[0]->getName(), "Multi Band");
    EXPECT_EQ (groups[0]->getSeparator(), "|");
    EXPECT_EQ (groups[1]->getID(), "weight");
    EXPECT_EQ (groups[1]->getName(), "Weight");
    EXPECT_EQ (groups[1]->getParameters (false).size(), 1);
}

TEST (Parameters, ValueTextHasTwoDecimalsAndNoUnit)
{
    VrakProcessor processor ({});
    auto& m = processor.multiBandParameters;

    struct Case { juce::AudioParameterFloat* parameter; float value; const char* text; };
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
        const juce::AudioProcessorParameter& asHost = *c.parameter;
        EXPECT_EQ (asHost.getText (c.parameter->convertTo0to1 (c.value), 2), juce::String (c.text));
    }
}

TEST (Parameters, TextToValueReadsLeadingNumberAndLimitsToRange)
{
    VrakProcessor processor ({});
    auto& m = processor.multiBandParameters;
    auto& w = processor.weightParameters;

    struct Case { juce::AudioParameterFloat* parameter; const char* text; float expected; };
    const Case cases[] = {
        { m.distortionInGain, "12 dB", 12.0f },
        { m.distortionInGain, "99", 40.0f },         // limited to the range
        { m.stereoMix, "wide", 0.0f },               // no leading number gives 0
        { w.weightInGain, "loud", 0.0f },
        { m.distortionMix, "-5", 0.0f },
        { m.distortionCompGain, "-12.25", -12.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const juce::AudioProcessorParameter& asHost = *c.parameter;
        const auto normalised = asHost.getValueForText (c.text);
        EXPECT_NEAR (c.parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)), c.expected, 1e-4f);
    }
}

TEST (Parameters, SubCleanSnapsToThreeSteps)
{
    VrakProcessor processor ({});
    auto* subClean = processor.multiBandParameters.multiBandFreq;

    struct Case { float normalised; float expected; };
    const Case cases[] = { { 0.0f, 0.0f }, { 0.2f, 0.0f }, { 0.3f, 1.0f }, { 0.5f, 1.0f }, { 0.74f, 1.0f }, { 0.76f, 2.0f }, { 1.0f, 2.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.normalised);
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
    EXPECT_NEAR (weightHighpass->convertFrom0to1 (0.5f), 20.0f + 21980.0f / 16.0f, 0.01f);
}
