/*
 * Synthesises a four-bar stereo riff and writes it out as a 24-bit WAV. riff() lists the chords.
 * guitarTrack plays each chord as three plucked strings, and generate mixes two such takes, each
 * with its own seed and one 6 ms late, adds a sub-bass on the same roots and fades out the tail.
 * writeWav renders the clip once and writes it repeats times into a temporary file, which replaces
 * the target only if every step succeeds.
 */
#include "DemoClip.h"

#include <cmath>
#include <vector>

namespace
{
    // One chord of the riff, in eighth notes.
    struct Hit
    {
        int rootNote; // MIDI note of the power chord's root
        // Start and length are counted in eighth notes from the clip's start; bar n begins at
        // eighth 8 n.
        int startEighth;
        int lengthEighths;
        bool palmMuted;
    };

    constexpr int eighthsPerBar = 8;
    constexpr int bars = 4;
    constexpr double ringOutSeconds = 1.2;

    constexpr int E2 = 40, G2 = 43, A2 = 45, Bb2 = 46, D3 = 50;

    std::vector<Hit> riff()
    {
        std::vector<Hit> hits;

        // Each bar has four palm-muted E2 chugs on eighths 0 to 3, then ringing chords at eighths
        // 4 and 6.
        auto bar = [&hits] (int index, int second, int third, int thirdLength) {
            const int start = index * eighthsPerBar;

            for (int chug = 0; chug < 4; ++chug)
                hits.push_back ({ E2, start + chug, 1, true });

            hits.push_back ({ second, start + 4, 2, false });
            hits.push_back ({ third, start + 6, thirdLength, false });
        };

        bar (0, G2, A2, 2);
        bar (1, Bb2, A2, 2);
        bar (2, G2, A2, 2);
        // This chord spans eighths 30 to 38, six eighths past the fourth bar, into the 1.2 s
        // ring-out.
        bar (3, D3, E2, 2 + 6); // the last chord rings out
        return hits;
    }

    double noteHz (int midiNote)
    {
        // Equal temperament with note 69 at 440 Hz: E2 (40) gives 440 x 2^(-29/12), about 82.4 Hz.
        return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0);
    }

    // A plucked string: a noise burst circulating in a delay loop with a two-point average
    // (the string's damping). Palm-muted notes get a darker burst and a faster decay.
    void pluck (std::vector<float>& track, double sampleRate, int startSample, int lengthSamples,
                double frequencyHz, bool palmMuted, juce::Random& random)
    {
        // At 48 kHz, E2 has a period of about 582.5 samples, so delay is 582 and fraction is about
        // 0.46.
        const auto period = sampleRate / frequencyHz;
        const auto delay = (int) period;
        const auto fraction = (float) (period - delay);
        const float loopGain = palmMuted ? 0.985f : 0.9985f;
        const float brightness = palmMuted ? 0.25f : 0.7f; // one-pole smoothing of the burst

        std::vector<float> loop ((size_t) delay + 2, 0.0f);
        float smoothed = 0.0f;

        for (auto& sample : loop)
        {
            const auto noise = random.nextFloat() * 2.0f - 1.0f;
            smoothed += brightness * (noise - smoothed);
            sample = smoothed;
        }

        // Short fades at both ends: no click at the attack of the next note or at the mute.
        const int fadeIn = (int) (0.002 * sampleRate);
        const int fadeOut = (int) (0.012 * sampleRate);
        size_t readIndex = 0;

        for (int i = 0; i < lengthSamples && startSample + i < (int) track.size(); ++i)
        {
            // Each step sends the sample at readIndex to the track and writes back a damped
            // average of it and its neighbour. Each pass round the loop therefore loses loopGain
            // and some treble.
            const auto next = (readIndex + 1) % loop.size();
            const auto current = loop[readIndex];
            // Averaging with a fractionally weighted neighbour tunes the loop between whole samples.
            const auto output = loopGain * ((1.0f - 0.5f * fraction) * 0.5f * (current + loop[next]) + 0.5f * fraction * loop[next]);
            loop[readIndex] = output;
            readIndex = next;

            auto gain = 1.0f;
            if (i < fadeIn)
                gain = (float) i / (float) fadeIn;
            // The fade-out spans the last fadeOut samples, 576 at 48 kHz. A note shorter than both
            // fades gets both ramps multiplied.
            if (i > lengthSamples - fadeOut)
                gain *= (float) (lengthSamples - i) / (float) fadeOut;

            // Notes are summed into the track, and anything past its end is dropped.
            track[(size_t) (startSample + i)] += gain * current;
        }
    }

    std::vector<float> guitarTrack (double sampleRate, int totalSamples, juce::int64 seed, double offsetSeconds)
    {
        std::vector<float> track ((size_t) totalSamples, 0.0f);
        juce::Random random (seed);
        const auto eighth = 60.0 / DemoClip::tempoBpm / 2.0 * sampleRate;
        const auto offset = (int) (offsetSeconds * sampleRate);

        for (const auto& hit : riff())
        {
            const auto start = (int) (hit.startEighth * eighth) + offset;
            // Chugs are muted before the next hit; ringing chords overlap the next attack slightly.
            const auto length = (int) ((hit.lengthEighths - (hit.palmMuted ? 0.25 : -0.1)) * eighth);
            const auto strumSpacing = (int) (0.004 * sampleRate); // low string first

            // The strings are root, fifth and octave. Each higher string starts 4 ms later and is
            // 4 ms shorter, so all three stop together.
            for (int string = 0; string < 3; ++string)
            {
                const int interval = string == 0 ? 0 : (string == 1 ? 7 : 12);
                pluck (track, sampleRate, start + string * strumSpacing, length - string * strumSpacing,
                       noteHz (hit.rootNote + interval), hit.palmMuted, random);
            }
        }

        return track;
    }
}

