// Counts heap allocations while the host runs the CLAP's audio callback. The counter replaces the
// global allocation functions of this program (AllocationCounter.cpp), and the module's calls
// reach them too, so this program is built on its own.
#include "ClapHost.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using AllocationCounter::countAllocations;

namespace
{
    clap_id idOf (const ClapInstance& instance, const char* name)
    {
        const auto id = instance.paramIdByName (name);
        EXPECT_NE (id, CLAP_INVALID_ID) << name;
        return id;
    }
}

TEST (ClapRealtime, ProcessingAllocatesNothingWhileParametersMove)
{
    ClapModule module (VRAK_CLAP_PATH);
    ASSERT_TRUE (module.isLoaded()) << module.error();
    ClapInstance instance (module, "invalid.ossel-sound.vrak");
    ASSERT_TRUE (instance.isValid());

    const auto drive = idOf (instance, "Drive");
    const auto stereo = idOf (instance, "Stereo");
    const auto bite = idOf (instance, "Bite");
    const auto subClean = idOf (instance, "Sub Clean");
    const auto weight = idOf (instance, "Weight");

    // Preparing allocates inside the module: the counter sees the module's allocations.
    long preparing = 0;
    preparing = countAllocations ([&] { ASSERT_TRUE (instance.activate (48000.0, 512)); });
    EXPECT_GT (preparing, 0);

    std::vector<float> left (512), right (512), outLeft (512), outRight (512);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.3f * std::sin ((float) i * 0.05f);
    const float* in[] { left.data(), right.data() };
    float* out[] { outLeft.data(), outRight.data() };

    // Events built before counting; the host keeps room for them.
    std::vector<std::vector<ClapParamEvent>> blocks;
    for (int block = 0; block < 200; ++block)
    {
        const double phase = (double) (block % 20) / 19.0;
        blocks.push_back ({ { 0, drive, 40.0 * phase, nullptr },
                            { 100, stereo, 50.0 * (1.0 - phase), nullptr },
                            { 200, bite, 50.0 * phase, nullptr },
                            { 300, subClean, (double) (block % 3), nullptr },
                            { 511, weight, 20.0 * phase, nullptr },
                            { 400, 12345u, 1.0, nullptr } });
    }

    EXPECT_EQ (countAllocations ([&] { ASSERT_TRUE (instance.startProcessing()); }), 0);

    // The wrapper writes a note to itself (a string) the first time its processing runs in the
    // module, once for the life of the module: the only allocation allowed, and in no later call.
    EXPECT_LE (countAllocations ([&] { instance.process (in, out, 512, blocks[0]); }), 1);

    long allocations = 0;
    for (size_t block = 1; block < blocks.size(); ++block)
    {
        const auto count = countAllocations ([&] { instance.process (in, out, 512, blocks[block]); });
        EXPECT_EQ (count, 0) << "block " << block;
        allocations += count;
    }

    EXPECT_EQ (allocations, 0);

    // A second instance in the same module allocates nothing from its first call on.
    ClapInstance second (module, "invalid.ossel-sound.vrak");
    ASSERT_TRUE (second.isValid());
    ASSERT_TRUE (second.activate (96000.0, 512));
    ASSERT_TRUE (second.startProcessing());
    for (size_t block = 0; block < 20; ++block)
        EXPECT_EQ (countAllocations ([&] { second.process (in, out, 512, blocks[block]); }), 0) << "block " << block;
    for (const auto sample : outLeft)
        ASSERT_TRUE (std::isfinite (sample));
}
