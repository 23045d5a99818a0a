// Hosts prepare, process and release a processor again and again (transport restarts, device
// changes, sample-rate switches, offline bounces). The heap in use must not creep upwards.
#include "reliability/HostRun.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
    constexpr std::array<double, 9> rates { 8000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
    constexpr std::array<int, 7> blockSizes { 1, 2, 17, 64, 512, 4096, 300 };

    // One cycle in every 63 (9 rates x 7 block sizes) repeats the same rate and block size, so
    // heap figures taken at the same phase compare like with like.
    constexpr int period = (int) (rates.size() * blockSizes.size());
    constexpr int choicePeriod = 630; // the oversampling choice steps every 5 cycles through 6 values

    // What the heap may grow by from the first measurement after warm-up to the last: far less
    // than a single preparation takes (the one-second bite delay line alone is 64 KiB at 8 kHz),
    // so a leak of anything per cycle shows.
    constexpr long allowedGrowthBytes = 64 * 1024;

    void processSomeBlocks (VrakProcessor& p, int blockSize, juce::Random& random)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int block = 0; block < 3; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

            p.processBlock (buffer, midi);
        }
    }

    // Heap in use at each cycle of the given phase after the warm-up period.
    struct Growth
    {
        std::vector<long> samples;

        long overall() const { return samples.back() - samples.front(); }
        long largestAboveFirst() const
        {
            long largest = 0;
            for (auto s : samples)
                largest = juce::jmax (largest, s - samples.front());
            return largest;
        }
    };
}

// A thousand prepare / process / release cycles on one processor, the rate and block size
// changing every cycle and an oversampling choice changing every fifth cycle.
TEST (Reprepare, ThousandCyclesOnOneProcessorDoNotGrowTheHeap)
{
    auto p = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
    juce::Random random (5);
    Growth growth;

    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        const auto rate = rates[(size_t) cycle % rates.size()];
        const auto blockSize = blockSizes[(size_t) cycle % blockSizes.size()];

        if (cycle % 5 == 0)
            PreparedProcessor::set (*p->multiBandParameters.distortionOversampler, (float) ((cycle / 5) % 6));

        p->setRateAndBufferSizeDetails (rate, blockSize);
        p->prepareToPlay (rate, blockSize);
        processSomeBlocks (*p, blockSize, random);
        p->releaseResources();

        // Rate, block size and choice all repeat every 630 cycles (63 and 30 both divide it):
        // cycles 126 and 756 end in the same configuration, after two periods of warm-up.
        if (cycle % choicePeriod == 2 * period)
            growth.samples.push_back (AllocationCounter::heapBytesInUse());
    }

    ASSERT_EQ (growth.samples.size(), 2u);
    RecordProperty ("heapGrowthBytes", (int) growth.overall());
    EXPECT_LE (growth.overall(), allowedGrowthBytes);
}

// The same, measured at every cycle of one phase: a steady per-cycle leak shows as a trend even
// where it is smaller than the bound above.
TEST (Reprepare, HeapAtTheSameConfigurationStaysFlat)
{
    auto p = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
    juce::Random random (6);
    Growth growth;

    for (int cycle = 0; cycle < 1000; ++cycle)
    {
        const auto rate = rates[(size_t) cycle % rates.size()];
        const auto blockSize = blockSizes[(size_t) cycle % blockSizes.size()];

        p->setRateAndBufferSizeDetails (rate, blockSize);
        p->prepareToPlay (rate, blockSize);
        processSomeBlocks (*p, blockSize, random);
        p->releaseResources();

        if (cycle >= period && cycle % period == 0)
            growth.samples.push_back (AllocationCounter::heapBytesInUse());
    }

    ASSERT_GE (growth.samples.size(), 14u);
    RecordProperty ("heapGrowthBytes", (int) growth.overall());
    EXPECT_LE (growth.overall(), allowedGrowthBytes);
    EXPECT_LE (growth.largestAboveFirst(), allowedGrowthBytes);
}

// Reopening: a host that removes and re-inserts the plug-in builds a new processor each time.
// Two hundred instances, prepared at changing rates and processed, leave the heap as it was.
TEST (Reprepare, CreatingAndDestroyingProcessorsDoesNotGrowTheHeap)
{
    juce::Random random (7);
    Growth growth;

    for (int cycle = 0; cycle < 200; ++cycle)
    {
        {
            const auto rate = rates[(size_t) cycle % rates.size()];
            const auto blockSize = blockSizes[(size_t) cycle % blockSizes.size()];
            auto p = std::make_unique<VrakProcessor> (juce::AudioProcessorValueTreeState::ParameterLayout {});
            p->setRateAndBufferSizeDetails (rate, blockSize);
            p->prepareToPlay (rate, blockSize);
            processSomeBlocks (*p, blockSize, random);
            p->releaseResources();
        }

        if (cycle >= 20 && cycle % 10 == 0)
            growth.samples.push_back (AllocationCounter::heapBytesInUse());
    }

    ASSERT_GE (growth.samples.size(), 10u);
    RecordProperty ("heapGrowthBytes", (int) growth.largestAboveFirst());
    EXPECT_LE (growth.largestAboveFirst(), allowedGrowthBytes);
}
