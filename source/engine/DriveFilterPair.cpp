#include "engine/DriveFilterPair.h"

#include "engine/CutoffLimit.h"

DriveFilterPair::DriveFilterPair()
{
    preHighpass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
    postLowpass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
    requestedLowpassHz = postLowpass.getCutoffFrequency();
    requestedHighpassHz = preHighpass.getCutoffFrequency();
}

void DriveFilterPair::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;

    preHighpass.prepare (spec);
    postLowpass.prepare (spec);
    stereoPreHighpass.prepare (spec);
    stereoPostLowpass.prepare (spec);
    // The requested cut-offs may lie at or above half of a new, lower rate.
    setPostLowpassCutoff (requestedLowpassHz);
    setPreHighpassCutoff (requestedHighpassHz);
}

void DriveFilterPair::reset()
{
    preHighpass.reset();
    postLowpass.reset();
    stereoPreHighpass.reset();
    stereoPostLowpass.reset();
}

void DriveFilterPair::addToEdges (OversamplerEdges& edges) noexcept
{
    jassert (! usesReferenceLoops);

    // A high-pass at 0 Hz at rest passes its input unchanged and is left out, as in its process.
    preHighpassInEdges = ! stereoPreHighpass.leavesInputUnchanged();

    if (preHighpassInEdges)
    {
        edges.preHighpassG = stereoPreHighpass.getCoefficient();
        edges.preHighpassStates = stereoPreHighpass.getStates();
    }

    edges.postLowpassG = stereoPostLowpass.getCoefficient();
    edges.postLowpassStates = stereoPostLowpass.getStates();
}

void DriveFilterPair::finishEdges() noexcept
{
    if (preHighpassInEdges)
        stereoPreHighpass.snapStatesToZero();

    stereoPostLowpass.snapStatesToZero();
}

void DriveFilterPair::processPreHighpass (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (usesReferenceLoops)
        preHighpass.process (context);
    else
        stereoPreHighpass.process (context);
}

void DriveFilterPair::processPostLowpass (const juce::dsp::ProcessContextReplacing<float>& context)
{
    if (usesReferenceLoops)
        postLowpass.process (context);
    else
        stereoPostLowpass.process (context);
}

void DriveFilterPair::setPostLowpassCutoff (float hz)
{
    requestedLowpassHz = hz;
    postLowpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
    stereoPostLowpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}

void DriveFilterPair::setPreHighpassCutoff (float hz)
{
    requestedHighpassHz = hz;
    preHighpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
    stereoPreHighpass.setCutoffFrequency (limitCutoffBelowNyquist (hz, sampleRate));
}
