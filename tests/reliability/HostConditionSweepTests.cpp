// Runs the processor through the conditions a host can create: every sample rate a host may
// choose, block sizes from one sample to longer than announced, changing block sizes, every
// choice of both drive stages, every control at its extremes, and hostile inputs. Every run
// must stay finite, keep silence silent and allocate nothing while processing.
#include "reliability/HostRun.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    using HostRun::Input;

    constexpr std::array<double, 9> allRates { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
    constexpr std::array<Input, 6> allInputs { Input::silence, Input::noise, Input::loudSine, Input::dc, Input::nan, Input::infinity };

    // How a host announces and delivers blocks.
    struct BlockPlan
    {
        const char* name;
        int preparedMaximum;
        std::vector<int> hostBlocks; // cycled through
    };

    const std::vector<BlockPlan>& blockPlans()
    {
        static const std::vector<BlockPlan> plans {
            { "1", 1, { 1 } },
            { "2", 2, { 2 } },
            { "17", 17, { 17 } },
            { "64", 64, { 64 } },
            { "512", 512, { 512 } },
            { "4096", 4096, { 4096 } },
            { "1500 announced as 512", 512, { 1500 } },
            // Hosts shorten blocks around loop points and automation, and may send empty ones.
            { "varying, announced 512", 512, { 1, 512, 17, 0, 300, 64, 2, 511, 128 } },
        };
        return plans;
    }

    long runLengthFor (const std::vector<int>& hostBlocks)
    {
        int largest = 1;
        for (auto size : hostBlocks)
            largest = juce::jmax (largest, size);
        return juce::jmax (16384L, 4L * largest);
    }

    // The bad sample sits early, so most of the run shows whether the output recovered.
    constexpr long badSampleIndex = 1000;

    void expectHealthy (const HostRun::Result& r, Input input)
    {
        SCOPED_TRACE (HostRun::nameOf (input));
        EXPECT_EQ (r.allocations, 0) << "heap allocation on the audio thread";
        EXPECT_EQ (r.nonFiniteOutputsInCleanBlocks, 0) << "finite input gave non-finite output";
        // Blocks holding a bad sample come out silent instead of passing it on to the host.
        EXPECT_EQ (r.nonFiniteOutputs, 0) << "non-finite output reached the host";

        if (input == Input::silence)
            EXPECT_EQ (r.nonSilentOutputs, 0) << "silence in did not give silence out";
        else
            EXPECT_GT (r.tailEnergy, 0.0) << "no output at the end of the run";
    }

    std::unique_ptr<VrakProcessor> makePrepared (double rate, int maximumBlock)
    {
        auto p = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
        p->setRateAndBufferSizeDetails (rate, maximumBlock);
        p->prepareToPlay (rate, maximumBlock);
        return p;
    }

    juce::String describe (double rate) { return juce::String (rate, 0) + " Hz"; }

    std::string rateName (const ::testing::TestParamInfo<double>& rate)
    {
        return std::to_string ((int) rate.param) + "Hz";
    }

    // Sets the choices of both drive stages; a change of oversampling re-prepares the engine,
    // which allocates, so it is applied here rather than inside a counted block.
    void setChoices (VrakProcessor& p, int distortionOversampler, int weightOversampler, int distortionType, int weightType)
    {
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) distortionOversampler);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) weightOversampler);
        PreparedProcessor::set (*p.multiBandParameters.distortionType, (float) distortionType);
        PreparedProcessor::set (*p.weightParameters.weightType, (float) weightType);
        p.updateEngineSettings();
    }

    std::vector<juce::RangedAudioParameter*> publishedControls (VrakProcessor& p)
    {
        auto& mb = p.multiBandParameters;
        return { mb.stereoMix, mb.distortionInGain, mb.biteMix, mb.distortionMix, mb.multiBandFreq, p.weightParameters.weightInGain };
    }

    enum class Level
    {
        minimum,
        defaultValue,
        maximum
    };

    // Moved in a block on the audio thread, as host automation does: not applied beforehand.
    void setLevel (juce::RangedAudioParameter& parameter, Level level)
    {
        const auto normalised = level == Level::minimum   ? 0.0f
                                : level == Level::maximum ? 1.0f
                                                          : parameter.getDefaultValue();
        parameter.setValueNotifyingHost (normalised);
    }
}

//==============================================================================
class SweepAtRate : public ::testing::TestWithParam<double>
{};

// Full cross product at the default settings: every rate x every block plan x every input.
TEST_P (SweepAtRate, EveryBlockPlanAndInputAtDefaults)
{
    const auto rate = GetParam();

    for (const auto& plan : blockPlans())
        for (auto input : allInputs)
        {
            SCOPED_TRACE (describe (rate) + ", blocks " + plan.name);
            auto p = makePrepared (rate, plan.preparedMaximum);
            expectHealthy (HostRun::run (*p, input, rate, runLengthFor (plan.hostBlocks), plan.hostBlocks, badSampleIndex), input);
        }
}

INSTANTIATE_TEST_SUITE_P (AllRates, SweepAtRate, ::testing::ValuesIn (allRates),
                          rateName);

//==============================================================================
class ChoicesAtRate : public ::testing::TestWithParam<double>
{};

