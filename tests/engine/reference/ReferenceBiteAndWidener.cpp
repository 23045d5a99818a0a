/*
 * Sample-by-sample oracles built from the framework's delay line, IIR filters and linear dry/wet
 * mixer. Each process call pushes the untouched block to its mixer as dry, rewrites the block in
 * place as wet, and then blends the two by the wet share. Both classes need prepare before
 * process, and the block must have at least two channels.
 */
#include "ReferenceBiteAndWidener.h"

#include "engine/BiteStage.h"
#include "engine/StereoWidener.h"

ReferenceBite::ReferenceBite()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void ReferenceBite::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = (int) spec.sampleRate; // the design uses whole hertz
    // Both values are in samples: each read lands at baseDelay plus a jitter in [-jitterDepth,
    // +jitterDepth).
    baseDelay = (float) (rate * BiteStage::baseDelaySeconds);
    jitterDepth = (float) ((double) BiteStage::jitterSetting * BiteStage::jitterSecondsPerSetting * rate);

    delayLine.setMaximumDelayInSamples (rate); // one second
    delayLine.setDelay ((float) rate);
    delayLine.prepare (spec);

    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    leftHighpass = juce::dsp::IIR::Filter<float> (Coefficients::makeHighPass (rate, BiteStage::highpassHz, BiteStage::highpassQ));
    rightHighpass = juce::dsp::IIR::Filter<float> (Coefficients::makeHighPass (rate, BiteStage::highpassHz, BiteStage::highpassQ));
    mixer.prepare (spec);
}

void ReferenceBite::reset()
{
    delayLine.reset();
    leftHighpass.reset();
    rightHighpass.reset();
    mixer.reset();
}

void ReferenceBite::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    mixer.pushDrySamples (block);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        // Both draws come before any read, so each channel has its own jitter.
        const auto r0 = generator.nextFloat();
        const auto r1 = generator.nextFloat();

        // With r0 = 0.75 the read sits at baseDelay + 0.5 × jitterDepth.
        const auto w0 = delayLine.popSample (0, (2.0f * r0 - 1.0f) * jitterDepth + baseDelay);
        const auto w1 = delayLine.popSample (1, (2.0f * r1 - 1.0f) * jitterDepth + baseDelay);

        // Each read comes before the push, so it never sees the current input sample.
        delayLine.pushSample (0, left[i]);
        delayLine.pushSample (1, right[i]);

        left[i] = leftHighpass.processSample (w0);
        right[i] = rightHighpass.processSample (w1);
    }

    mixer.mixWetSamples (block);
}

ReferenceWidener::ReferenceWidener()
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void ReferenceWidener::prepare (const juce::dsp::ProcessSpec& spec)
{
    const auto rate = (int) spec.sampleRate;
    const auto design = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, StereoWidener::highpassHz);
    *firstHighpass.state = *design;
    *secondHighpass.state = *design;
    // Both duplicators hold the same copied design before prepare builds their per-channel filters
    // on it.
    firstHighpass.prepare (spec);
    secondHighpass.prepare (spec);

    constexpr auto width = StereoWidener::defaultWidthSetting;
    constexpr auto delaySetting = StereoWidener::defaultDelaySetting;
    // A width of 1 gives 0.5 and 0.5; a width of 0.5 gives midGain 0.5 and sideGain 0, which
    // leaves half the mono sum on both sides.
    midGain = (1.5f - width) * width;
    sideGain = (width - 0.5f) * width;
    // A setting of 0.5 gives 0.25 × 2080 + 20 = 540 samples, truncated toward zero.
    delaySamples = (int) (float) ((double) delaySetting * (double) delaySetting * 2080.0 + 20.0);
    mixer.prepare (spec);
    reset();
}

void ReferenceWidener::reset()
{
    firstHighpass.reset();
    secondHighpass.reset();
    history.fill (0.0f);
    writePosition = 0;
    mixer.reset();
}

void ReferenceWidener::process (const juce::dsp::ProcessContextReplacing<float>& context)
{
    auto block = context.getOutputBlock();
    mixer.pushDrySamples (block);
    // Filtering first means the sum below uses filtered channels, while the mixer's dry copy stays
    // unfiltered.
    firstHighpass.process (context);
    secondHighpass.process (context);

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);

    for (size_t i = 0; i < block.getNumSamples(); ++i)
    {
        // The history is written backwards, so writePosition + delay is the past.
        const auto m = left[i] + right[i];
        // The sum is stored before the read, so a delay of 0 would return the current sum.
        history[(size_t) writePosition] = m;
        const auto s = history[(size_t) ((writePosition + delaySamples) % ringSize)];

        left[i] = midGain * m - sideGain * s;
        right[i] = midGain * m + sideGain * s;

        writePosition = writePosition == 0 ? ringSize - 1 : writePosition - 1;
    }

    mixer.mixWetSamples (block);
}
