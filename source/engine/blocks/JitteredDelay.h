#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>

// A stereo delay line read at a fractional delay of its own for every sample, each read exactly
// what juce::dsp::DelayLine<float, Lagrange3rd>::popSample gives for that delay.
//
// The line is a ring of a power-of-two size, at least as long as any read reaches back, holding
// sample t (counted from the first one written) at index t & mask. Reads come before the samples
// they belong to are written: a caller reads up to getReadsAhead() samples, then writes them.
class JitteredDelay
{
public:
    // Delays are asked for between these two, in samples; allocates.
    void prepare (float shortestDelay, float longestDelay);
    void reset() noexcept;

    // False when the shortest delay is so short that a read could reach the sample being
    // written: such a line cannot be read.
    bool canRead() const noexcept { return readsAhead >= 1; }
    size_t getReadsAhead() const noexcept { return (size_t) readsAhead; }

    // Reads one channel for the next numSamples samples (at most getReadsAhead()), at delays[i]
    // for sample i.
    void read (int channel, const float* delays, float* out, size_t numSamples) const noexcept;

    // Writes the next numSamples samples of both channels.
    void write (const float* left, const float* right, size_t numSamples) noexcept;

    // True while every sample any read can reach is zero.
    bool holdsSilence() const noexcept { return silentRun >= reach; }

private:
    juce::AudioBuffer<float> ring;
    juce::uint32 mask = 0, time = 0;
    int reach = 0;             // how far back, in samples, any read can look
    int readsAhead = 1;        // how many samples can be read before one of them must be written
    juce::int64 silentRun = 0; // samples in a row, up to the newest, silent on both channels
};
