#include "engine/DriveStage.h"
#include "engine/VrakEngine.h"
#include "engine/blocks/StereoFirstOrderFilter.h"
#include "engine/simd/FirstOrderStep.h"
#include "support/ProcessorFixture.h"
#include "NoiseFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        return true;
    }

    void setAllToMaximum (VrakProcessor& p)
    {
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                ranged->setValueNotifyingHost (1.0f);
    }
}

// Every stage is linear or maps 0 to 0; bite and widener only add delayed copies of their input.
TEST (EngineChain, SilenceInGivesSilenceOut)
{
    for (const bool maximum : { false, true })
    {
        SCOPED_TRACE (maximum ? "every control at maximum" : "defaults");
        PreparedProcessor fixture (48000.0, 512);
        if (maximum)
            setAllToMaximum (*fixture.processor);

        juce::AudioBuffer<float> buffer (2, 512);
        for (int block = 0; block < 100; ++block)
        {
            buffer.clear();
            fixture.process (buffer);
            ASSERT_EQ (buffer.getMagnitude (0, 512), 0.0f) << "block " << block;
        }
    }
}

// With the distortion mix at 0 the stage's output is its input delayed by the selected
// oversampler's latency: exactly for the whole-number latencies, and as a fractional delay
// (checked on a low sine) for the plain ones.
TEST (EngineChain, MixZeroGivesTheInputDelayedByTheOversamplerLatency)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 100;
    constexpr int length = 4800;

    for (int index = 0; index < 6; ++index)
    {
        SCOPED_TRACE ("oversampler " + juce::String (index));
        DriveStage stage { OversampledCurve::tanh };
        EngineSettings::DriveStage settings;
        settings.oversampling = index;
        settings.inputGain = 10.0f;
        settings.wetShare = 0.0f;
        stage.prepare ({ rate, blockSize, 2 });
        stage.applySettings (settings);
        stage.reset(); // snaps gains and mixers to their targets

        const auto latency = stage.getLatencyInSamples();
        const bool whole = StereoOversampler::usesIntegerLatency (index);
        const double frequency = 200.0;

        juce::Random random (9);
        std::vector<float> input (length);
        for (int i = 0; i < length; ++i)
            input[(size_t) i] = whole ? random.nextFloat() * 2.0f - 1.0f
                                      : (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate);

        juce::AudioBuffer<float> buffer (2, length);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, input.data(), length);

        for (int start = 0; start < length; start += blockSize)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            stage.process (block.getSubBlock ((size_t) start, (size_t) blockSize));
        }

        const auto delay = (int) std::lround (latency);
        for (int i = 1000; i < length; ++i)
        {
            const auto expected = whole ? input[(size_t) (i - delay)]
                                        : (float) std::sin (juce::MathConstants<double>::twoPi * frequency * ((float) i - latency) / rate);
            ASSERT_NEAR (buffer.getSample (0, i), expected, whole ? 1e-6f : 2e-3f) << "sample " << i;
            ASSERT_NEAR (buffer.getSample (1, i), expected, whole ? 1e-6f : 2e-3f) << "sample " << i;
        }
    }
}

// Every combination of the twelve continuous settings at their extremes, with the four choice
// settings cycled through all of their combinations, at five host rates: the output stays finite.
// State carries over from one combination to the next, so the jumps between them are covered too.
TEST (EngineChain, OutputStaysFiniteForEveryExtremeCombination)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        PreparedProcessor fixture (rate, 256);
        auto& p = *fixture.processor;
        auto& mb = p.multiBandParameters;
        auto& wp = p.weightParameters;

        juce::RangedAudioParameter* continuous[] = {
            mb.stereoMix, mb.distortionInGain, mb.distortionLowpass, mb.distortionHighpass, mb.biteMix,
            mb.distortionCompGain, mb.distortionMix, mb.multiBandFreq,
            wp.weightInGain, wp.weightLowpass, wp.weightHighpass, wp.weightCompGain
        };
        constexpr int numContinuous = (int) std::size (continuous);

        juce::Random random (21);
        juce::AudioBuffer<float> buffer (2, 256);

        for (int combination = 0; combination < (1 << numContinuous); ++combination)
        {
            for (int k = 0; k < numContinuous; ++k)
                continuous[k]->setValueNotifyingHost ((combination >> k) & 1 ? 1.0f : 0.0f);

            const auto choices = (combination / 16) % (2 * 2 * 6 * 6);
            PreparedProcessor::set (*mb.distortionType, (float) (choices % 2));
            PreparedProcessor::set (*wp.weightType, (float) ((choices / 2) % 2));
            PreparedProcessor::set (*mb.distortionOversampler, (float) ((choices / 4) % 6));
            PreparedProcessor::set (*wp.weightOversampler, (float) (choices / 24));

            for (int block = 0; block < 2; ++block)
            {
                fillNoise (buffer, random, 1.0f);
                fixture.process (buffer);
                ASSERT_TRUE (allFinite (buffer)) << "combination " << combination << ", choices " << choices;
            }
        }
    }
}

