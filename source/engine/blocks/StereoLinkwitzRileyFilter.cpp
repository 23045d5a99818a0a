/*
 * Computes a fourth-order Linkwitz-Riley low-pass or high-pass from two second-order sections in
 * series, each keeping two states per channel. update derives g, R2 and h from the cut-off and the
 * rate. process runs one or two channels through runSample in one loop, while processPair loads a
 * low-pass and a high-pass of equal length into the four lanes of a vectorised loop and writes the
 * lanes back. Both paths end with the snap of the states to zero.
 */
#include "engine/blocks/StereoLinkwitzRileyFilter.h"

#include "engine/blocks/SnapToZero.h"
#include "engine/blocks/StereoLoop.h"

#include "engine/simd/BandSplitKernel.h"

StereoLinkwitzRileyFilter::StereoLinkwitzRileyFilter (Type filterType) : type (filterType)
{
    jassert (type != Type::allpass);
    update();
}

void StereoLinkwitzRileyFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Only two channel states are kept.
    jassert (spec.numChannels <= states.size());
    sampleRate = spec.sampleRate;
    update();
    reset();
}

void StereoLinkwitzRileyFilter::reset() noexcept
{
    states = {};
}

bool StereoLinkwitzRileyFilter::isAtRest() const noexcept
{
    // Any nonzero state on either channel means the filter is not at rest.
    for (const auto& s : states)
        if (s.s1 != 0.0f || s.s2 != 0.0f || s.s3 != 0.0f || s.s4 != 0.0f)
            return false;

    return true;
}

void StereoLinkwitzRileyFilter::setCutoffFrequency (float hz)
{
    cutoffFrequency = hz;
    update();
}

void StereoLinkwitzRileyFilter::update()
{
    // As the framework writes it: g and R2 are rounded to float before h is formed from them.
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate);
    R2 = (float) std::sqrt (2.0);
    // Example: g = 1 gives h = 1 / (1 + 1.414 + 1), about 0.293.
    h = (float) (1.0 / (1.0 + R2 * g + g * g));
}

void StereoLinkwitzRileyFilter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);

    if (numChannels == 0)
        return;

    float* left = block.getChannelPointer (0);
    float* right = numChannels > 1 ? block.getChannelPointer (1) : nullptr;

    if (type == Type::lowpass)
        processChannels<true> (left, right, block.getNumSamples());
    else
        processChannels<false> (left, right, block.getNumSamples());

    snapStatesToZero();
}

void StereoLinkwitzRileyFilter::snapStatesToZero() noexcept
{
    for (auto& state : states)
        for (auto* s : { &state.s1, &state.s2, &state.s3, &state.s4 })
            snapStateToZero (*s);
}

template <bool isLowpass>
float StereoLinkwitzRileyFilter::runSample (State& s, float x, float gain, float r2g, float norm) noexcept
{
    float yH, yL, yH2, yL2;
    linkwitzRileySection (x, s.s1, s.s2, gain, r2g, norm, yH, yL);
    // The second section gets the first's low-pass output for a low-pass and its high-pass output
    // otherwise, so both sections filter the same band.
    linkwitzRileySection (isLowpass ? yL : yH, s.s3, s.s4, gain, r2g, norm, yH2, yL2);
    return isLowpass ? yL2 : yH2;
}

void StereoLinkwitzRileyFilter::processPair (StereoLinkwitzRileyFilter& lowpass, const juce::dsp::AudioBlock<float>& lowBlock,
                                             StereoLinkwitzRileyFilter& highpass, const juce::dsp::AudioBlock<float>& highBlock) noexcept
{
    const auto numSamples = lowBlock.getNumSamples();

    // Anything but a stereo low-pass and high-pass over blocks of equal length falls back to two
    // separate process calls.
    if (lowpass.type != Type::lowpass || highpass.type != Type::highpass || lowBlock.getNumChannels() != 2
        || highBlock.getNumChannels() != 2 || highBlock.getNumSamples() != numSamples)
    {
        auto low = lowBlock;
        auto high = highBlock;
        lowpass.process (juce::dsp::ProcessContextReplacing<float> (low));
        highpass.process (juce::dsp::ProcessContextReplacing<float> (high));
        return;
    }

    // The four filters side by side: low-pass left and right, high-pass left and right.
    BandSplitLanes lanes;
    // Lanes 0 and 1 take the low-pass's left and right states, lanes 2 and 3 the high-pass's; lane
    // % 2 picks the channel.
    const StereoLinkwitzRileyFilter* filters[4] { &lowpass, &lowpass, &highpass, &highpass };

    for (int lane = 0; lane < 4; ++lane)
    {
        const auto& f = *filters[lane];
        const auto& state = f.states[(size_t) lane % 2];
        lanes.gain[lane] = f.g;
        // Formed as R2 + g, exactly as processChannels forms it, so both paths feed the sections
        // the same floats.
        lanes.r2g[lane] = f.R2 + f.g;
        lanes.norm[lane] = f.h;
        lanes.states[0][lane] = state.s1;
        lanes.states[1][lane] = state.s2;
        lanes.states[2][lane] = state.s3;
        lanes.states[3][lane] = state.s4;
    }

    simdLoops().bandSplit (lanes, lowBlock.getChannelPointer (0), lowBlock.getChannelPointer (1), highBlock.getChannelPointer (0),
                           highBlock.getChannelPointer (1), numSamples);

    for (size_t ch = 0; ch < 2; ++ch)
    {
        // The states go back in the lane order they were loaded in.
        lowpass.states[ch] = { lanes.states[0][ch], lanes.states[1][ch], lanes.states[2][ch], lanes.states[3][ch] };
        highpass.states[ch] = { lanes.states[0][ch + 2], lanes.states[1][ch + 2], lanes.states[2][ch + 2], lanes.states[3][ch + 2] };
    }

    // Snapped after the loop, as process does for a single filter.
    lowpass.snapStatesToZero();
    highpass.snapStatesToZero();
}

template <bool isLowpass>
void StereoLinkwitzRileyFilter::processChannels (float* left, float* right, size_t numSamples) noexcept
{
    // The coefficients are copied once per block and captured by the lambda.
    const auto gain = g, r2g = R2 + g, norm = h;
    runOneOrTwoChannels (left, right, numSamples, states[0], states[1],
                         [gain, r2g, norm] (State& s, float x) noexcept { return runSample<isLowpass> (s, x, gain, r2g, norm); });
}