// Every oversampling choice of both stages crossed with every waveshaper choice of both
// (6 x 6 x 2 x 2), at the lowest, a common and the highest rate, with varying blocks.
TEST_P (ChoicesAtRate, EveryOversamplingAndWaveshaperCombination)
{
    const auto rate = GetParam();
    const std::vector<int> blocks { 64, 1, 17, 256, 3 };
    constexpr long length = 6000;

    auto p = makePrepared (rate, 256);

    for (int distortionOversampler = 0; distortionOversampler < 6; ++distortionOversampler)
        for (int weightOversampler = 0; weightOversampler < 6; ++weightOversampler)
            for (int distortionType = 0; distortionType < 2; ++distortionType)
                for (int weightType = 0; weightType < 2; ++weightType)
                {
                    SCOPED_TRACE (describe (rate) + ", oversampling " + juce::String (distortionOversampler) + "/"
                                  + juce::String (weightOversampler) + ", waveshaper " + juce::String (distortionType)
                                  + "/" + juce::String (weightType));
                    setChoices (*p, distortionOversampler, weightOversampler, distortionType, weightType);

                    for (auto input : { Input::silence, Input::loudSine, Input::nan })
                    {
                        // Each input starts from cleared signal state, so silence must stay silent.
                        p->reset();
                        expectHealthy (HostRun::run (*p, input, rate, length, blocks, 200), input);
                    }
                }
}

INSTANTIATE_TEST_SUITE_P (LowCommonHigh, ChoicesAtRate, ::testing::Values (8000.0, 44100.0, 384000.0),
                          rateName);

//==============================================================================
// Every combination of the six published controls at minimum, default and maximum (3^6 = 729)
// at 44100 Hz, each with full-scale noise carrying a NaN and with silence.
TEST (HostConditionSweep, EveryCombinationOfPublishedControlExtremes)
{
    constexpr double rate = 44100.0;
    const std::vector<int> blocks { 512 };
    auto p = makePrepared (rate, 512);
    auto controls = publishedControls (*p);
    const Level levels[] = { Level::minimum, Level::defaultValue, Level::maximum };

    for (int combination = 0; combination < 729; ++combination)
    {
        juce::String name;
        for (size_t c = 0, rest = (size_t) combination; c < controls.size(); ++c, rest /= 3)
        {
            setLevel (*controls[c], levels[rest % 3]);
            name << controls[c]->getParameterID() << "=" << controls[c]->getCurrentValueAsText() << " ";
        }
        SCOPED_TRACE (name);

        for (auto input : { Input::silence, Input::nan })
        {
            p->reset();
            expectHealthy (HostRun::run (*p, input, rate, 4096, blocks, 700), input);
        }
    }
}

// Each published control alone at its extremes, and all of them at once, at the edges of the
// rate range with every input and changing block sizes.
TEST (HostConditionSweep, PublishedControlExtremesAtTheEdgeRates)
{
    const std::vector<int> blocks { 17, 512, 1, 64 };

    for (auto rate : { 8000.0, 384000.0 })
    {
        auto p = makePrepared (rate, 512);
        auto controls = publishedControls (*p);

        for (int which = -1; which < (int) controls.size(); ++which) // -1: all controls together
            for (auto level : { Level::minimum, Level::maximum })
            {
                for (size_t c = 0; c < controls.size(); ++c)
                    setLevel (*controls[c], which < 0 || (int) c == which ? level : Level::defaultValue);

                SCOPED_TRACE (describe (rate) + ", " + (which < 0 ? juce::String ("all controls") : controls[(size_t) which]->getParameterID())
                              + (level == Level::minimum ? " at minimum" : " at maximum"));

                for (auto input : allInputs)
                {
                    p->reset();
                    expectHealthy (HostRun::run (*p, input, rate, 8192, blocks, 900), input);
                }
            }
    }
}

// The internal settings are not published, but the engine must survive every value they can
// hold: cut-offs at 0 Hz and at 22000 Hz (above half of the low rates), compensation gains of
// +-40 dB, alone and together with the published controls at their maximum.
TEST (HostConditionSweep, InternalSettingExtremes)
{
    const std::vector<int> blocks { 64, 7, 512 };

    for (auto rate : { 8000.0, 22050.0, 384000.0 })
    {
        auto p = makePrepared (rate, 512);
        auto& mb = p->multiBandParameters;
        auto& wp = p->weightParameters;
        juce::RangedAudioParameter* internals[] = { mb.distortionLowpass, mb.distortionHighpass, mb.distortionCompGain,
                                                    wp.weightLowpass, wp.weightHighpass, wp.weightCompGain, wp.weightMix };

        for (int which = -1; which < (int) std::size (internals); ++which) // -1: all together, published at maximum
            for (auto level : { Level::minimum, Level::maximum })
            {
                for (int c = 0; c < (int) std::size (internals); ++c)
                    setLevel (*internals[c], which < 0 || c == which ? level : Level::defaultValue);

                for (auto* control : publishedControls (*p))
                    setLevel (*control, which < 0 ? Level::maximum : Level::defaultValue);

                p->updateEngineSettings();

                SCOPED_TRACE (describe (rate) + ", " + (which < 0 ? juce::String ("all settings") : internals[which]->getParameterID())
                              + (level == Level::minimum ? " at minimum" : " at maximum"));

                for (auto input : allInputs)
                {
                    p->reset();
                    expectHealthy (HostRun::run (*p, input, rate, 8192, blocks, 900), input);
                }
            }
    }
}
