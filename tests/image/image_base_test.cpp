#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/image_base.h"
#include "image/pixel_chunks.h"
#include "image/tile_image.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace vemo {
namespace {

TEST(ImageBufferSize, PitchAndPow2FollowTheGeometry)
{
    struct Case {
        int w, h;
        double bpp;
        int pitch;
        bool pow2;
    };
    const Case cases[] = {
        {128, 64, 4.0, 512, true}, {128, 96, 4.0, 512, false}, {1, 1, 1.0, 1, true},
        {9, 3, 0.125, 2, false},   {8, 8, 0.125, 1, true},     {7, 2, 8.0, 56, false},
        {3, 5, 2.0, 6, false},
    };
    for (const Case& c : cases) {
        CImage8 probe; // any concrete image: setSize is the base's
        probe.setSize(c.w, c.h, c.bpp);
        EXPECT_EQ(probe.pitch, c.pitch) << c.w << "x" << c.h << " bpp " << c.bpp;
        EXPECT_EQ(probe.pow2, c.pow2) << c.w << "x" << c.h;
    }
}

TEST(ImageBufferSize, RefusesSizesThatCannotBeRepresented)
{
    size_t pitch = 0, bytes = 0;
    EXPECT_TRUE(imageBufferSize(kMaxImageSide, kMaxImageSide, 8.0, pitch, bytes));
    EXPECT_EQ(pitch, size_t(kMaxImageSide) * 8);
    EXPECT_EQ(bytes, size_t(kMaxImageSide) * kMaxImageSide * 8); // beyond 32 bits: size_t
    EXPECT_FALSE(imageBufferSize(kMaxImageSide + 1, 1, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(1, INT_MAX, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(0, 5, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(-3, 5, 1.0, pitch, bytes));
    EXPECT_FALSE(imageBufferSize(5, 5, 3.0, pitch, bytes));
    EXPECT_TRUE(imageBufferSize(9, 2, 0.125, pitch, bytes));
    EXPECT_EQ(bytes, 4u);
}

TEST(ImageBase, IntersectsRectLeavesItsArgumentsAlone)
{
    CImage8 img(10, 10);
    EXPECT_TRUE(img.intersectsRect(-3, 2, 5, 20));
    EXPECT_FALSE(img.intersectsRect(10, 0, 5, 5));
    EXPECT_FALSE(img.intersectsRect(0, 0, 0, 5));
    EXPECT_FALSE(img.intersectsRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
}

// The same allocation contract for every plain image class.
template <class T>
class ImageAllocation : public ::testing::Test {};
using PlainImages = ::testing::Types<CImage1, CImage8, CImage16, CImage64>;
TYPED_TEST_SUITE(ImageAllocation, PlainImages);

template <class T>
uint64_t px(const T& img, int x, int y)
{
    return uint64_t(img.getPixel(x, y));
}

template <class T>
const void* fallbackOf(const T& img)
{
    return &img.fallback;
}

TYPED_TEST(ImageAllocation, SizesBelowOneAllocateOneByOne)
{
    TypeParam img;
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_TRUE(img.resize(0, -5));
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_NE(static_cast<const void*>(img.data), fallbackOf(img));
}

TYPED_TEST(ImageAllocation, ResizeToTheSameSizeKeepsThePixels)
{
    TypeParam img(12, 3);
    img.setPixel(11, 2, 1);
    const void* before = img.data;
    EXPECT_TRUE(img.resize(12, 3));
    EXPECT_EQ(static_cast<const void*>(img.data), before);
    EXPECT_EQ(px(img, 11, 2), 1u);
}

TYPED_TEST(ImageAllocation, FailedAllocationFallsBackToTheInlineCell)
{
    TypeParam img(4, 4);
    {
        CImageAllocFailScope failAll(0);
        EXPECT_FALSE(img.resize(40, 30));
    }
    EXPECT_TRUE(imageAllocFailed()); // stays set from now on
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(static_cast<const void*>(img.data), fallbackOf(img));
    EXPECT_EQ(px(img, 0, 0), 0u);
    img.setPixel(0, 0, 1);
    EXPECT_EQ(px(img, 0, 0), 1u);
    EXPECT_EQ(px(img, 1, 0), 0u);
    // A 1 by 1 request keeps the inline storage; another size allocates again.
    EXPECT_TRUE(img.resize(1, 1));
    EXPECT_EQ(static_cast<const void*>(img.data), fallbackOf(img));
    EXPECT_TRUE(img.resize(5, 6));
    EXPECT_NE(static_cast<const void*>(img.data), fallbackOf(img));
    // The destructor of a fallback image frees nothing (the sanitizer build
    // would report a bad free).
    {
        CImageAllocFailScope failAll(0);
        TypeParam failed(100, 100);
        EXPECT_EQ(failed.width, 1);
        EXPECT_EQ(static_cast<const void*>(failed.data), fallbackOf(failed));
    }
}

TYPED_TEST(ImageAllocation, CopyAfterFailedAllocationPastesTheTopLeftPixel)
{
    TypeParam source(8, 8);
    source.fill(0);
    source.setPixel(0, 0, 1);
    TypeParam copy;
    {
        CImageAllocFailScope failAll(0);
        EXPECT_TRUE(copy.copyFrom(source));
    }
    EXPECT_EQ(copy.width, 1);
    EXPECT_EQ(px(copy, 0, 0), 1u);
}

TYPED_TEST(ImageAllocation, UnrepresentableSizesFailWithoutTryingToAllocate)
{
    static std::vector<size_t> requests;
    requests.clear();
    CImageAllocFailScope record([](size_t n) {
        requests.push_back(n);
        return false;
    });
    TypeParam img(3, 3);
    requests.clear();
    const std::pair<int, int> sizes[] = {{INT_MAX, INT_MAX}, {kMaxImageSide + 1, 1}, {1, INT_MAX}};
    for (auto [w, h] : sizes) {
        EXPECT_FALSE(img.resize(w, h)) << w << "x" << h;
        EXPECT_EQ(img.width, 1);
        EXPECT_EQ(img.height, 1);
        img.setPixel(0, 0, 1); // the fallback cell is writable
    }
    EXPECT_TRUE(requests.empty());
}

TEST(ImageAllocation, LargeRequestsWithinAvailableMemorySucceed)
{
    // Above the size from which the memory probe runs, well below what any
    // test machine has free.
    if (imageMemoryCap() < (size_t(512) << 20))
        GTEST_SKIP() << "less than 512 MiB available";
    CImage8 big(8192, 8200);
    EXPECT_EQ(big.width, 8192);
    EXPECT_EQ(big.height, 8200);
    big.setPixel(8191, 8199, 7);
    EXPECT_EQ(big.getPixel(8191, 8199), 7);
}

TEST(ImageAllocation, RequestsBeyondAvailableMemoryAreRefused)
{
    // 2^17 x 2^17 x 8 bytes = 128 GiB: Linux would overcommit it, so the
    // refusal must come from the memory probe, not from malloc.
    const size_t bytes = size_t(kMaxImageSide) * kMaxImageSide * 8;
    if (imageMemoryCap() >= bytes)
        GTEST_SKIP() << "this machine reports more free memory than the probe size";
    CImage64 img(2, 2);
    EXPECT_FALSE(img.resize(kMaxImageSide, kMaxImageSide));
    EXPECT_EQ(img.width, 1);
    EXPECT_EQ(img.height, 1);
    EXPECT_EQ(imageMalloc(bytes), nullptr);
}

TEST(ImageAllocation, HookSeesTheBufferSizeAndTheCountdownFailsLaterCalls)
{
    static size_t seen = 0;
    {
        CImageAllocFailScope record([](size_t n) {
            seen = n;
            return false;
        });
        CImage16 img(10, 3);
        EXPECT_EQ(seen, 60u);
        CImage1 bits(9, 5);
        EXPECT_EQ(seen, 10u);
    }
    {
        CImageAllocFailScope afterOne(1);
        CImage8 first(6, 6);
        CImage8 second(6, 6);
        EXPECT_EQ(first.width, 6);
        EXPECT_EQ(second.width, 1);
    }
    CImage8 afterScope(6, 6);
    EXPECT_EQ(afterScope.width, 6);
}

TYPED_TEST(ImageAllocation, ReleasedImageHasNoPixelsUntilResized)
{
    TypeParam img(5, 5);
    img.releaseBuffer();
    EXPECT_EQ(img.data, nullptr);
    EXPECT_EQ(px(img, 0, 0), 0u);
    img.setPixel(0, 0, 1); // ignored, no crash
    EXPECT_TRUE(img.resize(0, 0));
    EXPECT_EQ(img.width, 1);
    EXPECT_NE(img.data, nullptr);
}

TYPED_TEST(ImageAllocation, CoordinatesOutsideReadZeroAndWriteNothing)
{
    TypeParam img(4, 3);
    img.fill(0);
    const int xs[] = {-1, 4, INT_MIN, INT_MAX};
    for (int x : xs) {
        img.setPixel(x, 0, 1);
        img.setPixel(0, x, 1);
        EXPECT_EQ(px(img, x, 1), 0u);
        EXPECT_EQ(px(img, 1, x), 0u);
    }
    EXPECT_TRUE(img.isAll(0));
}

// Tile-size pixel buffers come from chunks on 64 KiB boundaries, never
// overlap, and go back; the memory of empty chunks goes back to the system,
// by the janitor within a few seconds, but for one kept ready. Other sizes
// and other pointers are not the chunks'.
TEST(PixelChunks, TileBuffersComeFromChunksAndGoBack)
{
    const size_t small = size_t(64) << 10, large = size_t(128) << 10;
    void* probe = takeChunkedPixels(small);
    if (!probe)
        GTEST_SKIP() << "this build keeps pixel buffers in the C library's allocator";
    ASSERT_EQ(giveChunkedPixels(probe), TPixelGive::Given);
    releaseEmptyChunkedPixels();

    std::vector<std::pair<uint8_t*, size_t>> taken;
    for (int k = 0; k < 140; ++k) {
        const size_t size = k < 100 ? small : large;
        auto* p = static_cast<uint8_t*>(takeChunkedPixels(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % small, 0u);
        std::memset(p, k, size);
        taken.emplace_back(p, size);
    }
    EXPECT_GE(chunkedPixelChunkCount(), 7u); // 32 and 16 buffers a chunk
    for (size_t k = 0; k < taken.size(); ++k)
        for (size_t i = 0; i < taken[k].second; i += 4096)
            ASSERT_EQ(taken[k].first[i], uint8_t(k)) << "buffer " << k << " was written over";
    std::sort(taken.begin(), taken.end());
    for (size_t k = 1; k < taken.size(); ++k)
        EXPECT_LE(taken[k - 1].first + taken[k - 1].second, taken[k].first);
    for (const auto& [p, size] : taken)
        EXPECT_EQ(giveChunkedPixels(p), TPixelGive::Given);
    releaseEmptyChunkedPixels();
    // Their memory gone but for the chunk kept ready for each size.
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t resident = 0;
    for (const auto& [p, size] : taken) {
        std::vector<unsigned char> in(size / page);
        ASSERT_EQ(mincore(p, size, in.data()), 0);
        resident += page * size_t(std::count_if(in.begin(), in.end(),
                                                 [](unsigned char v) { return v & 1; }));
    }
    EXPECT_LE(resident, size_t(4) << 20);
    EXPECT_LE(readyPixelChunkCount(small), 1u);
    EXPECT_LE(readyPixelChunkCount(large), 1u);

    // 60 chunks' worth, never touched, so that they cost no memory, given
    // back: the janitor marks them all given back by itself, keeping one.
    std::vector<void*> many;
    for (int k = 0; k < 60 * 32; ++k) {
        many.push_back(takeChunkedPixels(small));
        ASSERT_NE(many.back(), nullptr);
    }
    EXPECT_GE(chunkedPixelChunkCount(), 60u);
    for (void* p : many)
        EXPECT_EQ(giveChunkedPixels(p), TPixelGive::Given);
    for (int wait = 0; wait < 600 && readyPixelChunkCount(small) > 1; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readyPixelChunkCount(small), 1u);

    EXPECT_EQ(takeChunkedPixels(small + 1), nullptr);
    void* other = std::malloc(small);
    EXPECT_EQ(giveChunkedPixels(other), TPixelGive::NotChunked);
    std::free(other);
}

// Taking the last empty chunk of a size has the janitor make the next one
// ready, with no buffer asked for.
TEST(PixelChunks, AChunkIsMadeReadyBeforeItIsNeeded)
{
    const size_t small = size_t(64) << 10;
    void* probe = takeChunkedPixels(small);
    if (!probe)
        GTEST_SKIP() << "this build keeps pixel buffers in the C library's allocator";
    ASSERT_EQ(giveChunkedPixels(probe), TPixelGive::Given);
    releaseEmptyChunkedPixels();
    // Taken until a take leaves no chunk empty (the ready one taken too):
    // only the janitor then makes one.
    std::vector<void*> taken;
    size_t empty = 1;
    for (int k = 0; k < 100 * 32 && empty > 0; ++k) {
        taken.push_back(takeChunkedPixels(small));
        ASSERT_NE(taken.back(), nullptr);
        empty = readyPixelChunkCount(small);
    }
    ASSERT_EQ(empty, 0u);
    for (int wait = 0; wait < 600 && readyPixelChunkCount(small) == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readyPixelChunkCount(small), 1u);
    for (void* p : taken)
        EXPECT_EQ(giveChunkedPixels(p), TPixelGive::Given);
}

// Tiles made and freed on several threads at once keep their own pixels.
TEST(PixelChunks, TilesMadeOnSeveralThreadsKeepTheirPixels)
{
    std::vector<std::thread> threads;
    std::vector<int> wrong(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &wrong] {
            std::vector<CImage32> tiles;
            for (int round = 0; round < 4; ++round) {
                for (int k = 0; k < 40; ++k) {
                    tiles.emplace_back(128, 128);
                    tiles.back().fill(uint32_t(t * 1000 + k));
                }
                for (int k = 0; k < 40; ++k)
                    if (tiles[size_t(k)].getPixel(127, 127) != uint32_t(t * 1000 + k))
                        ++wrong[size_t(t)];
                tiles.clear();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(8, 0));
}

// The resident set in bytes, read without allocating (fopen would).
size_t residentBytes()
{
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    unsigned long long size = 0, resident = 0;
    if (n <= 0 || std::sscanf(text, "%llu %llu", &size, &resident) != 2)
        return 0;
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// A closed document's memory in the C library's arenas (buffers below the
// size mapped on their own, freed on a worker, held there by a block still
// in use after them) goes back by itself once its tiles' chunks have given
// theirs back, with nothing allocated meanwhile.
TEST(PixelChunks, TheCLibrarysFreeMemoryGoesBackAfterTheChunks)
{
    const size_t small = size_t(64) << 10;
    void* probe = takeChunkedPixels(small);
    if (!probe)
        GTEST_SKIP() << "this build keeps pixel buffers in the C library's allocator";
    ASSERT_EQ(giveChunkedPixels(probe), TPixelGive::Given);
#if defined(__SANITIZE_THREAD__)
    // The sanitizer's own allocator stands in for the C library's, and a trim
    // gives nothing of it back.
    GTEST_SKIP() << "the thread sanitizer's allocator keeps what is freed";
#endif

    // Four chunks of tiles, written.
    std::vector<void*> tiles;
    for (int k = 0; k < 4 * 32; ++k) {
        tiles.push_back(takeChunkedPixels(small));
        ASSERT_NE(tiles.back(), nullptr);
        std::memset(tiles.back(), k, small);
    }
    // 48 MB of blocks below any size the C library maps on their own, on a
    // thread of their own as a worker's, freed but for the last one.
    constexpr size_t kBlock = size_t(96) << 10;
    constexpr int kBlocks = 512;
    size_t withBlocks = 0;
    void* last = nullptr;
    std::thread worker([&withBlocks, &last] {
        std::vector<void*> blocks(kBlocks + 1, nullptr);
        for (void*& b : blocks) {
            b = std::malloc(kBlock);
            if (b)
                std::memset(b, 1, kBlock);
        }
        withBlocks = residentBytes();
        last = blocks.back();
        for (int k = 0; k < kBlocks; ++k)
            std::free(blocks[size_t(k)]);
    });
    worker.join();
    ASSERT_GT(withBlocks, size_t(40) << 20);

    const uint64_t trims = chunkedPixelTrimCount();
    for (void* p : tiles)
        ASSERT_EQ(giveChunkedPixels(p), TPixelGive::Given);
    // Two looks for the chunks, one for the arenas; 20 s at most.
    const size_t goal = withBlocks - (size_t(40) << 20);
    size_t now = residentBytes();
    for (int wait = 0; wait < 400 && (now > goal || chunkedPixelTrimCount() == trims); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        now = residentBytes();
    }
    EXPECT_GT(chunkedPixelTrimCount(), trims);
    EXPECT_LE(now, goal) << "resident " << (now >> 20) << " MB, " << (withBlocks >> 20)
                         << " MB with the blocks";
    std::free(last);
}

// A buffer given twice, and pointers into the chunks that no take handed
// out, are refused with nothing done: the slot stays with its one owner,
// the next take does not hand it out twice, and the C library never sees
// them. (AddressSanitizer builds keep no chunks, so only this shows it.)
TEST(PixelChunks, ADoubleGiveAndAPointerNotHandedOutAreRefused)
{
    const size_t small = size_t(64) << 10, large = size_t(128) << 10;
    void* probe = takeChunkedPixels(small);
    if (!probe)
        GTEST_SKIP() << "this build keeps pixel buffers in the C library's allocator";
    ASSERT_EQ(giveChunkedPixels(probe), TPixelGive::Given);

    auto* a = static_cast<uint8_t*>(takeChunkedPixels(small));
    auto* b = static_cast<uint8_t*>(takeChunkedPixels(large));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const uint64_t refusedBefore = refusedChunkedPixelGives();
    // Into a buffer: a row past its start, and half way into a 128 KiB
    // buffer, on a 64 KiB boundary like a small buffer's start.
    EXPECT_EQ(giveChunkedPixels(a + 512), TPixelGive::Refused);
    EXPECT_EQ(giveChunkedPixels(b + small), TPixelGive::Refused);
    EXPECT_EQ(giveChunkedPixels(a), TPixelGive::Given);
    EXPECT_EQ(giveChunkedPixels(a), TPixelGive::Refused) << "given twice";
    EXPECT_EQ(refusedChunkedPixelGives(), refusedBefore + 3);

    // The slot was freed once: taken again, it is handed out once.
    std::vector<void*> next;
    for (int k = 0; k < 64; ++k)
        next.push_back(takeChunkedPixels(small));
    std::vector<void*> sorted = next;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_LE(std::count(next.begin(), next.end(), static_cast<void*>(a)), 1);
    for (void* p : next)
        EXPECT_EQ(giveChunkedPixels(p), TPixelGive::Given);
    EXPECT_EQ(giveChunkedPixels(b), TPixelGive::Given);
}

// The chunks' own books fail three times in four while the hook is set,
// on whichever thread maps a region (the janitor may), so that every region
// mapped meanwhile has only some of its chunks.
std::atomic<int> g_entryCalls{0};

bool failThreeEntriesInFour()
{
    return (g_entryCalls.fetch_add(1) % 4) != 0;
}

// A region whose chunks' entries cannot all be made keeps the chunks it
// could enter, hands out their buffers, and goes on mapping regions later.
TEST(PixelChunks, ARegionWhoseEntriesCannotAllBeMadeKeepsTheOthers)
{
    const size_t small = size_t(64) << 10;
    void* probe = takeChunkedPixels(small);
    if (!probe)
        GTEST_SKIP() << "this build keeps pixel buffers in the C library's allocator";
    ASSERT_EQ(giveChunkedPixels(probe), TPixelGive::Given);

    setChunkEntryFailHook(failThreeEntriesInFour);
    // Taken, never written, until a region is mapped.
    std::vector<void*> taken;
    const size_t before = chunkedPixelChunkCount();
    size_t now = before;
    for (int k = 0; k < 2000 * 32 && now == before; ++k) {
        void* p = takeChunkedPixels(small);
        ASSERT_NE(p, nullptr);
        taken.push_back(p);
        now = chunkedPixelChunkCount();
    }
    setChunkEntryFailHook(nullptr);
    EXPECT_GT(now, before);
    EXPECT_NE((now - before) % 16, 0u) << "every entry was made";
    // The chunks entered serve buffers of their own, and more regions come.
    for (int k = 0; k < 64 * 32; ++k) {
        void* p = takeChunkedPixels(small);
        ASSERT_NE(p, nullptr);
        taken.push_back(p);
    }
    std::vector<void*> sorted = taken;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (void* p : taken)
        EXPECT_EQ(giveChunkedPixels(p), TPixelGive::Given);
}

// A document tile's buffer comes from the chunks; a plain image of the same
// size (a view's screen tile, a cursor image, which may outlive every
// document) does not, so that it pins no chunk.
TEST(PixelChunks, OnlyDocumentTilesTakeChunks)
{
    void* probe = takeChunkedPixels(size_t(64) << 10);
    if (!probe)
        GTEST_SKIP() << "this build keeps pixel buffers in the C library's allocator";
    ASSERT_EQ(giveChunkedPixels(probe), TPixelGive::Given);
    CImageTile32 grid(256, 128);
    grid.setPixel(3, 4, 0xFF102030u);
    CImageTile64 deep(128, 128);
    deep.setPixel(3, 4, 1);
    CImage32 plain(128, 128);
    CImage64 plainDeep(128, 128);
    ASSERT_NE(grid.tile(0, 0), nullptr);
    ASSERT_NE(deep.tile(0, 0), nullptr);
    // A pointer into a buffer is refused when the buffer is the chunks'.
    auto inside = [](const void* data) {
        return giveChunkedPixels(const_cast<uint8_t*>(static_cast<const uint8_t*>(data)) + 64);
    };
    EXPECT_EQ(inside(grid.tile(0, 0)->data), TPixelGive::Refused);
    EXPECT_EQ(inside(deep.tile(0, 0)->data), TPixelGive::Refused);
    EXPECT_EQ(inside(plain.data), TPixelGive::NotChunked);
    EXPECT_EQ(inside(plainDeep.data), TPixelGive::NotChunked);
    {
        const CTilePixelsScope tilePixels;
        CImage32 tile(128, 128);
        EXPECT_EQ(inside(tile.data), TPixelGive::Refused);
    }
    EXPECT_EQ(grid.getPixel(3, 4), 0xFF102030u);
}

// A large frame buffer is mapped for itself on a 2 MiB boundary and its
// memory is gone once it is freed; a small one is the C library's.
TEST(FrameBuffer, ALargeOneIsMappedOnItsOwnAndGoesWhenFreed)
{
    const size_t size = (size_t(9) << 20) + 123;
    auto* p = static_cast<uint8_t*>(allocateFrameBuffer(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    std::memset(p, 7, size);
    EXPECT_EQ(p[size - 1], 7);
    const bool mapped = reinterpret_cast<uintptr_t>(p) % (size_t(2) << 20) == 0;
    freeFrameBuffer(p, size);
    if (mapped) {
        unsigned char in = 0;
        EXPECT_NE(mincore(p, 4096, &in), 0) << "still mapped after it was freed";
    }
    auto* q = static_cast<uint8_t*>(allocateFrameBuffer(100));
    ASSERT_NE(q, nullptr);
    q[99] = 1;
    freeFrameBuffer(q, 100);
    EXPECT_EQ(allocateFrameBuffer(SIZE_MAX / 2), nullptr);
}

} // namespace
} // namespace vemo
