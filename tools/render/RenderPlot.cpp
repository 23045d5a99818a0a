/*
 * Collects the input and output of one render block by block and turns them into a PNG: the
 * long-term averaged spectrum of both signals above a min/max waveform envelope of each.
 * renderStarted must come first, since it sets the sample rate and the length that maps samples to
 * waveform columns. Each blockRendered then feeds one analyser per signal, which keeps a
 * per-channel FIFO of fftSize samples, sums Hann-windowed power per bin over overlapping frames
 * and widens each column's extremes. renderFinished only acts after writeWhenFinished: it analyses
 * a too-short file, draws the image and writes it through a temporary file.
 */
#include "RenderPlot.h"

#include <cmath>

namespace
{
    namespace Colours
    {
        const juce::Colour background { 0xff141619 };
        const juce::Colour panel { 0xff1c1f24 };
        const juce::Colour grid { 0xff2e333a };
        const juce::Colour text { 0xffd7dade };
        const juce::Colour dimText { 0xff8a9099 };
        const juce::Colour input { 0xff7fa7d1 };
        const juce::Colour output { 0xffff7b1c };
        const juce::Colour crossover { 0xff5fc47a };
    }

    // Width is a 70 px left margin for the dB and lane labels, then one pixel per waveform column,
    // then a 40 px right margin; every panel starts at x 70.
    constexpr int imageWidth = 70 + RenderPlot::waveformColumns + 40; // one waveform column per pixel
    constexpr int imageHeight = 820;
    constexpr float lowestFrequency = 20.0f;
    constexpr float highestFrequency = 20000.0f;
    // Height of the spectrum scale: the panel spans from the rounded top level down to 90 dB below
    // it.
    constexpr float dbRange = 90.0f;
    // Level reported when there is nothing to measure; it keeps log10 away from zero, and yForDb
    // clamps it to the panel's bottom.
    constexpr float silenceDb = -200.0f;

    // Averaging band of the displayed spectrum around each frequency: 1/12 octave.
    const float halfBandRatio = std::pow (2.0f, 1.0f / 24.0f);

    juce::String frequencyLabel (float hz)
    {
        // Thousands get a "k" and no decimals, so 2000 reads "2k" and 500 reads "500".
        return hz >= 1000.0f ? juce::String (hz / 1000.0f, 0) + "k" : juce::String ((int) hz);
    }
}

// frame is twice fftSize long because JUCE's frequency-only transform works in place on 2N floats.
RenderPlot::RenderPlot()
    : window ((size_t) fftSize),
      frame ((size_t) fftSize * 2)
{
    // Hann window, not normalised, so its peak is 1 and the N/4 full-scale rule in levelAt holds.
    juce::dsp::WindowingFunction<float>::fillWindowingTables (window.data(), (size_t) fftSize,
                                                              juce::dsp::WindowingFunction<float>::hann, false);

    for (auto& analyser : analysers)
    {
        for (auto& channel : analyser.fifo)
            channel.assign ((size_t) fftSize, 0.0f);

        // One power sum per bin from DC to Nyquist, that is fftSize / 2 + 1 bins.
        analyser.powerSum.assign ((size_t) fftSize / 2 + 1, 0.0);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Extremes start at zero, so every column's envelope includes zero and a column that
            // gets no samples draws as a thin line at the centre.
            analyser.minimum[(size_t) channel].assign ((size_t) waveformColumns, 0.0f);
            analyser.maximum[(size_t) channel].assign ((size_t) waveformColumns, 0.0f);
        }
    }
}

// Resets only the rate, the length and the position; the analysers' sums, frame counts and
// extremes are left as they are.
void RenderPlot::renderStarted (double rate, juce::int64 total)
{
    sampleRate = rate;
    totalSamples = total;
    position = 0;
}

void RenderPlot::blockRendered (const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out,
                                int numSamples)
{
    // Both signals see the same position, which advances only after both pushes, so input and
    // output fill the same columns.
    push (analysers[input], in, numSamples);
    push (analysers[output], out, numSamples);
    position += numSamples;
}

