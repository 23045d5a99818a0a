#include "engine/blocks/LatencyCompensatedMix.h"

LatencyCompensatedMix::LatencyCompensatedMix (Shortcut chosen)
    : shortcut (chosen)
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
}

void LatencyCompensatedMix::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The line and the mixer start from zeros; a part that is left out stays so and comes back
    // from them.
    dryLine.prepare (spec);
    mixer.prepare (spec);
    wetRamp.prepare (spec.sampleRate);
}

void LatencyCompensatedMix::reset()
{
    dryLine.reset();
    leftOut = LeftOut::nothing;
    mixer.reset();
    wetRamp.reset();
}

void LatencyCompensatedMix::setWetMixProportion (float share, float latencyInSamples)
{
    wetShare = juce::jlimit (0.0f, 1.0f, share);

    // A part that was left out comes back while the mixer still stands at the share it was left
    // out at, so that consuming the refill does not move the mixer's volumes.
    if (leftOut != LeftOut::nothing && wetShare != shareLeftOutAt (leftOut))
        resume (latencyInSamples);

    mixer.setWetMixProportion (wetShare);
    wetRamp.setTarget (wetShare);
}

void LatencyCompensatedMix::resume (float latencyInSamples) noexcept
{
    if (leftOut == LeftOut::nothing)
        return;

    leftOut = LeftOut::nothing;
    dryLine.refill (mixer, latencyInSamples);
}

void LatencyCompensatedMix::mixDryOnly (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept
{
    jassert (canLeaveOutWetPath());

    // The mixer would only copy its delayed dry signal; the dry line computes the same delay for
    // the two channels it is prepared for.
    if (shortcut == Shortcut::leaveOutMixerAtSilentWet && block.getNumChannels() == MixerDryLine::maximumChannels)
    {
        if (leftOut != LeftOut::mixer)
        {
            leftOut = LeftOut::mixer;
            dryLine.settle (latencyInSamples);
        }

        dryLine.delay (block, latencyInSamples);
        return;
    }

    pushDrySamples (block, latencyInSamples);
    block.clear();
    mixer.mixWetSamples (block);
}

void LatencyCompensatedMix::pushDrySamples (const juce::dsp::AudioBlock<const float>& block, float latencyInSamples) noexcept
{
    // At a wet share of 1 the dry signal is multiplied by 0: it is only kept, as long as the dry
    // line can keep every channel of it.
    if (shortcut == Shortcut::leaveOutDryPathAtFullWet && wetRamp.isFull() && block.getNumChannels() <= MixerDryLine::maximumChannels)
    {
        dryLine.keep (block);
        leftOut = LeftOut::dryPath;
        return;
    }

    // A part left out comes back with the kept inputs before this block's.
    resume (latencyInSamples);
    dryLine.keep (block);
    mixer.setWetLatency (latencyInSamples);
    mixer.pushDrySamples (block);
}

void LatencyCompensatedMix::mixWetSamples (const juce::dsp::AudioBlock<float>& block) noexcept
{
    wetRamp.advance ((int) block.getNumSamples());

    // With the dry share at exactly 0 and the wet share at 1 the mix is the wet signal itself.
    if (leftOut != LeftOut::dryPath)
        mixer.mixWetSamples (block);
}

bool LatencyCompensatedMix::isAtRest (float latencyInSamples) const noexcept
{
    if (! hasSteadySettings())
        return false;

    switch (leftOut)
    {
        case LeftOut::dryPath: return dryLine.keptInputsAreSilent(); // a refill feeds the mixer zeros
        case LeftOut::mixer: return dryLine.isAtRest();
        case LeftOut::nothing: break;
    }

    return dryLine.mixerLineIsAtRest (latencyInSamples);
}
