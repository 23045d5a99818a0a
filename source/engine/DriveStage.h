#pragma once

#include "engine/EngineSettings.h"
#include "engine/blocks/LatencyCompensatedMix.h"
#include "engine/blocks/RampedGain.h"
#include "engine/blocks/StereoFirstOrderFilter.h"
#include "engine/blocks/StereoOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// A drive stage (the distortion stage and the weight stage are two): on its wet path the input
// gain, the pre high-pass, up-sampling, the stage's curve with its scaling, down-sampling, the post
// low-pass and the compensation gain, blended with the stage's own dry signal delayed by the
// selected oversampler's latency. Every step of the wet path runs in the oversampler's one loop,
// the gains handed to it sample by sample, gliding or not.
//
// While the wet share is exactly 0 and not moving, the wet path is left out and the dry signal
// only runs through the mix's latency delay; the path comes back from rest. While it is 1, the mix
// leaves out its dry term.
class DriveStage
{
public:
    // The stage's own curve (shaper choice 0); choice 1 is the approximant, then the hard clip.
    explicit DriveStage (OversampledCurve stageCurve);

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    // Written between blocks. An oversampling configuration other than the current one starts
    // from rest; all of them are built up front, so a switch allocates nothing. Cut-offs at or
    // above half the sample rate are pulled just below it.
    void applySettings (const EngineSettings::DriveStage& settings) noexcept;

    // The whole stage on a block, the compensation gain as the drive loop's last operation.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // The same in steps, for a stage with more steps on its wet path between the drive and the
    // compensation gain, or after it (the distortion stage). beginWetPath takes the block's dry
    // signal; when it returns leftOut the block already holds the delayed dry signal and nothing
    // else is to be done, and when it returns restarted the stage's own wet path has been put
    // back to rest (so should the steps in between be). endWetPath blends.
    enum class WetPath
    {
        leftOut,
        restarted,
        runs
    };

    WetPath beginWetPath (const juce::dsp::AudioBlock<float>& block) noexcept;
    void drive (const juce::dsp::AudioBlock<float>& block, bool withCompensation = false) noexcept;
    void compensate (const juce::dsp::AudioBlock<float>& block) noexcept { compensationGain.process (block); }
    void endWetPath (const juce::dsp::AudioBlock<float>& block) noexcept { mix.mixWetSamples (block); }

    // Lets `other`'s dry line run in the same loop as this stage's (LatencyCompensatedMix), for a
    // stage that runs inside other's wet path.
    void carryDryLineOf (DriveStage& other) noexcept { mix.carryDryLineOf (other.mix); }

    // True while nothing the stage holds can make it output anything but silence, and silence in
    // leaves it all as it is: every state zero, no gain or mix moving. A wet path that is left
    // out (and starts from rest when it comes back) does not count.
    bool isAtRest() const noexcept;
    bool hasSteadySettings() const noexcept; // no gain or mix moving
    bool isWetPathSkipped() const noexcept { return wetPathSkipped; }
    bool isDryTermLeftOut() const noexcept { return mix.wasDryTermLeftOut(); }

    // Read-only views for tests and measurement.
    int getOversampling() const noexcept { return oversamplerIndex; }
    float getLatencyInSamples() const noexcept { return selected->getLatencyInSamples(); }
    float getPostLowpassCutoff() const noexcept { return postLowpass.getCutoffFrequency(); }
    float getPreHighpassCutoff() const noexcept { return preHighpass.getCutoffFrequency(); }

private:
    void restartWetPath() noexcept;

    // The dry side and the blend: it takes the dry signal before the wet path runs and mixes
    // the wet path's output in after it.
    LatencyCompensatedMix mix;

    // The wet side, in signal order.
    RampedGain inputGain;
    StereoFirstOrderFilter preHighpass { StereoFirstOrderFilter::Type::highpass };
    std::array<StereoOversampler, StereoOversampler::numConfigurations> oversamplers;
    StereoOversampler* selected = oversamplers.data();
    OversampledCurve ownCurve;
    int oversamplerIndex = 0;
    int shaperIndex = 0;
    StereoFirstOrderFilter postLowpass { StereoFirstOrderFilter::Type::lowpass };
    RampedGain compensationGain;
    bool wetPathSkipped = false;

    JUCE_DECLARE_NON_COPYABLE (DriveStage)
};