void RenderPlot::push (Analyser& analyser, const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Column for each sample, e.g. with 1000 columns and 48000 samples in total, sample 24000
        // lands in column 500. An unknown length (0) puts every sample in column 0, and the jmin
        // below keeps samples past the announced length in the last column.
        const auto column = totalSamples > 0 ? (size_t) ((position + i) * waveformColumns / totalSamples) : 0;

        for (int channel = 0; channel < 2; ++channel)
        {
            // Reads channels 0 and 1, so the buffer needs at least two channels.
            const auto sample = buffer.getSample (channel, i);
            auto& low = analyser.minimum[(size_t) channel][juce::jmin (column, (size_t) waveformColumns - 1)];
            auto& high = analyser.maximum[(size_t) channel][juce::jmin (column, (size_t) waveformColumns - 1)];
            low = juce::jmin (low, sample);
            high = juce::jmax (high, sample);
            analyser.fifo[(size_t) channel][(size_t) analyser.filled] = sample;
        }

        // Once fftSize samples are in, one frame is analysed; moving the FIFO back by hopSize
        // means the next frame follows after hopSize new samples.
        if (++analyser.filled == fftSize)
        {
            analyseFrame (analyser);

            // Keep the second half: frames overlap by half their length.
            for (auto& channel : analyser.fifo)
                std::copy (channel.begin() + hopSize, channel.end(), channel.begin());

            analyser.filled = fftSize - hopSize;
        }
    }
}

void RenderPlot::analyseFrame (Analyser& analyser)
{
    // Both channels' power goes into the same sums while frames counts once per frame, which is
    // why levelAt divides by 2 × frames.
    for (const auto& channel : analyser.fifo)
    {
        // Cleared each time because the transform uses the whole 2N buffer as scratch.
        std::fill (frame.begin(), frame.end(), 0.0f);

        for (size_t i = 0; i < (size_t) fftSize; ++i)
            frame[i] = channel[i] * window[i];

        // Leaves bin magnitudes 0 to N/2 at the start of frame; true skips the negative
        // frequencies.
        fft.performFrequencyOnlyForwardTransform (frame.data(), true);

        for (size_t bin = 0; bin < analyser.powerSum.size(); ++bin)
            analyser.powerSum[bin] += (double) frame[bin] * (double) frame[bin];
    }

    ++analyser.frames;
}

void RenderPlot::finish()
{
    // A file shorter than one frame is analysed once, zero-padded. Longer files drop their last
    // partial hop, which the overlapping frames have mostly seen already.
    for (auto& analyser : analysers)
    {
        // Only an analyser that never completed a frame takes this path; the stale tail of the
        // FIFO is zeroed first.
        if (analyser.frames == 0 && analyser.filled > 0)
        {
            for (auto& channel : analyser.fifo)
                std::fill (channel.begin() + analyser.filled, channel.end(), 0.0f);

            analyseFrame (analyser);
        }
    }
}

