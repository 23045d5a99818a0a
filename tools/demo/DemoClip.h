#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The demo clip: a short, deterministic stereo riff made for showing what the plug-in does.
// Two plucked-string "guitar" tracks (Karplus-Strong, power chords of root, fifth and octave,
// palm-muted chugs and ringing chords) are panned left and right over a clean sine sub-bass that
// follows the riff's roots an octave below, so both the distorted high band and the untouched
// low band have something to show.
namespace DemoClip
{
    inline constexpr double defaultSampleRate = 48000.0;
    inline constexpr double tempoBpm = 150.0;

    // The same samples for the same rate on every run (the pluck noise uses fixed seeds).
    juce::AudioBuffer<float> generate (double sampleRate = defaultSampleRate);

    // Writes the clip as a 24-bit stereo WAV, `repeats` times over (a song-length file for
    // benchmarks). Returns an error, or an empty string.
    juce::String writeWav (const juce::File& file, double sampleRate = defaultSampleRate, int repeats = 1);
}
