#include "engine/blocks/StereoLinkwitzRileyFilter.h"

#include "engine/blocks/SnapToZero.h"
#include "engine/blocks/StereoLoop.h"

#include "engine/simd/InstructionSets.h"

#if VRAK_HAS_SSE2
#include <emmintrin.h>
#endif

StereoLinkwitzRileyFilter::StereoLinkwitzRileyFilter (Type filterType) : type (filterType)
{
    jassert (type != Type::allpass);
    update();
}

void StereoLinkwitzRileyFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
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
    // Two state-variable sections in series, written term by term as the framework does.
    const auto yH = (x - r2g * s.s1 - s.s2) * norm;
    const auto yB = gain * yH + s.s1;
    s.s1 = gain * yH + yB;
    const auto yL = gain * yB + s.s2;
    s.s2 = gain * yB + yL;

    const auto yH2 = ((isLowpass ? yL : yH) - r2g * s.s3 - s.s4) * norm;
    const auto yB2 = gain * yH2 + s.s3;
    s.s3 = gain * yH2 + yB2;
    const auto yL2 = gain * yB2 + s.s4;
    s.s4 = gain * yB2 + yL2;

    return isLowpass ? yL2 : yH2;
}

void StereoLinkwitzRileyFilter::processPair (StereoLinkwitzRileyFilter& lowpass, const juce::dsp::AudioBlock<float>& lowBlock,
                                             StereoLinkwitzRileyFilter& highpass, const juce::dsp::AudioBlock<float>& highBlock) noexcept
{
    const auto numSamples = lowBlock.getNumSamples();

    if (lowpass.type != Type::lowpass || highpass.type != Type::highpass || lowBlock.getNumChannels() != 2
        || highBlock.getNumChannels() != 2 || highBlock.getNumSamples() != numSamples)
    {
        auto low = lowBlock;
        auto high = highBlock;
        lowpass.process (juce::dsp::ProcessContextReplacing<float> (low));
        highpass.process (juce::dsp::ProcessContextReplacing<float> (high));
        return;
    }

    auto* lowLeft = lowBlock.getChannelPointer (0);
    auto* lowRight = lowBlock.getChannelPointer (1);
    auto* highLeft = highBlock.getChannelPointer (0);
    auto* highRight = highBlock.getChannelPointer (1);

    const auto lg = lowpass.g, lr = lowpass.R2 + lowpass.g, lh = lowpass.h;
    const auto hg = highpass.g, hr = highpass.R2 + highpass.g, hh = highpass.h;
    auto lowStateLeft = lowpass.states[0], lowStateRight = lowpass.states[1];
    auto highStateLeft = highpass.states[0], highStateRight = highpass.states[1];

#if VRAK_HAS_SSE2
    // The four filters (low-pass left and right, high-pass left and right) in the four lanes of
    // one register: each lane performs the scalar steps below, in the same order, with the same
    // single-precision rounding. The second section takes yL in the low-pass lanes and yH in
    // the high-pass lanes, and gives back yL2 or yH2 likewise.
    const auto gain = _mm_setr_ps (lg, lg, hg, hg);
    const auto r2g = _mm_setr_ps (lr, lr, hr, hr);
    const auto norm = _mm_setr_ps (lh, lh, hh, hh);
    auto s1 = _mm_setr_ps (lowStateLeft.s1, lowStateRight.s1, highStateLeft.s1, highStateRight.s1);
    auto s2 = _mm_setr_ps (lowStateLeft.s2, lowStateRight.s2, highStateLeft.s2, highStateRight.s2);
    auto s3 = _mm_setr_ps (lowStateLeft.s3, lowStateRight.s3, highStateLeft.s3, highStateRight.s3);
    auto s4 = _mm_setr_ps (lowStateLeft.s4, lowStateRight.s4, highStateLeft.s4, highStateRight.s4);
    const auto lowLanesOfFirstHighLanesOfSecond = [] (__m128 a, __m128 b) noexcept { return _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 2, 1, 0)); };

    // One state-variable section in all four lanes, written term by term as runSample writes it.
    const auto section = [gain, r2g, norm] (__m128 input, __m128& sA, __m128& sB, __m128& yH, __m128& yL) noexcept {
        yH = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (input, _mm_mul_ps (r2g, sA)), sB), norm);
        const auto gyH = _mm_mul_ps (gain, yH);
        const auto yB = _mm_add_ps (gyH, sA);
        sA = _mm_add_ps (gyH, yB);
        const auto gyB = _mm_mul_ps (gain, yB);
        yL = _mm_add_ps (gyB, sB);
        sB = _mm_add_ps (gyB, yL);
    };

    for (size_t i = 0; i < numSamples; ++i)
    {
        __m128 yH, yL, yH2, yL2;
        section (_mm_setr_ps (lowLeft[i], lowRight[i], highLeft[i], highRight[i]), s1, s2, yH, yL);
        section (lowLanesOfFirstHighLanesOfSecond (yL, yH), s3, s4, yH2, yL2);

        alignas (16) float out[4];
        _mm_store_ps (out, lowLanesOfFirstHighLanesOfSecond (yL2, yH2));
        lowLeft[i] = out[0];
        lowRight[i] = out[1];
        highLeft[i] = out[2];
        highRight[i] = out[3];
    }

    alignas (16) float lanes[4][4];
    _mm_store_ps (lanes[0], s1);
    _mm_store_ps (lanes[1], s2);
    _mm_store_ps (lanes[2], s3);
    _mm_store_ps (lanes[3], s4);
    const auto unpack = [&lanes] (int lane) noexcept { return State { lanes[0][lane], lanes[1][lane], lanes[2][lane], lanes[3][lane] }; };
    lowStateLeft = unpack (0);
    lowStateRight = unpack (1);
    highStateLeft = unpack (2);
    highStateRight = unpack (3);
#else
    for (size_t i = 0; i < numSamples; ++i)
    {
        lowLeft[i] = runSample<true> (lowStateLeft, lowLeft[i], lg, lr, lh);
        lowRight[i] = runSample<true> (lowStateRight, lowRight[i], lg, lr, lh);
        highLeft[i] = runSample<false> (highStateLeft, highLeft[i], hg, hr, hh);
        highRight[i] = runSample<false> (highStateRight, highRight[i], hg, hr, hh);
    }
#endif

    lowpass.states = { lowStateLeft, lowStateRight };
    highpass.states = { highStateLeft, highStateRight };
    lowpass.snapStatesToZero();
    highpass.snapStatesToZero();
}

template <bool isLowpass>
void StereoLinkwitzRileyFilter::processChannels (float* left, float* right, size_t numSamples) noexcept
{
    const auto gain = g, r2g = R2 + g, norm = h;
    runOneOrTwoChannels (left, right, numSamples, states[0], states[1],
                         [gain, r2g, norm] (State& s, float x) noexcept { return runSample<isLowpass> (s, x, gain, r2g, norm); });
}
