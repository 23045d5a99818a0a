#pragma once

#include "OfflineRender.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

// Collects what a render passes through and draws it into an image: the long-term spectra of
// input and output (Welch average of Hann-windowed frames, in dBFS where a full-scale sine
// reads 0 dB, shown as 1/12-octave band power) and the min/max waveform envelopes of both. Works while streaming, so a long file
// needs no more memory than a short one.
class RenderPlot : public RenderObserver
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder; // 8192: 5.9 Hz bins at 48 kHz, enough for sub-bass
    static constexpr int hopSize = fftSize / 2;
    static constexpr int waveformColumns = 1090;

    enum Signal
    {
        input,
        output
    };

    RenderPlot();

    void renderStarted (double sampleRate, juce::int64 totalSamples) override;
    void blockRendered (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out,
                        int numSamples) override;

    // Analyses the partial last frame; call once after the render, before reading or drawing.
    void finish();

    // Level in dBFS of the averaged spectrum at a frequency (-200 when nothing was analysed).
    float levelAt (Signal signal, float frequencyHz) const;

    // `title` names the file, `settings` the control values; `crossoverHz` (if above 0) is marked.
    juce::Image draw (const juce::String& title, const juce::String& settings, float crossoverHz) const;

    // Writes a PNG beside `file` under a temporary name and renames it when complete.
    static juce::String writePng (const juce::Image& image, const juce::File& file);

    // Has renderFinished finish the analysis, draw the plot with these captions (see draw) and
    // write it to `file`: the render then fails if its plot cannot be written, before its own
    // output replaces anything.
    void writeWhenFinished (const juce::File& file, const juce::String& title, const juce::String& settings,
                            float crossoverHz);
    juce::String renderFinished() override;

    // True once renderFinished has written the plot file.
    bool hasWrittenFile() const noexcept { return fileWritten; }

private:
    struct Analyser
    {
        std::array<std::vector<float>, 2> fifo; // per channel, fftSize samples
        int filled = 0;
        std::vector<double> powerSum; // fftSize / 2 + 1 bins
        int frames = 0;
        std::array<std::vector<float>, 2> minimum, maximum; // per channel, per waveform column
    };

    void push (Analyser& analyser, const juce::AudioBuffer<float>& buffer, int numSamples);
    void analyseFrame (Analyser& analyser);

    struct PlotFile
    {
        juce::File file;
        juce::String title, settings;
        float crossoverHz = 0.0f;
    };

    std::optional<PlotFile> plotFile;
    bool fileWritten = false;

    double sampleRate = 48000.0;
    juce::int64 totalSamples = 0;
    juce::int64 position = 0;
    std::array<Analyser, 2> analysers;

    juce::dsp::FFT fft { fftOrder };
    std::vector<float> window;
    std::vector<float> frame; // 2 * fftSize: the FFT's in-place work area
};
