/*
 * Builds the float and choice parameters of the multi-band and weight groups and returns
 * non-owning pointers to them; each parameter is either published to the host through the group or
 * kept in the processor's internal list. Every float parameter goes through makeFloat, which wraps
 * its range in finiteOnly so that a NaN arriving by any path resolves to the value the parameter
 * holds. A shared RangeOwner lets the range's lambdas find that parameter, because the range must
 * exist before the parameter and the pointer is filled in just after. Choice parameters are always
 * internal.
 */
#include "processor/Parameters.h"

#include "engine/EngineSettings.h"

#include <atomic>
#include <cmath>

namespace
{
    // Version hint given with every parameter ID built here; all parameters share the same hint.
    constexpr int versionHint = 1;
    // A skew below 1 gives more of the normalised range to the low frequencies of the filter
    // ranges.
    constexpr float frequencySkew = 0.25f;

    // Decides whether place hands a parameter to the host's group or to internalSettings.
    enum class Visibility
    {
        published,
        internal
    };

    using FloatParameter = juce::AudioProcessorValueTreeState::Parameter;

    // Publishes the parameter in the group or hands it to the processor's internal list.
    template <typename ParameterType>
    ParameterType* place (std::unique_ptr<ParameterType> parameter, Visibility visibility,
                          juce::AudioProcessorParameterGroup& group, InternalSettings& internalSettings)
    {
        // Taken before the move, because the unique_ptr is empty afterwards while the object lives
        // on in its new owner.
        auto* raw = parameter.get();

        if (visibility == Visibility::published)
            group.addChild (std::move (parameter));
        else
            internalSettings.push_back (std::move (parameter));

        // Non-owning: valid for as long as the group or internalSettings keeps the parameter.
        return raw;
    }

    // The parameter a range belongs to, known once the parameter exists.
    struct RangeOwner
    {
        // Null until makeFloat stores the parameter; atomic so that a conversion on another thread
        // reads either null or the finished pointer.
        std::atomic<juce::AudioParameterFloat*> parameter { nullptr };

        float heldValue (const juce::NormalisableRange<float>& range) const noexcept
        {
            auto* owner = parameter.load();
            // Until the pointer is set, NaN falls back to the range start: for distortionLowpass's
            // 0..22000 range that is 0 Hz, not its 22000 Hz default.
            return owner != nullptr ? owner->get() : range.start;
        }
    };

    // The framework's mapping of `plain`, except that NaN (from a host's automation or from text
    // such as "nan") maps to the value the parameter holds; the framework's limits let it through.
    // Infinities are limited to the range's ends like any other value beyond them. Every way into
    // a float parameter converts through its range: the host's normalised value (setValue), typed
    // text (getValueForText) and the editor's attachments, which convert the value a listener was
    // told about.
    juce::NormalisableRange<float> finiteOnly (juce::NormalisableRange<float> plain, std::shared_ptr<RangeOwner> owner)
    {
        // Each lambda ignores the start and end it is handed and delegates to the captured plain
        // range; with weightLowpass (20..22000) holding 1000 Hz, convertTo0to1 (NaN) returns the
        // proportion of 1000 Hz instead of NaN. The captured shared_ptr keeps the RangeOwner alive
        // as long as any copy of the range.
        juce::NormalisableRange<float> range (
            plain.start, plain.end,
            [plain, owner] (float, float, float proportion) { return std::isnan (proportion) ? owner->heldValue (plain) : plain.convertFrom0to1 (proportion); },
            [plain, owner] (float, float, float value) { return plain.convertTo0to1 (std::isnan (value) ? owner->heldValue (plain) : value); },
            [plain, owner] (float, float, float value) { return std::isnan (value) ? owner->heldValue (plain) : plain.snapToLegalValue (value); });

        // Read by hosts (the number of steps) and by sliders.
        range.interval = plain.interval;
        // Only reported: with the custom lambdas in place, the actual mapping goes through plain's
        // own skew.
        range.skew = plain.skew;
        range.symmetricSkew = plain.symmetricSkew;
        return range;
    }

    std::unique_ptr<FloatParameter> makeFloat (const juce::String& id, const juce::String& name,
                                               juce::NormalisableRange<float> plainRange, float defaultValue,
                                               const juce::String& unitLabel)
    {
        // Created first because the range must capture it before the parameter exists.
        auto owner = std::make_shared<RangeOwner>();
        auto parameter = std::make_unique<FloatParameter> (juce::ParameterID { id, versionHint }, name,
                                                           finiteOnly (plainRange, owner), defaultValue,
                                                           makeFloatAttributes (unitLabel));
        // From here on, NaN maps to this parameter's current value rather than to the range start.
        owner->parameter = parameter.get();
        return parameter;
    }

    juce::AudioParameterFloat* addFloat (const juce::String& id, const juce::String& name,
                                         float start, float end, float skew, float defaultValue,
                                         const juce::String& unitLabel, Visibility visibility,
                                         juce::AudioProcessorParameterGroup& group,
                                         InternalSettings& internalSettings)
    {
        // Continuous range: interval 0 means no snapping, and the false flag applies the skew from
        // the start rather than symmetrically about the centre.
        juce::NormalisableRange<float> range (start, end, 0.0f, skew, false);
        return place (makeFloat (id, name, range, defaultValue, unitLabel), visibility, group, internalSettings);
    }

