#include "engine/OversamplerBank.h"

OversamplerBank::OversamplerBank()
    : oversamplers { Oversampler (numChannels, factorExponentForIndex (0), filterType, true, usesIntegerLatencyForIndex (0)),
                     Oversampler (numChannels, factorExponentForIndex (1), filterType, true, usesIntegerLatencyForIndex (1)),
                     Oversampler (numChannels, factorExponentForIndex (2), filterType, true, usesIntegerLatencyForIndex (2)),
                     Oversampler (numChannels, factorExponentForIndex (3), filterType, true, usesIntegerLatencyForIndex (3)),
                     Oversampler (numChannels, factorExponentForIndex (4), filterType, true, usesIntegerLatencyForIndex (4)),
                     Oversampler (numChannels, factorExponentForIndex (5), filterType, true, usesIntegerLatencyForIndex (5)) },
      stereoLoops { makeStereoLoops (0), makeStereoLoops (1), makeStereoLoops (2),
                    makeStereoLoops (3), makeStereoLoops (4), makeStereoLoops (5) }
{
    readLatencies();
}

void OversamplerBank::readLatencies() noexcept
{
    for (int index = 0; index < numConfigurations; ++index)
        latencies[(size_t) index] = get (index).getLatencyInSamples();
}

StereoOversampler OversamplerBank::makeStereoLoops (int index) const
{
    // The integer-latency option adds a fractional delay that the framework derives from the
    // latency without it: that of the plain configuration with the same factor.
    return StereoOversampler (factorExponentForIndex (index), usesIntegerLatencyForIndex (index),
                              get (index % 3).getLatencyInSamples());
}

void OversamplerBank::prepare (size_t maximumBlockSize)
{
    for (auto& oversampler : oversamplers)
        oversampler.initProcessing (maximumBlockSize);

    // The integer-latency option's fractional delay is only set up by initProcessing.
    readLatencies();

    for (auto& loops : stereoLoops)
        loops.reset();
}

void OversamplerBank::reset() noexcept
{
    for (auto& oversampler : oversamplers)
        oversampler.reset();

    for (auto& loops : stereoLoops)
        loops.reset();
}

OversamplerBank::Oversampler& OversamplerBank::get (int index) noexcept
{
    return oversamplers[(size_t) clampIndex (index)];
}

const OversamplerBank::Oversampler& OversamplerBank::get (int index) const noexcept
{
    return oversamplers[(size_t) clampIndex (index)];
}

const StereoOversampler& OversamplerBank::getStereoLoops (int index) const noexcept
{
    return stereoLoops[(size_t) clampIndex (index)];
}

StereoOversampler& OversamplerBank::getStereoLoops (int index) noexcept
{
    return stereoLoops[(size_t) clampIndex (index)];
}

void OversamplerBank::processCurve (int index, const juce::dsp::AudioBlock<float>& block, const ShaperSlots& shapers,
                                    int shaperIndex, const OversamplerEdges& edges) noexcept
{
    auto& loops = getStereoLoops (index);
    jassert (loops.hasLoops() && block.getNumChannels() <= numChannels);

    if (loops.hasLoops())
        loops.process (block, shapers.curveFor (shaperIndex), edges);
}

bool OversamplerBank::isAtRest (int index) const noexcept
{
    return getStereoLoops (index).isAtRest();
}
