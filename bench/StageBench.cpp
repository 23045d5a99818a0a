#include "BenchCounters.h"

#include "engine/VrakEngine.h"

#include <functional>

// Each stage alone on a stereo block of noise at 48 kHz, 512 samples, with the settings the
// running plug-in uses (oversampling "4X" unless said), so the hot spots show.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };

    juce::AudioBuffer<float> makeNoise()
    {
        juce::Random random (2);
        juce::AudioBuffer<float> buffer (2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
        return buffer;
    }

    template <typename Process>
    void runStage (benchmark::State& state, Process&& process)
    {
        const auto input = makeNoise();
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        addAudioCounters (state, blockSize, rate);
    }

    // The two Linkwitz-Riley filters of the band split, each over its own copy; argument 0: the
    // engine's stereo loops, 1: the framework's filters (what the loops replace).
    void bandSplit (benchmark::State& state)
    {
        juce::AudioBuffer<float> high (2, blockSize);
        const bool framework = state.range (0) != 0;
        const auto crossoverHz = SubClean::frequencyForStep (SubClean::defaultStep);
        juce::dsp::LinkwitzRileyFilter<float> frameworkLowpass, frameworkHighpass;
        frameworkLowpass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        frameworkHighpass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
        StereoLinkwitzRileyFilter lowpass (juce::dsp::LinkwitzRileyFilterType::lowpass), highpass (juce::dsp::LinkwitzRileyFilterType::highpass);

        for (auto* filter : { &frameworkLowpass, &frameworkHighpass })
        {
            filter->prepare (spec);
            filter->setCutoffFrequency (crossoverHz);
        }

        for (auto* filter : { &lowpass, &highpass })
        {
            filter->prepare (spec);
            filter->setCutoffFrequency (crossoverHz);
        }

        runStage (state, [&] (const auto& context) {
            juce::dsp::AudioBlock<float> highBlock (high);
            highBlock.copyFrom (context.getOutputBlock());
            const juce::dsp::ProcessContextReplacing<float> highContext (highBlock);

            if (framework)
            {
                frameworkLowpass.process (context);
                frameworkHighpass.process (highContext);
            }
            else
            {
                lowpass.process (context);
                highpass.process (highContext);
            }

            context.getOutputBlock().add (highBlock);
        });
    }

    // The band split as the engine runs it: the input copied into both bands, the low-pass and the
    // high-pass in one loop (StereoLinkwitzRileyFilter::processPair), the bands summed.
    void bandSplitPaired (benchmark::State& state)
    {
        StereoLinkwitzRileyFilter lowpass (juce::dsp::LinkwitzRileyFilterType::lowpass), highpass (juce::dsp::LinkwitzRileyFilterType::highpass);

        for (auto* filter : { &lowpass, &highpass })
        {
            filter->prepare (spec);
            filter->setCutoffFrequency (SubClean::frequencyForStep (SubClean::defaultStep));
        }

        juce::AudioBuffer<float> bands (4, blockSize);

        runStage (state, [&] (const auto& context) {
            auto& block = context.getOutputBlock();
            juce::dsp::AudioBlock<float> scratch (bands);
            auto low = scratch.getSubsetChannelBlock (0, 2), high = scratch.getSubsetChannelBlock (2, 2);
            low.copyFrom (block);
            high.copyFrom (block);
            StereoLinkwitzRileyFilter::processPair (lowpass, low, highpass, high);
            block.replaceWithSumOf (low, high);
        });
    }

    // Up-sampling, curve and 0.7 scaling, down-sampling; argument: oversampling choice.
    void distortionCurve (benchmark::State& state)
    {
        StereoOversampler oversampler ((int) state.range (0));
        runStage (state, [&] (const auto& context) { oversampler.process (context.getOutputBlock(), OversampledCurve::tanh); });
    }

    void weightStage (benchmark::State& state)
    {
        DriveStage weight { OversampledCurve::abs };
        EngineSettings::DriveStage settings;
        settings.inputGain = 10.0f;
        settings.wetShare = 0.1f;
        settings.preHighpassHz = 20.0f;
        weight.prepare (spec);
        weight.applySettings (settings);
        weight.reset();
        runStage (state, [&] (const auto& context) { weight.process (context.getOutputBlock()); });
    }

    void biteStage (benchmark::State& state)
    {
        BiteStage bite;
        bite.prepare (spec);
        bite.setWetMixProportion (0.5f);
        bite.reset();
        runStage (state, [&] (const auto& context) { bite.process (context); });
    }

    void stereoWidener (benchmark::State& state)
    {
        StereoWidener widener;
        widener.prepare (spec);
        widener.setWetMixProportion (0.5f);
        widener.reinitialise();
        runStage (state, [&] (const auto& context) { widener.process (context); });
    }

    // The whole engine (band split and high band) with the plug-in's default settings, for
    // comparison with the parts: the weight stage's share follows its input gain, 0 dB.
    void wholeEngine (benchmark::State& state)
    {
        EngineSettings settings;
        settings.weight.wetShare = 0.0f;
        settings.weight.preHighpassHz = 20.0f;
        VrakEngine engine;
        engine.prepareEngine (spec);
        engine.applySettings (settings);
        engine.resetEngine();
        runStage (state, [&] (const auto& context) { engine.processEngine (context); });
    }
}

BENCHMARK (bandSplit)->ArgName ("framework")->DenseRange (0, 1);
BENCHMARK (bandSplitPaired);
BENCHMARK (distortionCurve)->ArgName ("oversampler")->DenseRange (0, 5);
BENCHMARK (weightStage);
BENCHMARK (biteStage);
BENCHMARK (stereoWidener);
BENCHMARK (wholeEngine);
