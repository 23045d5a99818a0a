#include "engine/blocks/StereoOversampler.h"

#include "engine/blocks/SnapToZero.h"
#include "engine/blocks/ThiranDelay.h"
#include "engine/simd/InstructionSets.h"

#include <algorithm>

namespace
{
    // The framework's settings for the half-band polyphase IIR design at maximum quality, stage n
    // of the cascade (juce::dsp::Oversampling's constructor), in the same float arithmetic.
    float transitionWidthUp (size_t n) { return 0.10f * (n == 0 ? 0.5f : 1.0f); }
    float transitionWidthDown (size_t n) { return 0.12f * (n == 0 ? 0.5f : 1.0f); }
    float stopbandDbUp (size_t n) { return -90.0f + 10.0f * (float) n; }
    float stopbandDbDown (size_t n) { return -75.0f + 10.0f * (float) n; }

    using Structure = juce::dsp::FilterDesign<float>::IIRPolyphaseAllpassStructure;

    // The latency the framework's stage reports for one direction: the phase delay near 0 Hz of
    // the half-band filter that the structure's two all-pass paths form, summed over their common
    // denominator, in the same arithmetic as Oversampling2TimesPolyphaseIIR.
    float latencyOf (const Structure& structure)
    {
        using Polynomial = juce::dsp::Polynomial<float>;

        const auto multiply = [] (const auto& path, Polynomial& numerator, Polynomial& denominator) {
            for (auto* section : path)
            {
                const auto* c = section->getRawCoefficients();

                if (section->getFilterOrder() == 1)
                {
                    numerator = numerator.getProductWith (Polynomial ({ c[0], c[1] }));
                    denominator = denominator.getProductWith (Polynomial ({ 1.0f, c[2] }));
                }
                else
                {
                    numerator = numerator.getProductWith (Polynomial ({ c[0], c[1], c[2] }));
                    denominator = denominator.getProductWith (Polynomial ({ 1.0f, c[3], c[4] }));
                }
            }
        };

        Polynomial directNumerator ({ 1.0f }), directDenominator ({ 1.0f }), delayedNumerator ({ 1.0f }), delayedDenominator ({ 1.0f });
        multiply (structure.directPath, directNumerator, directDenominator);
        multiply (structure.delayedPath, delayedNumerator, delayedDenominator);

        auto numerator = directNumerator.getProductWith (delayedDenominator).getSumWith (delayedNumerator.getProductWith (directDenominator));
        auto denominator = directDenominator.getProductWith (delayedDenominator);

        juce::dsp::IIR::Coefficients<float> filter;
        filter.coefficients.clear();
        const auto inversion = 1.0f / denominator[0];

        for (int i = 0; i <= numerator.getOrder(); ++i)
            filter.coefficients.add (numerator[i] * inversion);

        for (int i = 1; i <= denominator.getOrder(); ++i)
            filter.coefficients.add (denominator[i] * inversion);

        constexpr double frequency = 0.0001;
        return static_cast<float> (-filter.getPhaseForFrequency (frequency, 1.0) / (frequency * juce::MathConstants<double>::twoPi));
    }

