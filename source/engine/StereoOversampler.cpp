/*
 * Runs two-channel half-band IIR oversampling. The constructor designs each 2x stage's up and down
 * all-pass chains and sets the Thiran delay, and prepare sizes every stage's buffer. On each
 * block, processSamplesUp must run before processSamplesDown, because the way down reads the
 * buffers that the way up filled and the caller then changed in place. Each sample of each stage
 * runs four lanes side by side: the left and right direct paths and the left and right delayed
 * paths. Vector code is used where SSE2 is available, and a scalar loop otherwise.
 */
#include "engine/StereoOversampler.h"

#include "engine/SnapToZero.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 // x64 always has SSE2, but MSVC does not define __SSE2__ there, hence the second test.
 #define VRAK_STEREO_OVERSAMPLER_SSE 1
#else
 #define VRAK_STEREO_OVERSAMPLER_SSE 0
#endif

namespace
{
    // The framework's settings for the polyphase IIR design at maximum quality, stage n of the
    // cascade (the first stage, at the lowest rate, has the narrowest transition band).
    float transitionWidthUp (size_t n) { return 0.10f * (n == 0 ? 0.5f : 1.0f); }
    // Stage 0 gets half the width: 0.05 up and 0.06 down, against 0.10 and 0.12 for the later
    // stages.
    float transitionWidthDown (size_t n) { return 0.12f * (n == 0 ? 0.5f : 1.0f); }
    // Each later stage asks for 10 dB less attenuation: -90, -80 and -70 dB up for stages 0 to 2.
    float stopbandDbUp (size_t n) { return -90.0f + 10.0f * (float) n; }
    // On the way down: -75, -65 and -55 dB.
    float stopbandDbDown (size_t n) { return -75.0f + 10.0f * (float) n; }

    constexpr int lanes = 4; // left direct, right direct, left delayed, right delayed
}

//==============================================================================
StereoOversampler::StereoOversampler (size_t factorExponent, bool useIntegerLatency, float uncompensatedLatency)
    : stages (juce::jlimit<size_t> (1, 3, factorExponent)), usesIntegerLatency (useIntegerLatency)
{
    // Stage n takes its input at 2^n times the host rate, so index 0 is the stage nearest the host
    // rate.
    for (size_t n = 0; n < stages.size(); ++n)
    {
        designChains (stages[n].up, transitionWidthUp (n), stopbandDbUp (n));
        designChains (stages[n].down, transitionWidthDown (n), stopbandDbDown (n));
    }

    // The framework's fractional delay that rounds the latency up to a whole number of samples,
    // kept at 0.618 or more for the Thiran section's sake.
    fractionalDelay = 1.0f - (uncompensatedLatency - std::floor (uncompensatedLatency));

    // Worked cases: a latency of 3.25 leaves 0.75, which is kept; 3.6 leaves 0.4, below 0.618, so
    // it becomes 1.4; a whole 3.0 gives exactly 1.0, which becomes 0, and processSamplesDown then
    // skips the delay.
    if (fractionalDelay == 1.0f)
        fractionalDelay = 0.0f;
    else if (fractionalDelay < 0.618f)
        fractionalDelay += 1.0f;

    delay.setDelay (fractionalDelay);
}

void StereoOversampler::designChains (Stage::Chains& chains, float transitionWidth, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);

    // The delayed path's first entry is the pure delay; its all-pass sections follow.
    chains.directSections = structure.directPath.size();
    // So a delayed path with a single entry yields no all-pass sections at all.
    chains.delayedSections = structure.delayedPath.size() - 1;

    // The framework splits the sections so that the direct chain has as many as the delayed one,
    // or one more.
    jassert (chains.directSections >= chains.delayedSections && chains.directSections <= Stage::maximumSections);
    // In release builds the counts are clamped instead: the direct chain to 16 sections, and the
    // delayed chain to no more than the direct one, so that every loop over directSections covers
    // every active section.
    chains.directSections = juce::jmin (chains.directSections, Stage::maximumSections);
    chains.delayedSections = juce::jlimit (0, chains.directSections, chains.delayedSections);

    for (int s = 0; s < chains.directSections; ++s)
    {
        const auto direct = structure.directPath.getObjectPointer (s)->coefficients[0];
        // A delayed lane past its chain's end gets alpha 0, and the lane mask leaves it untouched
        // anyway.
        const auto delayed = s < chains.delayedSections ? structure.delayedPath.getObjectPointer (s + 1)->coefficients[0] : 0.0f;
        chains.alphas[(size_t) s] = { direct, direct, delayed, delayed };
    }
}

