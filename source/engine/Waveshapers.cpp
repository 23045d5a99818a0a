#include "engine/Waveshapers.h"

#include "engine/blocks/VectorTanh.h"

#include <cmath>

float shapeTanh (float x) noexcept
{
    return std::tanh (x);
}

float shapeAbs (float x) noexcept
{
    return std::fabs (x); // clears the sign bit
}

float shapeApproxTanh (float x) noexcept
{
    const auto a = x * x;
    const auto numerator = (((a + 378.0f) * a + 17325.0f) * a + 135135.0f) * x;
    const auto denominator = ((28.0f * a + 3150.0f) * a + 62370.0f) * a + 135135.0f;
    return numerator / denominator;
}

float hardClip (float x) noexcept
{
    if (x < -1.0f)
        return -1.0f;

    if (x > 1.0f)
        return 1.0f;

    return x;
}

ShaperSlots::ShaperSlots (float (*firstCurve) (float)) noexcept
    : slots { Shaper { firstCurve }, Shaper { shapeApproxTanh }, Shaper { hardClip } }
{
}

std::optional<OversampledCurve> ShaperSlots::curveFor (int shaperIndex) const noexcept
{
    if (shaperIndex == 1)
        return OversampledCurve::approxTanhThenClip;

    if (slots[0].functionToUse == shapeTanh)
        return OversampledCurve::tanh;

    if (slots[0].functionToUse == shapeAbs)
        return OversampledCurve::abs;

    return std::nullopt;
}

void ShaperSlots::apply (juce::dsp::AudioBlock<float> oversampledBlock, int shaperIndex) const noexcept
{
    const juce::dsp::ProcessContextReplacing<float> context (oversampledBlock);

    if (shaperIndex == 1)
    {
        // Two full passes: the approximant overshoots 1 for large inputs, the clip limits it.
        slots[1].process (context);
        slots[2].process (context);
    }
    else if (slots[0].functionToUse == shapeTanh)
    {
        for (size_t ch = 0; ch < oversampledBlock.getNumChannels(); ++ch)
            vectorTanh (oversampledBlock.getChannelPointer (ch), oversampledBlock.getNumSamples());
    }
    else
    {
        slots[0].process (context);
    }

    oversampledBlock.multiplyBy (outputScale);
}
