#include "engine/DriveFilterPair.h"

#include "engine/blocks/CutoffLimit.h"

DriveFilterPair::DriveFilterPair()
{
    requestedLowpassHz = postLowpass.getCutoffFrequency();
    requestedHighpassHz = preHighpass.getCutoffFrequency();
}

void DriveFilterPair::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    preHighpass.prepare (spec);
    postLowpass.prepare (spec);
    // The requested cut-offs may lie at or above half of a new, lower rate.
    setPostLowpassCutoff (requestedLowpassHz);
    setPreHighpassCutoff (requestedHighpassHz);
}

void DriveFilterPair::reset()
{
    preHighpass.reset();
    postLowpass.reset();
}

void DriveFilterPair::addToEdges (OversamplerEdges& edges) noexcept
{
    // A high-pass at 0 Hz at rest passes its input unchanged and is left out, as in its process.
    preHighpassInEdges = ! preHighpass.leavesInputUnchanged();

    if (preHighpassInEdges)
    {
        edges.preHighpassG = preHighpass.getCoefficient();
        edges.preHighpassStates = preHighpass.getStates();
    }

    edges.postLowpassG = postLowpass.getCoefficient();
    edges.postLowpassStates = postLowpass.getStates();
}

void DriveFilterPair::finishEdges() noexcept
{
    if (preHighpassInEdges)
        preHighpass.snapStatesToZero();

    postLowpass.snapStatesToZero();
}

void DriveFilterPair::setPostLowpassCutoff (float hz)
{
    requestedLowpassHz = hz;
    postLowpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}

void DriveFilterPair::setPreHighpassCutoff (float hz)
{
    requestedHighpassHz = hz;
    preHighpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}
