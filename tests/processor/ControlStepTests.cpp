#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

// A control moved from one end of its range to the other in the middle of a tone must not click:
// the largest jump between neighbouring output samples around the change stays near the largest
// jump that the tone has anyway with the control at either end.
namespace
{
    constexpr int blockSize = 256;

    enum class Run
    {
        atStart,
        atEnd,
        startToEnd,
        endToStart
    };

    // Largest |y[n] - y[n - 1]| on either channel after the first `settle` samples.
    float largestJump (const juce::AudioBuffer<float>& audio, int settle)
    {
        float largest = 0.0f;

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto* y = audio.getReadPointer (channel);

            for (int n = juce::jmax (1, settle); n < audio.getNumSamples(); ++n)
                largest = juce::jmax (largest, std::abs (y[n] - y[n - 1]));
        }

        return largest;
    }

    // The largest amount by which a jump of `changed` exceeds the jumps of both steady runs at the
    // same sample: a smooth change moves between the two steady waveforms and adds only a little
    // slope; a click is a jump that neither steady run has there.
    float largestExtraJump (const juce::AudioBuffer<float>& changed, const juce::AudioBuffer<float>& atStart,
                            const juce::AudioBuffer<float>& atEnd, int settle)
    {
        float largest = 0.0f;

        for (int channel = 0; channel < changed.getNumChannels(); ++channel)
        {
            const auto* y = changed.getReadPointer (channel);
            const auto* a = atStart.getReadPointer (channel);
            const auto* b = atEnd.getReadPointer (channel);

            for (int n = juce::jmax (1, settle); n < changed.getNumSamples(); ++n)
            {
                const auto steady = juce::jmax (std::abs (a[n] - a[n - 1]), std::abs (b[n] - b[n - 1]));
                largest = juce::jmax (largest, std::abs (y[n] - y[n - 1]) - steady);
            }
        }

        return largest;
    }

    // A 220 Hz tone on the left and 330 Hz on the right (so that Stereo has a side signal to
    // widen), 0.2 s, through a processor with Drive 12 dB and the control under test at `run`'s
    // value; the change, if any, between the blocks at the middle.
    juce::AudioBuffer<float> playTone (double rate, int controlIndex, Run run)
    {
        PreparedProcessor fixture (rate, blockSize);
        auto& processor = *fixture.processor;
        processor.setBiteSeed (2026);
        PreparedProcessor::set (*processor.multiBandParameters.distortionInGain, 12.0f);

        auto* control = processor.getParameters()[controlIndex];
        const bool startsAtEnd = run == Run::atEnd || run == Run::endToStart;
        control->setValueNotifyingHost (startsAtEnd ? 1.0f : 0.0f);
        processor.reset();

        const auto length = (int) (0.2 * rate);
        juce::AudioBuffer<float> audio (2, length);

        for (int n = 0; n < length; ++n)
        {
            const auto t = n / rate;
            audio.setSample (0, n, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));
            audio.setSample (1, n, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 330.0 * t));
        }

        const auto changeAt = (length / 2 / blockSize) * blockSize;

        for (int start = 0; start < length; start += blockSize)
        {
            if (start == changeAt && (run == Run::startToEnd || run == Run::endToStart))
                control->setValueNotifyingHost (run == Run::startToEnd ? 1.0f : 0.0f);

            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, length - start));
            fixture.process (block);
        }

        return audio;
    }
}

TEST (ControlSteps, EachControlMovedEndToEndMidToneDoesNotClick)
{
    // Two bounds, as fractions of the steady tone's largest jump: the largest jump around the
    // change, and the largest jump beyond what both steady runs have at the same sample. A control
    // switched without a ramp adds a jump of the order of the distance between the two settings'
    // waveforms, which is more than twice each bound here (checked below). Drive's ramp moves the
    // distorted edges while they steepen, and Sub Clean switches its crossover at once (the
    // crossover's bands still sum to the whole signal): both add a little slope that neither
    // steady run has.
    struct Control
    {
        const char* id;
        float allowedExtra;
    };
    const Control controls[] = {
        { "stereoMix", 0.05f },
        { "distortionInGain", 0.3f },
        { "biteMix", 0.05f },
        { "distortionMix", 0.05f },
        { "multiBandFreq", 0.4f },
        { "weightInGain", 0.05f },
    };

    for (const auto rate : { 44100.0, 384000.0 })
    {
        VrakProcessor names ({});
        const auto settle = (int) (0.05 * rate);

        for (const auto& control : controls)
        {
            const auto* parameter = names.parameters.getParameter (control.id);
            ASSERT_NE (parameter, nullptr);
            const auto index = parameter->getParameterIndex();
            const auto name = parameter->getName (32);
            SCOPED_TRACE (name + " at " + juce::String (rate) + " Hz");

            const auto atStart = playTone (rate, index, Run::atStart);
            const auto atEnd = playTone (rate, index, Run::atEnd);
            const auto steady = juce::jmax (largestJump (atStart, settle), largestJump (atEnd, settle));
            ASSERT_GT (steady, 0.0f);

            // What a switch without a ramp could add: the two settings' waveforms apart.
            float apart = 0.0f;
            for (int channel = 0; channel < 2; ++channel)
                for (int n = settle; n < atStart.getNumSamples(); ++n)
                    apart = juce::jmax (apart, std::abs (atStart.getSample (channel, n) - atEnd.getSample (channel, n)));
            std::cout << "[ step     ] " << name << " at " << rate << " Hz: the two ends' waveforms up to " << apart / steady
                      << " x the steady tone's largest jump apart\n";
            EXPECT_LT (control.allowedExtra, 0.5f * apart / steady) << "the bound would not see a switch without a ramp";

            for (const auto run : { Run::startToEnd, Run::endToStart })
            {
                const auto changed = playTone (rate, index, run);
                const auto jump = largestJump (changed, settle) / steady;
                const auto extra = largestExtraJump (changed, atStart, atEnd, settle) / steady;
                std::cout << "[ step     ] " << name << (run == Run::startToEnd ? " up   " : " down ") << "at " << rate
                          << " Hz: largest jump " << jump << ", largest extra jump " << extra << " (x the steady tone's largest jump "
                          << steady << ")\n";
                EXPECT_LE (jump, 1.1f) << (run == Run::startToEnd ? "up" : "down");
                EXPECT_LE (extra, control.allowedExtra) << (run == Run::startToEnd ? "up" : "down");
            }
        }
    }
}
