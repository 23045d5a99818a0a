// Counts heap allocations made on the audio path. This program replaces the global operator new
// and delete and the C allocation functions, so it is built on its own.
#include "support/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// JUCE's buffers allocate through malloc (HeapBlock), the standard library through operator new,
// so both are replaced: malloc and its relatives forward to glibc's own entry points, and
// operator new and delete forward to them.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    thread_local bool countingThisThread = false;
    std::atomic<long> allocationCount { 0 };

    void noteAllocation() noexcept
    {
        if (countingThisThread)
            ++allocationCount;
    }

    // Counts the allocations made by `function` on this thread.
    template <typename Function>
    long countAllocations (Function&& function)
    {
        const auto before = allocationCount.load();
        countingThisThread = true;
        function();
        countingThisThread = false;
        return allocationCount.load() - before;
    }

    void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        void* p = nullptr;

        if (alignment > alignof (std::max_align_t))
            p = aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment);
        else
            p = malloc (size == 0 ? 1 : size);

        if (p == nullptr)
            throw std::bad_alloc();

        return p;
    }
}

extern "C"
{
    void* malloc (std::size_t size) { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size) { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* p, std::size_t size) { noteAllocation(); return __libc_realloc (p, size); }
    void* memalign (std::size_t alignment, std::size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (std::size_t alignment, std::size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
    void free (void* p) { __libc_free (p); }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateOrThrow (size, (std::size_t) alignment); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }

void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }

namespace
{
    // Moves every setting except the two oversampling choices to a random value in its range.
    void moveParameters (VrakProcessor& p, juce::Random& random)
    {
        auto& mb = p.multiBandParameters;
        auto& wp = p.weightParameters;
        juce::RangedAudioParameter* moving[] = {
            mb.stereoMix, mb.distortionInGain, mb.distortionLowpass, mb.distortionHighpass, mb.biteMix,
            mb.distortionCompGain, mb.distortionMix, mb.distortionType, mb.multiBandFreq,
            wp.weightType, wp.weightInGain, wp.weightLowpass, wp.weightHighpass, wp.weightCompGain, wp.weightMix
        };

        for (auto* parameter : moving)
            parameter->setValueNotifyingHost (random.nextFloat());
    }
}

TEST (RealtimeAllocation, ProcessBlockAllocatesNothingWhileParametersMove)
{
    struct Case { double rate; int preparedBlock; int hostBlock; int distortionChoice; int weightChoice; };
    const Case cases[] = {
        { 48000.0, 256, 256, 1, 1 },
        { 44100.0, 64, 64, 2, 5 },
        { 96000.0, 128, 1000, 5, 0 },  // over-long host blocks are processed in slices
        { 22050.0, 512, 1, 3, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz, host block " + juce::String (c.hostBlock));
        PreparedProcessor fixture (c.rate, c.preparedBlock);
        auto& p = *fixture.processor;
        PreparedProcessor::set (*p.multiBandParameters.distortionOversampler, (float) c.distortionChoice);
        PreparedProcessor::set (*p.weightParameters.weightOversampler, (float) c.weightChoice);
        p.updateEngineSettings();

        juce::Random random (17);
        juce::AudioBuffer<float> buffer (2, c.hostBlock);
        juce::MidiBuffer midi;
        long allocations = 0;

        for (int block = 0; block < 400; ++block)
        {
            moveParameters (p, random);
            ASSERT_TRUE (p.isUpdatePending());

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.hostBlock; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            allocations += countAllocations ([&] { p.processBlock (buffer, midi); });
            ASSERT_FALSE (p.isUpdatePending());
        }

        EXPECT_EQ (allocations, 0);
    }
}

// The counter sees allocations made through both routes: JUCE's buffers (malloc) and the
// standard library (operator new), here by preparing the engine for a larger block size.
TEST (RealtimeAllocation, CounterSeesPreparationAllocations)
{
    EXPECT_GT (countAllocations ([] { juce::AudioBuffer<float> buffer (2, 100); }), 0);
    EXPECT_GT (countAllocations ([] { std::vector<int> values (100); }), 0);

    PreparedProcessor fixture (48000.0, 256);
    auto& p = *fixture.processor;
    p.setRateAndBufferSizeDetails (96000.0, 1024);
    EXPECT_GT (countAllocations ([&] { p.prepareToPlay (96000.0, 1024); }), 0);
}