void StereoOversampler::prepare (size_t maximumBlockSize)
{
    // Each stage doubles the length: a 512-sample block at 8x gives buffers of 1024, 2048 and 4096
    // samples.
    auto samples = maximumBlockSize;

    for (auto& stage : stages)
    {
        samples *= 2;
        // Existing contents are not kept, since reset below clears them, and the last argument
        // avoids reallocating when the buffer is already large enough.
        stage.buffer.setSize ((int) numChannels, (int) samples, false, false, true);
    }

    // The line is sized for host-rate blocks, because it runs on the output after the way down.
    delay.prepare ({ 0.0, (juce::uint32) maximumBlockSize, (juce::uint32) numChannels });
    delay.setDelay (fractionalDelay);
    reset();
}

// Clears every stage's buffer, all chain states and the held delayed outputs, plus the Thiran
// line, so the next block starts as if from silence.
void StereoOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.buffer.clear();
        stage.up.states = {};
        stage.down.states = {};
        stage.downDelay = {};
    }

    delay.reset();
}

//==============================================================================
juce::dsp::AudioBlock<float> StereoOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    jassert (input.getNumChannels() == numChannels);

    auto numSamples = input.getNumSamples();
    const float* left = input.getChannelPointer (0);
    const float* right = input.getChannelPointer (1);

    for (auto& stage : stages)
    {
        // The stage writes two samples per input sample, so the input must fit at double length;
        // prepare guarantees this only for blocks of up to maximumBlockSize samples.
        jassert ((int) (numSamples * 2) <= stage.buffer.getNumSamples());
        processUp (stage, left, right, numSamples);
        snapStatesToZero (stage.up);

        // The next stage reads this stage's buffer at twice the length: a 64-sample block at 8x
        // grows to 128, then 256, then 512.
        numSamples *= 2;
        left = stage.buffer.getReadPointer (0);
        right = stage.buffer.getReadPointer (1);
    }

    // The caller processes this view in place, and processSamplesDown reads the last stage's
    // buffer from exactly here.
    return juce::dsp::AudioBlock<float> (stages.back().buffer).getSubBlock (0, numSamples);
}

void StereoOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& output) noexcept
{
    jassert (output.getNumChannels() == numChannels);

    const auto numOutput = output.getNumSamples();

    // From the highest rate down: each stage halves the rate into the buffer of the stage below
    // it, the first stage into the output block.
    for (auto n = stages.size(); n-- > 0;)
    {
        // For 8x and a 64-sample output: stage 2 reads 512 samples of its own buffer and writes
        // 256 into stage 1's, stage 1 writes 128 into stage 0's, and stage 0 writes 64 into the
        // output.
        const auto numSamples = numOutput << n; // at the lower rate of stage n
        float* outLeft = n == 0 ? output.getChannelPointer (0) : stages[n - 1].buffer.getWritePointer (0);
        float* outRight = n == 0 ? output.getChannelPointer (1) : stages[n - 1].buffer.getWritePointer (1);

        processDown (stages[n], outLeft, outRight, numSamples);
        snapStatesToZero (stages[n].down);
    }

    // Only the integer-latency configurations add the Thiran delay, and not when the latency was
    // already whole.
    if (usesIntegerLatency && fractionalDelay > 0.0f)
        delay.process (juce::dsp::ProcessContextReplacing<float> (output));
}

void StereoOversampler::snapStatesToZero (Stage::Chains& chains) noexcept
{
    // Every lane of every section goes through snapStateToZero, including delayed lanes past their
    // chain's end, which the filter never changes.
    for (int s = 0; s < chains.directSections; ++s)
        for (auto& state : chains.states[(size_t) s])
            snapStateToZero (state);
}

//==============================================================================
// One first-order all-pass section on all four lanes, as the framework writes it per lane:
//   output = alpha * input + state;  state = input - alpha * output.
// Lanes whose chain has ended keep their input and state.
#if VRAK_STEREO_OVERSAMPLER_SSE
namespace
{
    // alpha and state hold the four lanes; active is a per-lane mask of all ones or all zeros.
    struct Section
    {
        __m128 alpha, state, active;
    };

    inline __m128 runSection (Section& section, __m128 input) noexcept
    {
        const auto output = _mm_add_ps (_mm_mul_ps (section.alpha, input), section.state);
        const auto newState = _mm_sub_ps (input, _mm_mul_ps (section.alpha, output));
        // The mask blends the results: active lanes take the new state and output, while inactive
        // lanes keep their state and pass their input through.
        section.state = _mm_or_ps (_mm_and_ps (section.active, newState), _mm_andnot_ps (section.active, section.state));
        return _mm_or_ps (_mm_and_ps (section.active, output), _mm_andnot_ps (section.active, input));
    }

