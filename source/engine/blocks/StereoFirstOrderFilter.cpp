/*
 * Runs a first-order TPT low-pass or high-pass on up to two channels with one coefficient G, which
 * update recomputes whenever the rate or cut-off changes. process chooses the low-pass or
 * high-pass form of the shared step at compile time, runs both channels in one loop on the two
 * states, and snaps the states to zero afterwards.
 */
#include "engine/blocks/StereoFirstOrderFilter.h"

#include "engine/blocks/SnapToZero.h"
#include "engine/blocks/StereoLoop.h"
#include "engine/simd/FirstOrderStep.h"

StereoFirstOrderFilter::StereoFirstOrderFilter (Type filterType) : type (filterType)
{
    // Only the low-pass and high-pass forms are selected in process.
    jassert (type != Type::allpass);
    update();
}

void StereoFirstOrderFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Only two states are kept, so at most two channels.
    jassert (spec.numChannels <= states.size());
    sampleRate = spec.sampleRate;
    update();
    reset();
}

void StereoFirstOrderFilter::setCutoffFrequency (float hz)
{
    cutoffFrequency = hz;
    update();
}

void StereoFirstOrderFilter::update()
{
    // As the framework writes it: g is rounded to float before G is formed from it.
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate);
    // Example: g = 1 gives G = 0.5.
    G = g / (1 + g);
}

void StereoFirstOrderFilter::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& block = context.getOutputBlock();
    const auto numChannels = juce::jmin (block.getNumChannels(), (size_t) 2);

    if (numChannels == 0)
        return;

    // With G = 0 the state stays 0 and x - 0 is x.
    if (type == Type::highpass && G == 0.0f && states[0] == 0.0f && states[1] == 0.0f)
        return;

    float* left = block.getChannelPointer (0);
    // With one channel right is null and only the left state advances.
    float* right = numChannels > 1 ? block.getChannelPointer (1) : nullptr;

    if (type == Type::lowpass)
        processChannels<true> (left, right, block.getNumSamples());
    else
        processChannels<false> (left, right, block.getNumSamples());

    // Once per block, after the loop, as the framework does.
    snapStatesToZero();
}

void StereoFirstOrderFilter::snapStatesToZero() noexcept
{
    for (auto& s : states)
        snapStateToZero (s);
}

template <bool isLowpass>
void StereoFirstOrderFilter::processChannels (float* left, float* right, size_t numSamples) noexcept
{
    // Copied into the lambda so that the loop reads a local rather than the member.
    const auto gain = G;
    runOneOrTwoChannels (left, right, numSamples, states[0], states[1],
                         [gain] (float& s, float x) noexcept { return firstOrderStep<isLowpass> (x, s, gain); });
}
