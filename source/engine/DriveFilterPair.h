#pragma once

#include "engine/blocks/StereoFirstOrderFilter.h"
#include "engine/simd/StereoOversamplerState.h"

#include <juce_dsp/juce_dsp.h>

// The two first-order filters around a drive stage's curve: a pre high-pass before it and a
// post low-pass after it. The cut-offs asked for are remembered, and each filter runs at the
// asked cut-off pulled below half of the current sample rate, so a later preparation at a lower
// rate keeps both filters stable.
class DriveFilterPair
{
public:
    DriveFilterPair();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    // Hands both filters' steps to the oversampling loop, and snaps their states after the block
    // as their own process would.
    void addToEdges (OversamplerEdges& edges) noexcept;
    void finishEdges() noexcept;

    // True while both filters hold no state but zeros.
    bool isAtRest() const noexcept { return preHighpass.isAtRest() && postLowpass.isAtRest(); }

    void setPostLowpassCutoff (float hz);
    void setPreHighpassCutoff (float hz);

    float getPostLowpassCutoff() const noexcept { return postLowpass.getCutoffFrequency(); }
    float getPreHighpassCutoff() const noexcept { return preHighpass.getCutoffFrequency(); }

private:
    StereoFirstOrderFilter preHighpass { StereoFirstOrderFilter::Type::highpass };
    StereoFirstOrderFilter postLowpass { StereoFirstOrderFilter::Type::lowpass };
    bool preHighpassInEdges = false;

    double sampleRate = 44100.0;
    float requestedLowpassHz = 0.0f;
    float requestedHighpassHz = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (DriveFilterPair)
};
