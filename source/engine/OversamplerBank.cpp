/*
 * Builds all six configurations at construction and hands each block to the one an index selects,
 * the index clamped into range first.
 */
#include "engine/OversamplerBank.h"

OversamplerBank::OversamplerBank()
    : stereoLoops { make (0), make (1), make (2), make (3), make (4), make (5) }
{
}

void OversamplerBank::reset() noexcept
{
    for (auto& loops : stereoLoops)
        loops.reset();
}

void OversamplerBank::processCurve (int index, const juce::dsp::AudioBlock<float>& block, OversampledCurve curve,
                                    const OversamplerEdges& edges) noexcept
{
    auto& loops = getStereoLoops (index);
    jassert (loops.hasLoops() && block.getNumChannels() <= 2);

    // In release builds, a configuration without loops leaves the block untouched.
    if (loops.hasLoops())
        loops.process (block, curve, edges);
}
