/*
 * Checks the size hasMemoryForSave probes for, and its answer against the memory available,
 * without allocating a large picture.
 */
#include "formats/save_memory.h"

#include "formats/kvp/autosave.h"
#include "kvp_sample_doc.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveMemory, ProbesTheLargestLayerWithASixtyFourMebibyteFloor)
{
    vemo::test::CSampleDoc small;
    uint64_t size = 0;
    const bool room = vemo::hasMemoryForSave(*small, size);
    EXPECT_EQ(size, 67108864u);
    EXPECT_EQ(room, vemo::availableMemoryBytes() >= int64_t(size));

    small->initNew(8192, 4096, 4); // one 32-bit layer of 128 MiB, no tile allocated
    // 8192 * 4096 * 4 bytes is 134217728, above the floor, so the layer's own size counts.
    const uint64_t largest = small->maxLayerBytes();
    (void)vemo::hasMemoryForSave(*small, size);
    EXPECT_EQ(largest, 134217728u);
    EXPECT_EQ(size, largest);
}

} // namespace
