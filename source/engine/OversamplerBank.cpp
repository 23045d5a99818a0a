#include "engine/OversamplerBank.h"

OversamplerBank::OversamplerBank()
    : oversamplers { Oversampler (numChannels, factorExponentForIndex (0), filterType, true, usesIntegerLatencyForIndex (0)),
                     Oversampler (numChannels, factorExponentForIndex (1), filterType, true, usesIntegerLatencyForIndex (1)),
                     Oversampler (numChannels, factorExponentForIndex (2), filterType, true, usesIntegerLatencyForIndex (2)),
                     Oversampler (numChannels, factorExponentForIndex (3), filterType, true, usesIntegerLatencyForIndex (3)),
                     Oversampler (numChannels, factorExponentForIndex (4), filterType, true, usesIntegerLatencyForIndex (4)),
                     Oversampler (numChannels, factorExponentForIndex (5), filterType, true, usesIntegerLatencyForIndex (5)) },
      // The configurations without integer latency (0-2) report the cascade's own latency.
      stereoOversamplers { StereoOversampler (factorExponentForIndex (0), usesIntegerLatencyForIndex (0), oversamplers[0].getLatencyInSamples()),
                           StereoOversampler (factorExponentForIndex (1), usesIntegerLatencyForIndex (1), oversamplers[1].getLatencyInSamples()),
                           StereoOversampler (factorExponentForIndex (2), usesIntegerLatencyForIndex (2), oversamplers[2].getLatencyInSamples()),
                           StereoOversampler (factorExponentForIndex (3), usesIntegerLatencyForIndex (3), oversamplers[0].getLatencyInSamples()),
                           StereoOversampler (factorExponentForIndex (4), usesIntegerLatencyForIndex (4), oversamplers[1].getLatencyInSamples()),
                           StereoOversampler (factorExponentForIndex (5), usesIntegerLatencyForIndex (5), oversamplers[2].getLatencyInSamples()) }
{
}

void OversamplerBank::prepare (size_t maximumBlockSize)
{
    for (auto& oversampler : oversamplers)
        oversampler.initProcessing (maximumBlockSize);

    for (auto& oversampler : stereoOversamplers)
        oversampler.prepare (maximumBlockSize);
}

void OversamplerBank::reset() noexcept
{
    for (auto& oversampler : oversamplers)
        oversampler.reset();

    for (auto& oversampler : stereoOversamplers)
        oversampler.reset();
}

OversamplerBank::Oversampler& OversamplerBank::get (int index) noexcept
{
    return oversamplers[(size_t) clampIndex (index)];
}

const OversamplerBank::Oversampler& OversamplerBank::get (int index) const noexcept
{
    return oversamplers[(size_t) clampIndex (index)];
}

juce::dsp::AudioBlock<float> OversamplerBank::processSamplesUp (int index, const juce::dsp::AudioBlock<const float>& block) noexcept
{
    if (usesFrameworkLoops)
        return get (index).processSamplesUp (block);

    return stereoOversamplers[(size_t) clampIndex (index)].processSamplesUp (block);
}

void OversamplerBank::processSamplesDown (int index, juce::dsp::AudioBlock<float>& block) noexcept
{
    if (usesFrameworkLoops)
        get (index).processSamplesDown (block);
    else
        stereoOversamplers[(size_t) clampIndex (index)].processSamplesDown (block);
}
