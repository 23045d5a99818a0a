#pragma once

#include "support/AllocationCounter.h"
#include "support/ProcessorFixture.h"

#include <cmath>
#include <limits>
#include <vector>

// Drives a processor the way a host does: blocks of a given size sequence, an input signal
// generated sample by sample, and a record of what came out. Every processBlock call is counted
// for heap allocations.
namespace HostRun
{
    enum class Input
    {
        silence,
        noise,
        loudSine,
        dc,
        nan,
        infinity
    };

    inline const char* nameOf (Input input)
    {
        switch (input)
        {
            case Input::silence: return "silence";
            case Input::noise: return "full-scale noise";
            case Input::loudSine: return "+24 dBFS sine";
            case Input::dc: return "DC";
            case Input::nan: return "noise with one NaN";
            case Input::infinity: return "noise with one infinity";
        }
        return "";
    }

    // +24 dBFS: 10^(24 / 20) = 15.85 times full scale.
    constexpr float loudSineAmplitude = 15.848932f;
    constexpr double sineHz = 997.0;

    struct Result
    {
        long allocations = 0;
        long nonFiniteOutputs = 0;              // output samples that are NaN or infinite
        long nonFiniteOutputsInCleanBlocks = 0; // ... in blocks whose input was all finite
        long nonSilentOutputs = 0;              // non-zero output samples
        double tailEnergy = 0.0;                // sum of squares over the last quarter of the run
        std::vector<float> left;                // the left output, kept only when asked for
    };

    // The signal a host sends: `input` for the whole run; the bad sample of the NaN and
    // infinity inputs sits at `badSampleIndex` (in both channels), the rest is noise.
    class Generator
    {
    public:
        Generator (Input inputToUse, double rate, long badSample)
            : input (inputToUse),
              sampleRate (rate),
              badSampleIndex (badSample) {}

        float next (int channel, long index)
        {
            switch (input)
            {
                case Input::silence: return 0.0f;
                case Input::loudSine: return loudSineAmplitude * (float) std::sin (juce::MathConstants<double>::twoPi * sineHz * (double) index / sampleRate + channel * 0.5);
                case Input::dc: return channel == 0 ? 1.0f : -1.0f;
                case Input::nan:
                    if (index == badSampleIndex)
                        return std::numeric_limits<float>::quiet_NaN();
                    break;
                case Input::infinity:
                    if (index == badSampleIndex)
                        return channel == 0 ? std::numeric_limits<float>::infinity()
                                            : -std::numeric_limits<float>::infinity();
                    break;
                case Input::noise: break;
            }

            return random.nextFloat() * 2.0f - 1.0f;
        }

    private:
        Input input;
        double sampleRate;
        long badSampleIndex;
        juce::Random random { 4711 };
    };

    // Processes `totalSamples` samples in blocks whose lengths cycle through `blockSizes`.
    inline Result run (VrakProcessor& processor, Input input, double rate, long totalSamples,
                       const std::vector<int>& blockSizes, long badSampleIndex = -1, bool keepLeft = false)
    {
        int largest = 1;
        for (auto size : blockSizes)
            largest = juce::jmax (largest, size);

        juce::AudioBuffer<float> buffer (2, largest);
        juce::MidiBuffer midi;
        Generator generator (input, rate, badSampleIndex);
        Result result;
        const auto tailStart = totalSamples - totalSamples / 4;

        long position = 0;
        for (size_t blockNumber = 0; position < totalSamples; ++blockNumber)
        {
            const auto length = (int) juce::jmin ((long) blockSizes[blockNumber % blockSizes.size()], totalSamples - position);
            buffer.setSize (2, length, false, false, true);

            bool cleanInput = true;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto x = generator.next (ch, position + i);
                    cleanInput = cleanInput && std::isfinite (x);
                    buffer.setSample (ch, i, x);
                }

            result.allocations += AllocationCounter::countAllocations ([&] { processor.processBlock (buffer, midi); });

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    const auto y = buffer.getSample (ch, i);

                    if (! std::isfinite (y))
                    {
                        ++result.nonFiniteOutputs;
                        result.nonFiniteOutputsInCleanBlocks += cleanInput ? 1 : 0;
                    }
                    else if (position + i >= tailStart)
                    {
                        result.tailEnergy += (double) y * y;
                    }

                    result.nonSilentOutputs += y != 0.0f ? 1 : 0;

                    if (keepLeft && ch == 0)
                        result.left.push_back (y);
                }

            position += length;
        }

        return result;
    }
}