    template <typename Chains>
    struct LoadedChains
    {
        // Copies coefficients and states into registers. Only the destructor writes the states
        // back, so the chains' own states are stale while this object lives.
        explicit LoadedChains (Chains& c) : chains (c), numSections (c.directSections)
        {
            const auto all = _mm_castsi128_ps (_mm_set1_epi32 (-1));
            // _mm_set_epi32 lists the highest lane first, so this sets lanes 0 and 1 (the direct
            // paths) and clears lanes 2 and 3.
            const auto directOnly = _mm_castsi128_ps (_mm_set_epi32 (0, 0, -1, -1));

            for (int s = 0; s < numSections; ++s)
                sections[(size_t) s] = { _mm_loadu_ps (c.alphas[(size_t) s].data()),
                                         _mm_loadu_ps (c.states[(size_t) s].data()),
                                         s < c.delayedSections ? all : directOnly };
        }

        ~LoadedChains()
        {
            for (int s = 0; s < numSections; ++s)
                _mm_storeu_ps (chains.states[(size_t) s].data(), sections[(size_t) s].state);
        }

        __m128 run (__m128 x) noexcept
        {
            for (int s = 0; s < numSections; ++s)
                x = runSection (sections[(size_t) s], x);

            return x;
        }

        Chains& chains;
        const int numSections;
        // Sized for Stage::maximumSections.
        std::array<Section, 16> sections;
    };

    // The same with the section counts known when compiling, so that the whole chain stays in
    // registers; only the direct chain's extra section, if any, needs the lane mask.
    template <typename Chains, int numDirect, int numDelayed>
    struct FixedChains
    {
        // Sections at index numDelayed and above exist only on the direct paths.
        explicit FixedChains (Chains& c) : chains (c)
        {
            for (int s = 0; s < numDirect; ++s)
            {
                alphas[(size_t) s] = _mm_loadu_ps (c.alphas[(size_t) s].data());
                states[(size_t) s] = _mm_loadu_ps (c.states[(size_t) s].data());
            }
        }

        ~FixedChains()
        {
            for (int s = 0; s < numDirect; ++s)
                _mm_storeu_ps (chains.states[(size_t) s].data(), states[(size_t) s]);
        }

        __m128 run (__m128 x) noexcept
        {
            // The first numDelayed sections are active on all four lanes, so they run without a
            // mask.
            for (int s = 0; s < numDelayed; ++s)
            {
                const auto output = _mm_add_ps (_mm_mul_ps (alphas[(size_t) s], x), states[(size_t) s]);
                states[(size_t) s] = _mm_sub_ps (x, _mm_mul_ps (alphas[(size_t) s], output));
                x = output;
            }

            // Only the sections beyond the delayed chain run masked, for example the third section
            // when there are three direct and two delayed.
            const auto directOnly = _mm_castsi128_ps (_mm_set_epi32 (0, 0, -1, -1));

            for (int s = numDelayed; s < numDirect; ++s)
            {
                Section section { alphas[(size_t) s], states[(size_t) s], directOnly };
                x = runSection (section, x);
                states[(size_t) s] = section.state;
            }

            return x;
        }

        Chains& chains;
        __m128 alphas[(size_t) numDirect], states[(size_t) numDirect];
    };

    template <typename ChainRunner>
    void runUp (ChainRunner& chains, const float* inLeft, const float* inRight, float* outLeft, float* outRight, size_t numSamples) noexcept
    {
        for (size_t i = 0; i < numSamples; ++i)
        {
            // Both paths of a channel take the same input sample.
            const auto x = _mm_set_ps (inRight[i], inLeft[i], inRight[i], inLeft[i]);
            alignas (16) float y[lanes];
            _mm_store_ps (y, chains.run (x));

            // The direct paths give the even output samples and the delayed paths the odd ones, so
            // each input sample yields two samples at twice the rate.
            outLeft[i << 1] = y[0];
            outRight[i << 1] = y[1];
            outLeft[(i << 1) + 1] = y[2];
            outRight[(i << 1) + 1] = y[3];
        }
    }

    template <typename ChainRunner>
    void runDown (ChainRunner& chains, const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                  std::array<float, 2>& downDelay, size_t numSamples) noexcept
    {
        // The delayed paths' last outputs carry over from the previous block. They stay in locals
        // for the loop and are stored back at its end.
        auto delayLeft = downDelay[0];
        auto delayRight = downDelay[1];

        for (size_t i = 0; i < numSamples; ++i)
        {
            // Even samples feed the direct paths, odd samples the delayed ones.
            const auto x = _mm_set_ps (inRight[(i << 1) + 1], inLeft[(i << 1) + 1], inRight[i << 1], inLeft[i << 1]);
            alignas (16) float y[lanes];
            _mm_store_ps (y, chains.run (x));

            // Each output averages the direct result with the delayed path's result from the
            // previous input pair, which is that path's one-sample delay.
            outLeft[i] = (delayLeft + y[0]) * 0.5f;
            outRight[i] = (delayRight + y[1]) * 0.5f;
            delayLeft = y[2];
            delayRight = y[3];
        }

        downDelay = { delayLeft, delayRight };
    }

