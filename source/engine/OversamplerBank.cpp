#include "engine/OversamplerBank.h"

OversamplerBank::OversamplerBank()
    : oversamplers { Oversampler (numChannels, factorExponentForIndex (0), filterType, true, usesIntegerLatencyForIndex (0)),
                     Oversampler (numChannels, factorExponentForIndex (1), filterType, true, usesIntegerLatencyForIndex (1)),
                     Oversampler (numChannels, factorExponentForIndex (2), filterType, true, usesIntegerLatencyForIndex (2)),
                     Oversampler (numChannels, factorExponentForIndex (3), filterType, true, usesIntegerLatencyForIndex (3)),
                     Oversampler (numChannels, factorExponentForIndex (4), filterType, true, usesIntegerLatencyForIndex (4)),
                     Oversampler (numChannels, factorExponentForIndex (5), filterType, true, usesIntegerLatencyForIndex (5)) }
{
}

void OversamplerBank::prepare (size_t maximumBlockSize)
{
    for (auto& oversampler : oversamplers)
        oversampler.initProcessing (maximumBlockSize);
}

void OversamplerBank::reset() noexcept
{
    for (auto& oversampler : oversamplers)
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
