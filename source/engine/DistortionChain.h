#pragma once

#include <juce_dsp/juce_dsp.h>

// The high band's processing. The drive stages arrive with the full engine; until then the
// high band passes unchanged.
class DistortionChain
{
public:
    void prepare (const juce::dsp::ProcessSpec&) {}
    void reset() {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) {}
};