float RenderPlot::levelAt (Signal signal, float frequencyHz) const
{
    const auto& analyser = analysers[(size_t) signal];

    // No frame analysed yet, or finish not called on a short file: nothing to report.
    if (analyser.frames == 0)
        return silenceDb;

    const auto binHz = sampleRate / fftSize;
    const auto lastBin = (int) analyser.powerSum.size() - 1;
    // Band from f / ratio to f × ratio. With 10 Hz bins, 1000 Hz spans 971.5 to 1029.3 Hz, bins 98
    // to 102; at 25 Hz it spans 24.3 to 25.7 Hz, first is 3 and last is 2, so the band sum stays
    // zero and the interpolated value decides.
    auto first = juce::jlimit (0, lastBin, (int) std::ceil (frequencyHz / halfBandRatio / binHz));
    auto last = juce::jlimit (0, lastBin, (int) std::floor (frequencyHz * halfBandRatio / binHz));

    // Band power: the sum over the band's bins divided by the Hann window's noise bandwidth
    // (1.5 bins), so a tone reads its own level once the band holds its main lobe. Where the
    // band is only a bin or two wide the bins around the frequency are the better estimate.
    double bandPower = 0.0;

    for (int bin = first; bin <= last; ++bin)
        bandPower += analyser.powerSum[(size_t) bin];

    // Between the two bins around the frequency, linearly.
    const auto binPosition = juce::jlimit (0.0, (double) lastBin, frequencyHz / binHz);
    const auto below = (size_t) binPosition;
    const auto above = juce::jmin ((size_t) lastBin, below + 1);
    // Linear interpolation of power, e.g. at bin position 4.25 it is 0.75 of bin 4 plus 0.25 of
    // bin 5.
    const auto nearest = juce::jmap (binPosition - (double) below, analyser.powerSum[below], analyser.powerSum[above]);

    // Mean over both channels and all frames.
    const auto power = juce::jmax (bandPower / 1.5, nearest) / (2.0 * analyser.frames);

    // A full-scale sine peaks at N/4 in a Hann-windowed frame of N samples.
    const auto magnitude = std::sqrt (power) * 4.0 / fftSize;
    // Only a positive magnitude is converted; a full-scale sine gives sqrt(power) = N/4, magnitude
    // 1, 0 dBFS.
    return magnitude > 0.0 ? juce::jmax (silenceDb, (float) (20.0 * std::log10 (magnitude))) : silenceDb;
}