    // Calls `body` with a chain runner for these chains: a fixed one for the section counts the
    // framework's designs produce, the general one otherwise.
    template <typename Chains, typename Body>
    void withChains (Chains& chains, Body&& body) noexcept
    {
        const auto run = [&] (auto&& runner) { body (runner); };

        // For example, 3 direct and 2 delayed sections give 50 and select FixedChains<3, 2>; any
        // other pair of counts runs the general LoadedChains.
        switch (chains.directSections * 16 + chains.delayedSections)
        {
            // Each runner lives only within its case, and its destructor stores the states back
            // before the return.
            case 2 * 16 + 1: { FixedChains<Chains, 2, 1> c (chains); run (c); return; }
            case 2 * 16 + 2: { FixedChains<Chains, 2, 2> c (chains); run (c); return; }
            case 3 * 16 + 2: { FixedChains<Chains, 3, 2> c (chains); run (c); return; }
            case 3 * 16 + 3: { FixedChains<Chains, 3, 3> c (chains); run (c); return; }
            case 4 * 16 + 3: { FixedChains<Chains, 4, 3> c (chains); run (c); return; }
            default: { LoadedChains<Chains> c (chains); run (c); return; }
        }
    }
}

void StereoOversampler::processUp (Stage& stage, const float* inLeft, const float* inRight, size_t numSamples) noexcept
{
    auto* outLeft = stage.buffer.getWritePointer (0);
    auto* outRight = stage.buffer.getWritePointer (1);
    // The up chains write into this stage's own buffer, two samples per input sample.
    withChains (stage.up, [&] (auto& chains) { runUp (chains, inLeft, inRight, outLeft, outRight, numSamples); });
}

void StereoOversampler::processDown (Stage& stage, float* outLeft, float* outRight, size_t numSamples) noexcept
{
    const auto* inLeft = stage.buffer.getReadPointer (0);
    const auto* inRight = stage.buffer.getReadPointer (1);
    // The down chains read this stage's buffer and carry downDelay across blocks.
    withChains (stage.down, [&] (auto& chains) { runDown (chains, inLeft, inRight, outLeft, outRight, stage.downDelay, numSamples); });
}
#else
namespace
{
    template <typename Chains>
    inline void runChains (Chains& chains, float (&x)[lanes]) noexcept
    {
        for (int s = 0; s < chains.directSections; ++s)
        {
            const auto& alpha = chains.alphas[(size_t) s];
            auto& state = chains.states[(size_t) s];
            // A section past the delayed chain's end runs only lanes 0 and 1, the direct paths;
            // the other lanes keep their value and state.
            const int activeLanes = s < chains.delayedSections ? lanes : 2;

            for (int k = 0; k < activeLanes; ++k)
            {
                const auto output = alpha[(size_t) k] * x[k] + state[(size_t) k];
                state[(size_t) k] = x[k] - alpha[(size_t) k] * output;
                x[k] = output;
            }
        }
    }
}

void StereoOversampler::processUp (Stage& stage, const float* inLeft, const float* inRight, size_t numSamples) noexcept
{
    auto* outLeft = stage.buffer.getWritePointer (0);
    auto* outRight = stage.buffer.getWritePointer (1);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Both paths of a channel take the same input sample, in the same lane order as the vector
        // version.
        float x[lanes] = { inLeft[i], inRight[i], inLeft[i], inRight[i] };
        runChains (stage.up, x);

        outLeft[i << 1] = x[0];
        outRight[i << 1] = x[1];
        outLeft[(i << 1) + 1] = x[2];
        outRight[(i << 1) + 1] = x[3];
    }
}

void StereoOversampler::processDown (Stage& stage, float* outLeft, float* outRight, size_t numSamples) noexcept
{
    const auto* inLeft = stage.buffer.getReadPointer (0);
    const auto* inRight = stage.buffer.getReadPointer (1);

    for (size_t i = 0; i < numSamples; ++i)
    {
        // Even samples feed the direct lanes and odd samples the delayed lanes.
        float x[lanes] = { inLeft[i << 1], inRight[i << 1], inLeft[(i << 1) + 1], inRight[(i << 1) + 1] };
        runChains (stage.down, x);

        // stage.downDelay holds the delayed paths' outputs from the previous pair, including
        // across blocks.
        outLeft[i] = (stage.downDelay[0] + x[0]) * 0.5f;
        outRight[i] = (stage.downDelay[1] + x[1]) * 0.5f;
        stage.downDelay = { x[2], x[3] };
    }
}
#endif
