#include "processor/VrakProcessor.h"

juce::AudioProcessor::BusesProperties VrakProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput ("In", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Out", juce::AudioChannelSet::stereo(), true);
}

VrakProcessor::VrakProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : juce::AudioProcessor (stereoBuses()),
      presetName (juce::var ("Default Preset")),
      parameters (*this, nullptr, "state", appendParameterGroups (std::move (layout)))
{
    parametersChanged = true;

    // Host automation sets parameter values on the audio thread; the tree only copies them into
    // its state from a timer on the message thread. Listening to the parameters as well lets a
    // change reach the engine at the next block even when the message thread is slow or absent
    // (offline renders).
    for (auto* parameter : getParameters())
        parameter->addListener (this);

    parameters.state.addListener (this);
}

VrakProcessor::~VrakProcessor()
{
    parameters.state.removeListener (this);

    for (auto* parameter : getParameters())
        parameter->removeListener (this);
}

juce::AudioProcessorValueTreeState::ParameterLayout VrakProcessor::appendParameterGroups (
    juce::AudioProcessorValueTreeState::ParameterLayout layout)
{
    auto multiBand = std::make_unique<juce::AudioProcessorParameterGroup> ("multiband", "Multi Band", "|");
    auto& multiBandGroup = *multiBand;
    layout.add (std::move (multiBand));
    multiBandParameters = addMultiBandParameters (multiBandGroup, internalSettings);

    auto weight = std::make_unique<juce::AudioProcessorParameterGroup> ("weight", "Weight", "|");
    auto& weightGroup = *weight;
    layout.add (std::move (weight));
    weightParameters = addWeightParameters (weightGroup, internalSettings);

    return layout;
}

//==============================================================================
void VrakProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto numChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());

    if (numChannels == 0)
        return;

    engine.prepareEngine ({ sampleRate, (juce::uint32) juce::jmax (1, samplesPerBlock), (juce::uint32) numChannels });
    startAtSettings();
}

void VrakProcessor::reset()
{
    startAtSettings();
}

void VrakProcessor::startAtSettings()
{
    // The settings first, the reset after them: a reset leaves every gain, mix and ramp standing
    // at its target, so the first block sounds as every later one does instead of gliding in from
    // the values the engine was built with.
    updateEngineSettings();
    restartFromCurrentSettings();
}

void VrakProcessor::restartFromCurrentSettings()
{
    engine.resetEngine();
    restartBiteFromSeed();
    processedSinceStart = false;
}

void VrakProcessor::setBiteSeed (juce::int64 seed)
{
    biteSeed = seed;
    restartBiteFromSeed();
}

void VrakProcessor::restartBiteFromSeed()
{
    if (biteSeed.has_value())
        engine.setBiteSeed (*biteSeed);
}

void VrakProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());

    if (numChannels == 0 || ! engine.isPrepared())
        return;

    if (parametersChanged.load())
    {
        updateEngineSettings();

        // Settings that arrive before the first block since the engine was prepared or reset (a
        // host that activates, then restores a session, then plays) start at their targets too:
        // the block sounds exactly as it would from an instance restored before preparation.
        if (! processedSinceStart)
            restartFromCurrentSettings();
    }

    if (buffer.getNumSamples() > 0)
        processedSinceStart = true;

    const auto channels = (size_t) juce::jmin (numChannels, buffer.getNumChannels());
    juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), channels, (size_t) buffer.getNumSamples());

    // Some hosts send blocks longer than the size they announced: the engine processes those
    // in slices of the prepared size.
    engine.processEngine (juce::dsp::ProcessContextReplacing<float> (block));
}

bool VrakProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const juce::Array<juce::AudioChannelSet> stereoOnly { juce::AudioChannelSet::stereo() };
    return layouts.inputBuses == stereoOnly && layouts.outputBuses == stereoOnly;
}

//==============================================================================
const juce::String VrakProcessor::getProgramName (int)
{
    return presetNameHandOver.get();
}

void VrakProcessor::changeProgramName (int, const juce::String& newName)
{
    presetNameHandOver.set (newName);
}

//==============================================================================
void VrakProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    parametersChanged = true;
}

void VrakProcessor::parameterValueChanged (int, float)
{
    parametersChanged = true;
}