// Reads the analysers only, so finish must already have run for a file shorter than one frame.
juce::Image RenderPlot::draw (const juce::String& title, const juce::String& settings, float crossoverHz) const
{
    juce::Image image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (Colours::background);

    // Title block.
    g.setColour (Colours::text);
    g.setFont (juce::Font (24.0f, juce::Font::bold));
    g.drawText (title, 70, 14, imageWidth - 140, 30, juce::Justification::centredLeft);
    g.setColour (Colours::dimText);
    g.setFont (juce::Font (15.0f));
    g.drawText (settings, 70, 46, imageWidth - 140, 22, juce::Justification::centredLeft);

    // Spectrum panel.
    const juce::Rectangle<float> spectrum (70.0f, 100.0f, (float) RenderPlot::waveformColumns, 390.0f);
    // The axis ends at Nyquist when that is below 20 kHz, e.g. 16 kHz at a 32 kHz rate.
    const auto topFrequency = juce::jmin (highestFrequency, (float) sampleRate * 0.5f);

    float loudest = silenceDb;
    auto xForFrequency = [&] (float hz) {
        return spectrum.getX() + spectrum.getWidth() * std::log (hz / lowestFrequency) / std::log (topFrequency / lowestFrequency);
    };
    auto frequencyForX = [&] (float x) {
        return lowestFrequency * std::pow (topFrequency / lowestFrequency, (x - spectrum.getX()) / spectrum.getWidth());
    };

    // A first pass over every pixel column finds the loudest level of either curve to place the
    // scale.
    for (float x = spectrum.getX(); x <= spectrum.getRight(); x += 1.0f)
        for (auto signal : { input, output })
            loudest = juce::jmax (loudest, levelAt (signal, frequencyForX (x)));

    // Top of the scale rounded up to 10 dB and held to −60…12: a loudest level of −3.2 gives 0, so
    // the panel shows 0 to −90; a loudest level of 14 gives 20, held to 12.
    const auto topDb = juce::jlimit (-60.0f, 12.0f, std::ceil (loudest / 10.0f) * 10.0f);
    auto yForDb = [&] (float db) {
        return juce::jmap (juce::jlimit (topDb - dbRange, topDb, db), topDb, topDb - dbRange, spectrum.getY(), spectrum.getBottom());
    };

    g.setColour (Colours::panel);
    g.fillRect (spectrum);
    g.setFont (juce::Font (13.0f));

    // Grid lines every 10 dB from top to bottom, both edges included.
    for (float db = topDb; db >= topDb - dbRange; db -= 10.0f)
    {
        const auto y = yForDb (db);
        g.setColour (Colours::grid);
        g.drawHorizontalLine ((int) y, spectrum.getX(), spectrum.getRight());
        g.setColour (Colours::dimText);
        g.drawText (juce::String ((int) db), 20, (int) y - 8, 44, 16, juce::Justification::centredRight);
    }

    // Ticks on the 1-2-5 steps of each decade from 10 Hz to 50 kHz, shown only between 20 Hz and
    // the top frequency.
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
    {
        for (auto step : { 1.0f, 2.0f, 5.0f })
        {
            const auto hz = decade * step;

            if (hz < lowestFrequency || hz > topFrequency)
                continue;

            const auto x = xForFrequency (hz);
            g.setColour (Colours::grid);
            g.drawVerticalLine ((int) x, spectrum.getY(), spectrum.getBottom());
            g.setColour (Colours::dimText);
            g.drawText (frequencyLabel (hz), (int) x - 25, (int) spectrum.getBottom() + 4, 50, 16, juce::Justification::centred);
        }
    }

    g.drawText ("Hz", (int) spectrum.getRight() - 30, (int) spectrum.getBottom() + 20, 30, 16, juce::Justification::centredRight);
    g.drawText ("dBFS", 14, (int) spectrum.getY() - 24, 60, 16, juce::Justification::centredLeft);

    // Zero or less draws no crossover marker.
    if (crossoverHz > 0.0f)
    {
        const auto x = xForFrequency (crossoverHz);
        g.setColour (Colours::crossover.withAlpha (0.8f));
        const float dashes[] = { 6.0f, 5.0f };
        g.drawDashedLine ({ x, spectrum.getY(), x, spectrum.getBottom() }, dashes, 2, 1.5f);
        g.drawText ("Sub Clean " + juce::String ((int) crossoverHz) + " Hz", (int) x + 6, (int) spectrum.getY() + 6, 160, 16,
                    juce::Justification::centredLeft);
    }

    // Input is drawn first, as a filled area with a thin line; the output line goes on top of it.
    for (auto signal : { input, output })
    {
        juce::Path line;

        for (float x = spectrum.getX(); x <= spectrum.getRight(); x += 1.0f)
        {
            const auto y = yForDb (levelAt (signal, frequencyForX (x)));

            // The leftmost pixel starts the path and each later pixel adds a segment.
            if (x == spectrum.getX())
                line.startNewSubPath (x, y);
            else
                line.lineTo (x, y);
        }

        const auto colour = signal == input ? Colours::input : Colours::output;

        if (signal == input)
        {
            juce::Path area (line);
            area.lineTo (spectrum.getRight(), spectrum.getBottom());
            area.lineTo (spectrum.getX(), spectrum.getBottom());
            area.closeSubPath();
            g.setColour (colour.withAlpha (0.18f));
            g.fillPath (area);
        }

        g.setColour (colour);
        g.strokePath (line, juce::PathStrokeType (signal == input ? 1.5f : 2.0f));
    }

    // Legend.
    g.setFont (juce::Font (15.0f));
    const std::pair<juce::Colour, const char*> legend[] = { { Colours::input, "Input" }, { Colours::output, "Output" } };

    for (size_t i = 0; i < 2; ++i)
    {
        // Legend entries sit 100 px apart, ending 100 px before the panel's right edge.
        const auto x = (int) spectrum.getRight() - 200 + (int) i * 100;
        g.setColour (legend[i].first);
        g.fillRect (x, (int) spectrum.getY() - 18, 18, 4);
        g.setColour (Colours::text);
        g.drawText (legend[i].second, x + 24, (int) spectrum.getY() - 26, 70, 20, juce::Justification::centredLeft);
    }

    // Waveform lanes: min/max envelope of both channels, full scale at the lane's edges.
    const auto seconds = (double) totalSamples / sampleRate;
    const float laneHeight = 110.0f;

    for (auto signal : { input, output })
    {
        // Input lane at y 540, output lane 134 px lower (lane height plus a 24 px gap).
        const juce::Rectangle<float> lane (spectrum.getX(), 540.0f + (signal == input ? 0.0f : laneHeight + 24.0f),
                                           spectrum.getWidth(), laneHeight);
        const auto& analyser = analysers[(size_t) signal];
        const auto colour = signal == input ? Colours::input : Colours::output;

        g.setColour (Colours::panel);
        g.fillRect (lane);
        g.setColour (Colours::grid);
        g.drawHorizontalLine ((int) lane.getCentreY(), lane.getX(), lane.getRight());
        g.setColour (Colours::dimText);
        g.setFont (juce::Font (13.0f));
        g.drawText (signal == input ? "In" : "Out", 14, (int) lane.getCentreY() - 8, 50, 16, juce::Justification::centredRight);

        g.setColour (colour.withAlpha (0.85f));
        const auto columnWidth = lane.getWidth() / waveformColumns;

        for (size_t column = 0; column < (size_t) waveformColumns; ++column)
        {
            // Both channels merge into one envelope per column.
            const auto low = juce::jmin (analyser.minimum[0][column], analyser.minimum[1][column]);
            const auto high = juce::jmax (analyser.maximum[0][column], analyser.maximum[1][column]);
            // Clamped to ±1 so clipped samples stay inside the lane; y grows downward, so the
            // maximum gives the top.
            const auto top = lane.getCentreY() - juce::jlimit (-1.0f, 1.0f, high) * lane.getHeight() * 0.5f;
            const auto bottom = lane.getCentreY() - juce::jlimit (-1.0f, 1.0f, low) * lane.getHeight() * 0.5f;
            // At least 1 px each way, so a flat column is still visible.
            g.fillRect (juce::Rectangle<float> (lane.getX() + (float) column * columnWidth, top,
                                                juce::jmax (1.0f, columnWidth), juce::jmax (1.0f, bottom - top)));
        }
    }

    g.setColour (Colours::dimText);
    g.setFont (juce::Font (13.0f));
    // Time labels sit just below the output lane: 540 + 220 + 24 + 4 = 788.
    const auto timeTop = 540 + 2 * (int) laneHeight + 24 + 4;

    // Eleven labels from 0 to the full length, one decimal below 10 s; none when the length is
    // zero.
    for (int tick = 0; tick <= 10 && seconds > 0.0; ++tick)
    {
        const auto x = spectrum.getX() + spectrum.getWidth() * (float) tick / 10.0f;
        g.drawText (juce::String (seconds * tick / 10.0, seconds < 10.0 ? 1 : 0) + " s", (int) x - 30, timeTop, 60, 16,
                    juce::Justification::centred);
    }

    return image;
}

