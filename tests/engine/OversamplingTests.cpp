#include "engine/DriveStage.h"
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
    ReferenceOversampledCurve framework (shapeTanh);
    framework.prepare (512);

    for (int index = 0; index < StereoOversampler::numConfigurations; ++index)
    {
        SCOPED_TRACE ("index " + juce::String (index));
        const auto latency = StereoOversampler (index).getLatencyInSamples();
        const auto expected = framework.getLatencyInSamples (index);
        EXPECT_EQ (std::memcmp (&latency, &expected, sizeof (float)), 0) << latency << " vs " << expected;
        std::cout << "[ latency  ] index " << index << ": " << latency << " samples\n";
        EXPECT_GT (latency, 0.0f);
        // The stage mixers compensate at most 10 samples of wet latency.
        EXPECT_LE (latency, 10.0f);

        if (StereoOversampler::usesIntegerLatency (index))
        {
            EXPECT_TRUE (isWholeNumber (latency)) << latency;
            // The integer option only adds delay to the plain configuration's latency.
            EXPECT_GT (latency, StereoOversampler (index - 3).getLatencyInSamples());
        }
        else
        {
            EXPECT_FALSE (isWholeNumber (latency)) << latency;
        }
    }

    // A drive stage given an index outside the configurations runs the nearest one.
    DriveStage stage { OversampledCurve::tanh };
    EngineSettings::DriveStage settings;

    for (const auto& [index, nearest] : { std::pair (-1, 0), std::pair (9, 5) })
    {
        settings.oversampling = index;
        stage.applySettings (settings);
        EXPECT_EQ (stage.getLatencyInSamples(), StereoOversampler (nearest).getLatencyInSamples()) << index;
    }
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
        EXPECT_EQ (p.engine.getDistortionStage().getOversampling(), choice);
        EXPECT_EQ (p.engine.getWeightStage().getOversampling(), 5 - choice);
        EXPECT_FLOAT_EQ (p.engine.getDistortionStage().getLatencyInSamples(), StereoOversampler (choice).getLatencyInSamples());
    }
}
