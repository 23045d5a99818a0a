#include "engine/OversamplerBank.h"
#include "reference/ReferenceDriveStage.h"
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
    bool isWholeNumber (float x) { return std::abs (x - std::round (x)) < 1e-4f; }
}

// The latencies follow from the filter designs; each equals, to the bit, what the framework's
// prepared Oversampling object with the same settings reports (the oracle's).
TEST (Oversampling, SixConfigurationsAndTheirLatencies)
{
    OversamplerBank bank;
    ReferenceOversampledCurve framework (shapeTanh);
    framework.prepare (512);

    for (int index = 0; index < OversamplerBank::numConfigurations; ++index)
    {
        SCOPED_TRACE ("index " + juce::String (index));
        const auto latency = bank.getLatencyInSamples (index);
        const auto expected = framework.getLatencyInSamples (index);
        EXPECT_EQ (std::memcmp (&latency, &expected, sizeof (float)), 0) << latency << " vs " << expected;
        std::cout << "[ latency  ] index " << index << ": " << latency << " samples\n";
        EXPECT_GT (latency, 0.0f);
        // The stage mixers compensate at most 10 samples of wet latency.
        EXPECT_LE (latency, 10.0f);

        if (OversamplerBank::usesIntegerLatencyForIndex (index))
        {
            EXPECT_TRUE (isWholeNumber (latency)) << latency;
            // The integer option only adds delay to the plain configuration's latency.
            EXPECT_GT (latency, bank.getLatencyInSamples (index - 3));
        }
        else
        {
            EXPECT_FALSE (isWholeNumber (latency)) << latency;
        }
    }

    EXPECT_EQ (&bank.getStereoLoops (-1), &bank.getStereoLoops (0));
    EXPECT_EQ (&bank.getStereoLoops (9), &bank.getStereoLoops (5));
}

TEST (Oversampling, HostLatencyStaysZeroForEveryChoice)
{
    for (int choice = 0; choice < 6; ++choice)
    {
        PreparedProcessor fixture (48000.0, 256);
        auto& p = *fixture.processor;
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) choice);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) (5 - choice));
        // Internal settings are not published, so setting one raises no flag: apply directly.
        p.updateEngineSettings();

        SCOPED_TRACE (choice);
        EXPECT_EQ (p.getLatencySamples(), 0);
        EXPECT_EQ (p.engine.chain.getOversampling(), choice);
        EXPECT_EQ (p.engine.chain.getWeightStage().getOversampling(), 5 - choice);
        EXPECT_FLOAT_EQ (p.engine.chain.getLatencyInSamples(), p.engine.chain.getOversamplers().getLatencyInSamples (choice));
    }
}
