/*
 * Mirrors the dry delay line of a juce::dsp::DryWetMixer so that a stage can run with or without
 * its mixer. Every block passes through keep or delay. Both write the block's inputs after the
 * remembered tail in history, then shiftTail slides the newest tailLength inputs back to its
 * front, while countSilence tracks how many trailing inputs were zero. settle rebuilds the
 * all-pass state from that tail before delay takes over, refill replays the tail into the mixer
 * before it takes over, and prepare must run first to size the buffers.
 */
#include "engine/blocks/MixerDryLine.h"

#include <cmath>
#include <cstring>
#include <limits>

void MixerDryLine::prepare (const juce::dsp::ProcessSpec& spec)
{
    // Clamped to the length of state, which holds one all-pass output per channel, so no channel
    // indexes past it.
    numChannels = juce::jmin ((size_t) spec.numChannels, std::size (state));
    // At least 1, so the chunk loops in keep and delay always advance.
    maximumBlockSize = juce::jmax ((size_t) 1, (size_t) spec.maximumBlockSize);
    // Room for the remembered tail followed by one chunk of up to maximumBlockSize new inputs.
    history.setSize ((int) numChannels, tailLength + (int) maximumBlockSize);
    // refill mixes at most this many samples at a time into discard.
    discard.setSize ((int) numChannels, (int) juce::jmin (maximumBlockSize, (size_t) tailLength));
    reset();
}

void MixerDryLine::reset() noexcept
{
    // A reset mixer line holds zeros: so do the remembered inputs.
    history.clear();
    std::fill (std::begin (state), std::end (state), 0.0f);
    // The cleared history counts as a long silent run, so the at-rest checks hold at once after a
    // reset.
    silentRun = std::numeric_limits<int>::max();
}

void MixerDryLine::countSilence (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    const auto channels = juce::jmin (numChannels, block.getNumChannels());
    // Each channel can only shorten the run found so far, so the result is the shortest trailing
    // zero run over all channels. With 4 samples, a left channel ending in two zeros and a right
    // one ending in one zero give 1.
    size_t silentAtEnd = numSamples;

    for (size_t ch = 0; ch < channels; ++ch)
    {
        const auto* x = block.getChannelPointer (ch);
        size_t run = 0;

        while (run < silentAtEnd && x[numSamples - 1 - run] == 0.0f)
            ++run;

        silentAtEnd = run;
    }

    // A block that is silent throughout extends the earlier run; otherwise the run restarts at the
    // block's own trailing zeros.
    silentRun = silentAtEnd == numSamples ? silentRun + (juce::int64) numSamples : (juce::int64) silentAtEnd;
}

bool MixerDryLine::mixerLineIsAtRest (float latencyInSamples) const noexcept
{
    const auto in = interpolationFor (latencyInSamples);
    const auto slots = maximumLatency + 1;

    // With a whole-sample delay the line is a plain delay, all zero once silence has filled every
    // slot.
    if (in.delayFrac == 0)
        return silentRun >= slots;

    // |v| <= 2^128 falls below half the smallest denormal (2^-150), where rounding gives 0, once
    // |alpha|^n 2^128 < 2^-150; the rounding of each product grows |alpha| by at most 2^-24.
    const auto shrink = std::abs ((double) in.alpha) * (1.0 + std::ldexp (1.0, -24));

    // Decay too slow to bound here, so the line is reported as not at rest.
    if (shrink >= 0.999)
        return false;

    // 278 is the 128 + 150 halvings the comment above asks for. Example: alpha 0.236 gives about
    // 2.08 bits per step and 134 steps, so the line is at rest after 11 + 134 = 145 silent inputs.
    const auto steps = (juce::int64) std::ceil (278.0 / -std::log2 (shrink));
    return silentRun >= slots + steps;
}

MixerDryLine::Interpolation MixerDryLine::interpolationFor (float latencyInSamples) noexcept
{
    // Latencies outside [0, maximumLatency] are clamped, so delayInt stays at most 10 and every
    // read lands inside the remembered tail.
    return ThiranDelay::forDelay (juce::jlimit (0.0f, (float) maximumLatency, latencyInSamples));
}

