#pragma once

#include "RenderOptions.h"
#include "processor/VrakProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

// Offline rendering of audio files through the plug-in's processor, used by vrak-render.
// Everything here runs on one thread; the processor's audio and message sides are both driven
// from it, one block after the other.

// Sees each block on its way through a render (e.g. to draw it afterwards).
class RenderObserver
{
public:
    virtual ~RenderObserver() = default;

    // Called once before the first block with the file's sample rate and length.
    virtual void renderStarted (double /*sampleRate*/, juce::int64 /*totalSamples*/) {}

    // Two channels each; the input after mono has been spread to both channels.
    virtual void blockRendered (const juce::AudioBuffer<float>& /*input*/,
                                const juce::AudioBuffer<float>& /*output*/, int /*numSamples*/) {}

    virtual void progress (juce::int64 /*samplesDone*/, juce::int64 /*totalSamples*/) {}

    // Called once the output's samples are complete, before the output file replaces anything.
    // An error returned here fails the render like any other: no output file appears.
    virtual juce::String renderFinished() { return {}; }
};

struct RenderResult
{
    juce::String error; // empty on success; the output file then exists and is complete
    float outputPeak = 0.0f;
    bool clipped = false; // 24-bit output that exceeded full scale
    double seconds = 0.0;
};

namespace OfflineRender
{
    // Preset files hold exactly the processor's state block; anything bigger is not one.
    inline constexpr juce::int64 maximumPresetBytes = 1 << 20;

    // Reads a preset file. Returns the error, or an empty string and the bytes.
    juce::String readPresetFile (const juce::File& file, juce::MemoryBlock& bytes);

    // Applies the preset bytes (if any), the Bite seed (if given) and then the explicit controls
    // through the processor's public interface. Returns an error, naming the file as damaged,
    // when the processor refuses the preset.
    juce::String applySettings (VrakProcessor& processor, const juce::MemoryBlock* preset,
                                const RenderOptions& options);

    // The published controls as they stand, e.g. "Drive 24 dB, Mix 80 %, Sub Clean 160 Hz, …".
    juce::String describeSettings (VrakProcessor& processor);

    // The crossover frequency that Sub Clean currently selects.
    float crossoverHz (VrakProcessor& processor);

    // Opens an input file. Returns a reader or sets `error`.
    std::unique_ptr<juce::AudioFormatReader> openInput (juce::AudioFormatManager& formats,
                                                        const juce::File& file, juce::String& error);

    // Renders everything `reader` holds through `processor` (already set up, not yet prepared)
    // into a stereo WAV at `output`. The file appears only when it is complete and the observer's
    // renderFinished has succeeded: the samples go to a temporary file beside it that is renamed
    // at the end and deleted on any failure. Setting `cancel` stops the render at the next
    // block, as a failure.
    RenderResult renderFile (VrakProcessor& processor, juce::AudioFormatReader& reader,
                             const juce::File& output, int blockSize, OutputSampleFormat format,
                             RenderObserver* observer = nullptr,
                             const std::atomic<bool>* cancel = nullptr);
}
