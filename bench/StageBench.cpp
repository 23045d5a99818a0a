#include "BenchCounters.h"

#include "engine/BiteStage.h"
#include "engine/DistortionStage.h"
#include "engine/StereoWidener.h"
#include "engine/VrakEngine.h"
#include "engine/WeightStage.h"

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
        VrakEngine engine;
        engine.prepareEngine (spec);
        juce::AudioBuffer<float> high (2, blockSize);
        const bool framework = state.range (0) != 0;
        juce::dsp::LinkwitzRileyFilter<float> frameworkLowpass, frameworkHighpass;
        frameworkLowpass.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        frameworkHighpass.setType (juce::dsp::LinkwitzRileyFilterType::highpass);

        for (auto* filter : { &frameworkLowpass, &frameworkHighpass })
        {
            filter->prepare (spec);
            filter->setCutoffFrequency (engine.getCrossoverFrequency());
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
                engine.crossoverLowpass.process (context);
                engine.crossoverHighpass.process (highContext);
            }

            context.getOutputBlock().add (highBlock);
        });
    }

    // Up-sampling, curve and 0.7 scaling, down-sampling; argument: oversampling choice.
    void distortionCurve (benchmark::State& state)
    {
        DistortionStage chain;
        chain.setOversampling ((int) state.range (0));
        chain.prepare (spec);
        chain.reset();
        runStage (state, [&] (const auto& context) { chain.processDriveCurve (context); });
    }

    void weightStage (benchmark::State& state)
    {
        WeightStage weight;
        weight.setOversampling (1);
        weight.prepare (spec);
        weight.setInputGain (10.0f);
        weight.setWetMixProportion (0.1f);
        weight.setPostLowpassCutoff (22000.0f);
        weight.setPreHighpassCutoff (20.0f);
        weight.setCompensationGain (1.0f);
        weight.reset();
        runStage (state, [&] (const auto& context) { weight.process (context); });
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

    // The whole high-band chain with default settings, for comparison with the parts.
    void wholeChain (benchmark::State& state)
    {
        DistortionStage chain;
        chain.setOversampling (1);
        chain.getWeightStage().setOversampling (1);
        chain.prepare (spec);
        chain.setInputGain (1.0f);
        chain.setCompensationGain (1.0f);
        chain.setWetMixProportion (1.0f);
        chain.setPostLowpassCutoff (22000.0f);
        chain.getWeightStage().setInputGain (1.0f);
        chain.getWeightStage().setCompensationGain (1.0f);
        chain.getWeightStage().setWetMixProportion (0.0f);
        chain.getWeightStage().setPostLowpassCutoff (22000.0f);
        chain.getWeightStage().setPreHighpassCutoff (20.0f);
        chain.getBiteStage().setWetMixProportion (0.0f);
        chain.getStereoWidener().setWetMixProportion (0.0f);
        chain.reset();
        runStage (state, [&] (const auto& context) { chain.process (context); });
    }
}

BENCHMARK (bandSplit)->ArgName ("framework")->DenseRange (0, 1);
BENCHMARK (distortionCurve)->ArgName ("oversampler")->DenseRange (0, 5);
BENCHMARK (weightStage);
BENCHMARK (biteStage);
BENCHMARK (stereoWidener);
BENCHMARK (wholeChain);