void MixerDryLine::runAllPass (const Interpolation& in, int from, int to, float* const* outputs) noexcept
{
    // For the input at history index j, the line reads the input delayInt samples back (newer)
    // and the one before it (older): out = older + alpha (newer - previous out).
    const auto lag = in.delayInt;

    // Every step reads h[j - lag - 1], so from must leave lag + 1 older inputs before it.
    jassert (from - lag - 1 >= 0);

    // Without a fraction the output is simply the input lag samples back, copied.
    if (in.delayFrac == 0)
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            const auto* h = history.getReadPointer ((int) ch);

            if (outputs != nullptr)
                std::memcpy (outputs[ch], h + from - lag, sizeof (float) * (size_t) (to - from));

            // The last input read becomes the state, so a later fractional recursion starts from
            // the line's last output.
            state[ch] = h[to - 1 - lag];
        }

        return;
    }

    const auto alpha = in.alpha;

    if (numChannels == 2)
    {
        // Both channels in one loop: their two recursions are independent and overlap.
        const auto* left = history.getReadPointer (0);
        const auto* right = history.getReadPointer (1);
        auto vLeft = state[0], vRight = state[1];

        for (int j = from; j < to; ++j)
        {
            vLeft = left[j - lag - 1] + alpha * (left[j - lag] - vLeft);
            vRight = right[j - lag - 1] + alpha * (right[j - lag] - vRight);

            if (outputs != nullptr)
            {
                outputs[0][j - from] = vLeft;
                outputs[1][j - from] = vRight;
            }
        }

        state[0] = vLeft;
        state[1] = vRight;
        return;
    }

    // The one-channel case runs its recursion alone.
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        const auto* h = history.getReadPointer ((int) ch);
        auto v = state[ch];

        for (int j = from; j < to; ++j)
        {
            v = h[j - lag - 1] + alpha * (h[j - lag] - v);

            if (outputs != nullptr)
                outputs[ch][j - from] = v;
        }

        state[ch] = v;
    }
}

void MixerDryLine::shiftTail (int numSamples) noexcept
{
    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* h = history.getWritePointer ((int) ch);
        // Moves the last tailLength inputs, which end numSamples past the tail, to the front,
        // where the next chunk's inputs will follow them.
        std::memmove (h, h + numSamples, sizeof (float) * (size_t) tailLength);
    }
}

void MixerDryLine::keep (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    countSilence (block);
    const auto channels = juce::jmin (numChannels, block.getNumChannels());
    const auto numSamples = block.getNumSamples();

    // Chunks of at most maximumBlockSize, since history has room for only one such chunk after the
    // tail.
    for (size_t start = 0; start < numSamples; start += maximumBlockSize)
    {
        const auto length = juce::jmin (maximumBlockSize, numSamples - start);

        for (size_t ch = 0; ch < channels; ++ch)
            std::memcpy (history.getWritePointer ((int) ch, tailLength), block.getChannelPointer (ch) + start, sizeof (float) * length);

        shiftTail ((int) length);
    }
}

void MixerDryLine::delay (const juce::dsp::AudioBlock<float>& block, float latencyInSamples) noexcept
{
    // runAllPass writes every prepared channel through outputs, so the block must carry exactly
    // those channels.
    jassert (block.getNumChannels() == numChannels);
    const auto in = interpolationFor (latencyInSamples);
    const auto numSamples = block.getNumSamples();
    countSilence (block);

    for (size_t start = 0; start < numSamples; start += maximumBlockSize)
    {
        const auto length = juce::jmin (maximumBlockSize, numSamples - start);
        float* outputs[2] {};

        for (size_t ch = 0; ch < numChannels; ++ch)
        {
            outputs[ch] = block.getChannelPointer (ch) + start;
            // Inputs are saved before runAllPass writes the delayed output over the same samples.
            std::memcpy (history.getWritePointer ((int) ch, tailLength), outputs[ch], sizeof (float) * length);
        }

        // The first read is at tailLength - lag - 1, at least 21 since lag is at most 10.
        runAllPass (in, tailLength, tailLength + (int) length, outputs);
        shiftTail ((int) length);
    }
}

void MixerDryLine::settle (float latencyInSamples) noexcept
{
    const auto in = interpolationFor (latencyInSamples);
    // Starts from zero; replaying the remembered inputs lets that starting value fade out.
    std::fill (std::begin (state), std::end (state), 0.0f);
    // Starts at delayInt + 1, the first index whose older input lies inside the tail. With lag 10
    // that is 21 steps over indices 11 to 31, and the output is thrown away.
    runAllPass (in, in.delayInt + 1, tailLength, nullptr);
}

void MixerDryLine::refill (juce::dsp::DryWetMixer<float>& mixer, float latencyInSamples) noexcept
{
    // The mixer's line must use this latency before the tail is pushed through it.
    mixer.setWetLatency (latencyInSamples);

    const auto tail = juce::dsp::AudioBlock<float> (history).getSubBlock (0, (size_t) tailLength);
    const auto chunk = discard.getNumSamples();

    // Pushes the tail in chunks no longer than discard; with a block size of 8 that is four chunks
    // of 8.
    for (int start = 0; start < tailLength; start += chunk)
    {
        const auto length = (size_t) juce::jmin (chunk, tailLength - start);
        auto out = juce::dsp::AudioBlock<float> (discard).getSubBlock (0, length);
        mixer.pushDrySamples (tail.getSubBlock ((size_t) start, length));
        // Cleared so the mix runs on silence and only takes the pushed dry samples back out of the
        // mixer.
        out.clear();
        mixer.mixWetSamples (out);
    }
}