    // The coefficients as the framework's stage collects and splits them: the direct path's
    // all-pass coefficients, then the delayed path's (after its pure delay); the first
    // numStages - numStages / 2 of them run on the direct path, the rest on the delayed one.
    // Adds the direction's latency to `latency`.
    bool designChain (StereoOversamplerState::Chain& chain, float transitionWidth, float stopbandDb, float& latency)
    {
        const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
        latency += latencyOf (structure);
        juce::Array<float> coefficients;

        for (int i = 0; i < structure.directPath.size(); ++i)
            coefficients.add (structure.directPath.getObjectPointer (i)->coefficients[0]);

        for (int i = 1; i < structure.delayedPath.size(); ++i)
            coefficients.add (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        const auto numSections = coefficients.size();
        chain.delayed = numSections / 2;
        chain.direct = numSections - chain.delayed;

        if (chain.direct > StereoOversamplerState::maximumSections)
            return false;

        for (int s = 0; s < chain.direct; ++s)
        {
            const auto direct = coefficients[s];
            const auto delayed = s < chain.delayed ? coefficients[chain.direct + s] : 0.0f;
            auto* lanes = chain.alphas[s];
            lanes[0] = lanes[1] = direct;
            lanes[2] = lanes[3] = delayed;
        }

        return true;
    }
}

StereoOversampler::StereoOversampler (int configuration)
{
    const auto useIntegerLatency = usesIntegerLatency (configuration);
    state.numStages = configuration % 3 + 1;
    bool designsFit = true;

    // The framework's latency: each stage's (up and down, at its own rate) over the stage's rate.
    auto uncompensatedLatency = 0.0f;
    size_t order = 1;

    for (size_t n = 0; n < (size_t) state.numStages; ++n)
    {
        auto stageLatency = 0.0f;
        designsFit = designChain (state.stages[n].up, transitionWidthUp (n), stopbandDbUp (n), stageLatency) && designsFit;
        designsFit = designChain (state.stages[n].down, transitionWidthDown (n), stopbandDbDown (n), stageLatency) && designsFit;
        order *= 2;
        uncompensatedLatency += stageLatency / (float) order;
    }

    // The framework's fractional delay that rounds the latency up to a whole number of samples
    // (kept at 0.618 or more for the Thiran section's sake), and its delay line's setDelay: it
    // always ends with no whole samples and the fraction in [0.618, 1.618).
    auto fractionalDelay = 1.0f - (uncompensatedLatency - std::floor (uncompensatedLatency));

    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    state.usesFractionalDelay = useIntegerLatency && fractionalDelay > 0.0f;
    latency = useIntegerLatency ? uncompensatedLatency + fractionalDelay : uncompensatedLatency;

    if (state.usesFractionalDelay)
    {
        const auto delay = ThiranDelay::forDelay (fractionalDelay);
        state.delayAlpha = delay.alpha;
        designsFit = designsFit && delay.delayInt == 0;
    }

    loopsFit = designsFit && oversamplingLoopsFit (state);

    reset();
}

void StereoOversampler::reset() noexcept
{
    forEachChainState (state, [] (float& x) { x = 0.0f; });

    for (auto& stage : state.stages)
        std::fill (std::begin (stage.downDelay), std::end (stage.downDelay), 0.0f);

    std::fill (std::begin (state.delayInput), std::end (state.delayInput), 0.0f);
    std::fill (std::begin (state.delayOutput), std::end (state.delayOutput), 0.0f);
}

bool StereoOversampler::isAtRest() const noexcept
{
    bool zero = state.delayInput[0] == 0.0f && state.delayInput[1] == 0.0f
                && state.delayOutput[0] == 0.0f && state.delayOutput[1] == 0.0f;

    for (const auto& stage : state.stages)
        zero = zero && stage.downDelay[0] == 0.0f && stage.downDelay[1] == 0.0f;

    forEachChainState (state, [&zero] (float x) { zero = zero && x == 0.0f; });
    return zero;
}

void StereoOversampler::process (const juce::dsp::AudioBlock<float>& block, OversampledCurve curve,
                                 const OversamplerEdges& edges) noexcept
{
    jassert (loopsFit && block.getNumChannels() <= 2);

    if (! loopsFit || block.getNumChannels() == 0 || block.getNumSamples() == 0)
        return;

    // One channel runs as both: the loop stores the left lanes last, so that it keeps their output.
    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : left;
    simdLoops (instructionSetLimit).oversampledCurve (state, left, right, block.getNumSamples(), curve, edges);
    snapStatesToZero();
}

void StereoOversampler::snapStatesToZero() noexcept
{
    // As the framework does after each block's way up and way down (not the delays).
    forEachChainState (state, [] (float& x) { snapStateToZero (x); });
}