// A block shorter than the maximum, down to one sample, is processed like part of a full one.
TEST (EngineChain, ShortBlocksMatchFullBlocksWithDefaultSettings)
{
    PreparedProcessor whole (48000.0, 480);
    PreparedProcessor pieces (48000.0, 480);

    juce::Random random (4);
    juce::AudioBuffer<float> input (2, 4800);
    fillNoise (input, random, 0.8f);

    juce::AudioBuffer<float> a (input), b (input);
    for (int start = 0; start < 4800; start += 480)
    {
        juce::AudioBuffer<float> piece (a.getArrayOfWritePointers(), 2, start, 480);
        whole.process (piece);
    }

    const int sizes[] = { 1, 7, 480, 64, 1, 300, 13 };
    for (int start = 0, k = 0; start < 4800; ++k)
    {
        const auto n = juce::jmin (sizes[k % 7], 4800 - start);
        juce::AudioBuffer<float> piece (b.getArrayOfWritePointers(), 2, start, n);
        pieces.process (piece);
        start += n;
    }

    // The oversamplers' polyphase filters and every other stage are sample-by-sample recursions,
    // so only rounding differs (the gain and mixer ramps are constant by now).
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4800; ++i)
            ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), 1e-5f) << "channel " << ch << " sample " << i;
}

// Called directly with a block longer than it was prepared for, the engine works in slices of the
// prepared size instead of running past its scratch buffer, and gives what the slices give.
TEST (EngineChain, EngineSlicesBlocksLongerThanPrepared)
{
    // Deterministic: no random bite copy; weight and widener dry so the high band carries signal.
    EngineSettings settings;
    settings.distortion.inputGain = 4.0f;
    settings.biteShare = 0.0f;
    settings.weight.wetShare = 0.0f;
    settings.stereoShare = 0.0f;

    VrakEngine sliced, reference;
    for (auto* engine : { &sliced, &reference })
    {
        engine->prepareEngine ({ 48000.0, 64, 2 });
        engine->applySettings (settings);
        engine->resetEngine();
    }

    juce::Random random (8);
    juce::AudioBuffer<float> input (2, 1000);
    fillNoise (input, random, 0.5f);

    juce::AudioBuffer<float> longBlock (input), pieces (input);
    juce::dsp::AudioBlock<float> whole (longBlock);
    sliced.processEngine (juce::dsp::ProcessContextReplacing<float> (whole));

    for (int start = 0; start < 1000; start += 64)
    {
        juce::dsp::AudioBlock<float> piece (pieces);
        auto sub = piece.getSubBlock ((size_t) start, (size_t) juce::jmin (64, 1000 - start));
        reference.processEngine (juce::dsp::ProcessContextReplacing<float> (sub));
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (longBlock.getSample (ch, i), pieces.getSample (ch, i)) << "channel " << ch << " sample " << i;
    // White noise has little below the crossover: most of the output comes through the high band.
    EXPECT_GT (longBlock.getRMSLevel (0, 200, 800), 0.5f * input.getRMSLevel (0, 200, 800));
}

// The drive stages' first-order filters keep the framework's coefficient and states, and their
// loop takes the framework's step: each block must come out identical to the bit, taken as the
// loop takes it (the step per sample, the snap to zero after the block, a high-pass at 0 Hz at
// rest left out), for both types, cut-offs from 0 Hz (the distortion stage's high-pass) to just
// below half the rate, one or two channels, tiny signals and a cut-off change.
TEST (DriveFilters, FirstOrderFiltersMatchTheFrameworkBitForBit)
{
    using Type = juce::dsp::FirstOrderTPTFilterType;
    juce::ScopedNoDenormals noDenormals;

    struct Case
    {
        Type type;
        float hz;
    };
    const Case cases[] = { { Type::highpass, 0.0f }, { Type::highpass, 20.0f }, { Type::lowpass, 22000.0f }, { Type::lowpass, 23997.0f }, { Type::lowpass, 1000.0f } };

    for (const auto& c : cases)
        for (const int channels : { 1, 2 })
        {
            SCOPED_TRACE (juce::String (c.type == Type::lowpass ? "low-pass " : "high-pass ") + juce::String (c.hz) + " Hz, "
                          + juce::String (channels) + " channel(s)");
            juce::dsp::FirstOrderTPTFilter<float> framework;
            framework.setType (c.type);
            StereoFirstOrderFilter stereo (c.type);
            framework.prepare ({ 48000.0, 512, (juce::uint32) channels });
            stereo.prepare (48000.0);
            framework.setCutoffFrequency (c.hz);
            stereo.setCutoffFrequency (c.hz);

            juce::Random random (4);
            size_t mismatches = 0;
            int round = 0;

            for (const int n : { 512, 1, 37, 256, 5, 512, 64 })
            {
                const auto level = ++round == 4 ? 1.0e-9f : 1.5f;
                juce::AudioBuffer<float> a (channels, n), b;
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        a.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));

                b.makeCopyOf (a);
                juce::dsp::AudioBlock<float> blockA (a);
                framework.process (juce::dsp::ProcessContextReplacing<float> (blockA));

                if (! stereo.leavesInputUnchanged())
                {
                    for (int ch = 0; ch < channels; ++ch)
                        for (auto* x = b.getWritePointer (ch); x != b.getWritePointer (ch) + n; ++x)
                            *x = c.type == Type::lowpass ? firstOrderStep<true> (*x, stereo.getStates()[ch], stereo.getCoefficient())
                                                         : firstOrderStep<false> (*x, stereo.getStates()[ch], stereo.getCoefficient());

                    stereo.snapStatesToZero();
                }

                for (int ch = 0; ch < channels; ++ch)
                    mismatches += (size_t) (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) n) != 0);

                if (round == 5)
                {
                    framework.setCutoffFrequency (c.hz * 0.5f);
                    stereo.setCutoffFrequency (c.hz * 0.5f);
                }
            }

            EXPECT_EQ (mismatches, 0u);
        }
}