juce::AudioBuffer<float> DemoClip::generate (double sampleRate)
{
    const auto eighth = 60.0 / tempoBpm / 2.0 * sampleRate;
    const auto totalSamples = (int) (bars * eighthsPerBar * eighth + ringOutSeconds * sampleRate);

    // Double-tracked guitars: two takes with their own pluck noise, the second a little late.
    const auto left = guitarTrack (sampleRate, totalSamples, 0x5eed1, 0.0);
    const auto right = guitarTrack (sampleRate, totalSamples, 0x5eed2, 0.006);

    juce::AudioBuffer<float> clip (2, totalSamples);
    clip.clear();

    // The peak starts above zero so that the gain below stays finite for a silent mix.
    auto peak = 1.0e-9f;
    for (const auto* track : { &left, &right })
        for (auto sample : *track)
            peak = juce::jmax (peak, std::abs (sample));

    // After scaling, the louder take peaks at 0.32. With weights of 0.9 and 0.3, each channel
    // stays within 0.384. Left leans to the first take and right to the second.
    const auto guitarGain = 0.32f / peak;

    for (int i = 0; i < totalSamples; ++i)
    {
        clip.setSample (0, i, guitarGain * (0.9f * left[(size_t) i] + 0.3f * right[(size_t) i]));
        clip.setSample (1, i, guitarGain * (0.3f * left[(size_t) i] + 0.9f * right[(size_t) i]));
    }

    // Sub-bass: the root of each chord an octave below, phase-continuous, centred.
    std::vector<double> bassHz ((size_t) totalSamples, 0.0);

    // Where hits overlap, later ones overwrite earlier ones, and ends are clamped to the clip
    // length. Samples left at zero keep the previous pitch below.
    for (const auto& hit : riff())
    {
        const auto start = (size_t) (hit.startEighth * eighth);
        const auto end = juce::jmin ((size_t) totalSamples, (size_t) ((hit.startEighth + hit.lengthEighths) * eighth));

        for (auto i = start; i < end; ++i)
            bassHz[i] = noteHz (hit.rootNote - 12);
    }

    const auto attack = 0.01 * sampleRate;
    const auto release = 0.6 * sampleRate;
    const auto lastNoteEnd = (double) bars * eighthsPerBar * eighth;
    double phase = 0.0;
    // The phase only accumulates, so a pitch change never makes the waveform jump. The first hit
    // starts at sample 0, so the bass opens on E1.
    double currentHz = bassHz[0];

    for (int i = 0; i < totalSamples; ++i)
    {
        if (bassHz[(size_t) i] > 0.0)
            currentHz = bassHz[(size_t) i];

        phase += juce::MathConstants<double>::twoPi * currentHz / sampleRate;

        auto envelope = juce::jmin (1.0, i / attack);
        // From 0.6 s before the fourth bar ends, the envelope falls linearly from 1 to 0. It
        // reaches 0 at 0.4 s after the bar's end.
        if (i > lastNoteEnd - release)
            envelope *= juce::jmax (0.0, (lastNoteEnd + 0.4 * sampleRate - i) / (release + 0.4 * sampleRate));

        const auto bass = (float) (envelope * (0.34 * std::sin (phase) + 0.04 * std::sin (2.0 * phase)));
        clip.addSample (0, i, bass);
        clip.addSample (1, i, bass);
    }

    // Fade the tail to silence.
    const auto fade = (int) (0.3 * sampleRate);
    clip.applyGainRamp (totalSamples - fade, fade, 1.0f, 0.0f);
    return clip;
}

// Returns an empty string on success; otherwise returns the target path with the reason.
juce::String DemoClip::writeWav (const juce::File& file, double sampleRate, int repeats)
{
    const auto clip = generate (sampleRate);
    const auto path = file.getFullPathName();

    if (! file.getParentDirectory().isDirectory())
        return path + ": the folder does not exist";

    // An early return leaves the target untouched, and the hidden temporary file beside it is
    // deleted with this object.
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        auto stream = temporary.getFile().createOutputStream();

        if (stream == nullptr || ! stream->openedOk())
            return path + ": cannot write in this folder";

        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
            stream.get(), sampleRate, (unsigned int) clip.getNumChannels(), 24, {}, 0));

        if (writer == nullptr)
            return path + ": cannot write a WAV file at " + juce::String (sampleRate) + " Hz";

        // The writer owns the stream only once it has been created, so the unique_ptr lets go only
        // here and still deletes the stream on the failure above.
        stream.release();

        // Leaving this scope destroys the writer, which finishes the file before it replaces the
        // target.
        for (int i = 0; i < repeats; ++i)
            if (! writer->writeFromAudioSampleBuffer (clip, 0, clip.getNumSamples()))
                return path + ": writing failed";
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return path + ": cannot replace the file";

    return {};
}
