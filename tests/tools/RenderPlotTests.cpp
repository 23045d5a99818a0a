#include "RenderPlot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Feeds `seconds` of a sine through the plot as both input and output, in blocks of 512.
    void feedSine (RenderPlot& plot, double rate, float hz, float amplitude, double seconds)
    {
        const auto total = (juce::int64) (seconds * rate);
        plot.renderStarted (rate, total);
        juce::AudioBuffer<float> block (2, 512);

        for (juce::int64 start = 0; start < total; start += 512)
        {
            const auto n = (int) juce::jmin ((juce::int64) 512, total - start);

            for (int i = 0; i < n; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (start + i) / rate));

            plot.blockRendered (block, block, n);
        }

        plot.finish();
    }
}

// A sine of amplitude A reads 20 log10 (A) dBFS at its frequency: 0.5 -> -6.02 dB.
TEST (RenderPlot, SineReadsItsAmplitudeInDbfs)
{
    RenderPlot plot;
    feedSine (plot, 48000.0, 1000.0f, 0.5f, 2.0);

    EXPECT_NEAR (plot.levelAt (RenderPlot::input, 1000.0f), -6.02f, 1.5f);
    EXPECT_NEAR (plot.levelAt (RenderPlot::output, 1000.0f), -6.02f, 1.5f);
    // Two octaves away the Hann window's leakage is far below the tone.
    EXPECT_LT (plot.levelAt (RenderPlot::input, 250.0f), -80.0f);
    EXPECT_LT (plot.levelAt (RenderPlot::input, 4000.0f), -80.0f);
}