// Returns an empty string on success, otherwise one line that starts with the path.
juce::String RenderPlot::writePng (const juce::Image& image, const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (! file.getParentDirectory().isDirectory())
        return path + ": the folder does not exist";

    // The PNG goes to a hidden file beside the target and only then replaces it, so a failed write
    // leaves any existing file as it was.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        // The stream lives in its own block so the file is closed before the temporary replaces
        // the target.
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr || ! stream->openedOk())
            return path + ": cannot write in this folder";

        if (! juce::PNGImageFormat().writeImageToStream (image, *stream))
            return path + ": writing the image failed";

        // Flushed before the status check so that buffered write errors show up.
        stream->flush();

        if (stream->getStatus().failed())
            return path + ": writing the image failed (" + stream->getStatus().getErrorMessage() + ")";
    }

    // A folder in the way is never replaced (see OfflineRender::renderFile).
    if (file.isDirectory() || ! temporary.overwriteTargetFileWithTemporary())
        return path + ": cannot replace the file";

    return {};
}

void RenderPlot::writeWhenFinished (const juce::File& file, const juce::String& title, const juce::String& settings,
                                    float crossoverHz)
{
    // Only records what to write; nothing is analysed or drawn until renderFinished.
    plotFile = PlotFile { file, title, settings, crossoverHz };
}

juce::String RenderPlot::renderFinished()
{
    // Without a plot request the analysers are left as they are and no error is reported.
    if (! plotFile.has_value())
        return {};

    finish();
    const auto error = writePng (draw (plotFile->title, plotFile->settings, plotFile->crossoverHz), plotFile->file);
    // fileWritten is true only when the PNG was written.
    fileWritten = error.isEmpty();
    return error;
}