    juce::AudioParameterChoice* addChoice (const juce::String& id, const juce::String& name,
                                           const juce::StringArray& choices, int defaultIndex,
                                           juce::AudioProcessorParameterGroup& group,
                                           InternalSettings& internalSettings)
    {
        auto parameter = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, versionHint },
                                                                       name, choices, defaultIndex);
        // Visibility is fixed here, so choice parameters are never published; they also keep the
        // framework's own index range, without finiteOnly.
        return place (std::move (parameter), Visibility::internal, group, internalSettings);
    }
}

juce::AudioProcessorValueTreeStateParameterAttributes makeFloatAttributes (const juce::String& unitLabel)
{
    // Value text always has two decimals, whatever the host's maximum length. Parsing uses
    // getFloatValue, so "12.5 dB" gives 12.5 and text without a leading number gives 0.
    return juce::AudioProcessorValueTreeStateParameterAttributes()
        .withLabel (unitLabel)
        .withStringFromValueFunction ([] (float value, int /*maximumLength*/) { return juce::String (value, 2); })
        .withValueFromStringFunction ([] (const juce::String& text) { return text.getFloatValue(); });
}

// Builds the multi-band group's ten parameters in table order. Published are stereoMix,
// distortionInGain, biteMix, distortionMix and multiBandFreq; the filters, the compensation gain
// and both choices stay internal.
MultiBandParameters addMultiBandParameters (juce::AudioProcessorParameterGroup& group,
                                            InternalSettings& internalSettings)
{
    constexpr auto published = Visibility::published;
    constexpr auto internal = Visibility::internal;

    MultiBandParameters p;
    // The parameter table reads best in aligned columns.
    // clang-format off
    p.stereoMix          = addFloat ("stereoMix", "Stereo", 0.0f, 50.0f, 1.0f, 0.0f, "%", published, group, internalSettings);
    p.distortionInGain   = addFloat ("distortionInGain", "Drive", 0.0f, 40.0f, 1.0f, 0.0f, "dB", published, group, internalSettings);
    // The filter frequencies here start at 0 Hz, whereas the weight filters start at 20 Hz.
    p.distortionLowpass  = addFloat ("distortionLowpass", "Post Low-pass", 0.0f, 22000.0f, frequencySkew, 22000.0f, "Hz", internal, group, internalSettings);
    p.distortionHighpass = addFloat ("distortionHighpass", "Pre High-pass", 0.0f, 22000.0f, frequencySkew, 0.0f, "Hz", internal, group, internalSettings);
    p.biteMix            = addFloat ("biteMix", "Bite", 0.0f, 50.0f, 1.0f, 0.0f, "%", published, group, internalSettings);
    p.distortionCompGain = addFloat ("distortionCompGain", "Compensat.", -40.0f, 40.0f, 1.0f, 0.0f, "dB", internal, group, internalSettings);
    p.distortionMix      = addFloat ("distortionMix", "Mix", 0.0f, 100.0f, 1.0f, 100.0f, "%", published, group, internalSettings);
    p.distortionType        = addChoice ("distortionType", "Waveshaper", ParameterChoices::distortionTypes, 0, group, internalSettings);
    // Default index 1 selects "4X" in ParameterChoices::oversamplers.
    p.distortionOversampler = addChoice ("distortionOversampler", "Oversampling", ParameterChoices::oversamplers, 1, group, internalSettings);
    // clang-format on

    // Three steps (0, 1, 2) on a float range; deliberately not marked discrete.
    juce::NormalisableRange<float> bandRange (0.0f, (float) SubClean::lastStep, 1.0f, 1.0f, false);
    // Built through makeFloat directly because addFloat always uses a zero interval. Interval 1
    // snaps values to whole steps, for example 0.4 to 0 and 1.6 to 2.
    p.multiBandFreq = place (makeFloat ("multiBandFreq", "Sub Clean", bandRange, (float) SubClean::defaultStep, ""),
                             published, group, internalSettings);
    return p;
}

// Builds the weight group's seven parameters; only weightInGain is published, and the rest stay
// internal.
WeightParameters addWeightParameters (juce::AudioProcessorParameterGroup& group,
                                      InternalSettings& internalSettings)
{
    constexpr auto published = Visibility::published;
    constexpr auto internal = Visibility::internal;

    WeightParameters p;
    // The parameter table reads best in aligned columns.
    // clang-format off
    p.weightType        = addChoice ("weightType", "Waveshaper", ParameterChoices::weightTypes, 0, group, internalSettings);
    p.weightInGain      = addFloat ("weightInGain", "Weight", 0.0f, 20.0f, 1.0f, 0.0f, "dB", published, group, internalSettings);
    // The weight filters' ranges start at 20 Hz, so the high-pass default of 20 Hz is the bottom
    // of its range.
    p.weightLowpass     = addFloat ("weightLowpass", "Post Low-pass", 20.0f, 22000.0f, frequencySkew, 22000.0f, "Hz", internal, group, internalSettings);
    p.weightHighpass    = addFloat ("weightHighpass", "Pre High-pass", 20.0f, 22000.0f, frequencySkew, 20.0f, "Hz", internal, group, internalSettings);
    p.weightCompGain    = addFloat ("weightCompGain", "Compensat.", -40.0f, 40.0f, 1.0f, 0.0f, "dB", internal, group, internalSettings);
    p.weightMix         = addFloat ("weightMix", "Weight Mix", 0.0f, 50.0f, 1.0f, 0.0f, "%", internal, group, internalSettings);
    p.weightOversampler = addChoice ("weightOversampler", "Oversampling", ParameterChoices::oversamplers, 1, group, internalSettings);
    // clang-format on
    return p;
}
