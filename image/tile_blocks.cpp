// The clean-up before a block is written, on several threads for a large
// image, and the row records. The block's readers and writers are in
// tile_block_read.cpp and tile_block_write.cpp.
#include "image/tile_blocks.h"

#include "image/tile_block_parts.h"
#include "image/tile_bytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

using tile_bytes::kTileSide;
using tile_bytes::tileBytes;
using tile_bytes::tileFits;
using tile_block_parts::compactCells;
using tile_block_parts::kCompactStep;
using tile_block_parts::kMaxTasks;

// ---- Compaction on several threads

template <class T>
struct TCompactJob {
    CImageTile<T, 128>* image = nullptr;
    std::atomic<size_t> next{0};
};

// Takes ranges of cells from the shared counter until it passes tileCount, so a worker that gets
// cheap cells simply comes back for more. fetch_add gives each range to one worker only, which is
// why compactCells needs no lock here.
template <class T>
void compactWorker(void* param)
{
    auto& job = *static_cast<TCompactJob<T>*>(static_cast<TParallelFuncParam*>(param)->item);
    const size_t n = job.image->tileCount;
    for (;;) {
        const size_t first = job.next.fetch_add(kCompactStep);
        if (first >= n)
            break;
        compactCells(*job.image, first, std::min(n, first + kCompactStep));
    }
}

// Each cell is its own: workers never touch the same one.
template <class T>
void compactImage(CImageTile<T, 128>& image)
{
    // The worker count follows the tiles that exist, not the grid size, so a large but sparse
    // image stays on this thread. The range compacted is still the whole grid.
    const size_t present = image.presentTileCount();
    const int workers = clampWorkerCount(int(std::min<size_t>(present / kCompactStep, kMaxTasks)));
    if (workers <= 1 || !isMultiThreadEnabled()) {
        compactCells(image, 0, image.tileCount);
        return;
    }
    TCompactJob<T> job;
    job.image = &image;
    // Every item points to the same job, which lives on this stack frame, so parallelFor must not
    // return before the last worker has finished.
    std::vector<void*> items(size_t(workers), &job);
    TParallelJob run(&compactWorker<T>);
    run.threadRequest = workers;
    parallelFor(&run, items);
}

// Appends one record per pixel row: its y, then rowBytes of pixels. Rows are skipped, so y is what
// places a record. An empty image appends nothing and still succeeds.
template <class T>
bool writeRows(const CImageTile<T, 128>& image, CMemoryStream& out)
{
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    if (image.tileCount == 0 || image.width <= 0 || image.height <= 0)
        return true;
    // Rounds the width up to whole groups of 64 pixels: a width of 100 gives 2 groups, so a 1-bit
    // row takes 16 bytes.
    const size_t groups = (size_t(image.width) + 63) / 64;
    // Bytes of 64 pixels: 8 for 1-bit, 64 x pixel size otherwise.
    const size_t groupBytes = std::is_same<T, CImage1>::value ? 8 : 64 * sizeof(typename Image::Row);
    const size_t rowBytes = groups * groupBytes;
    const size_t segBytes = Image::kSegmentBytes;
    // When the width is an exact multiple of kTileSide the quotient is one past the last column
    // holding pixels; the min keeps it inside the grid.
    const int lastCol = std::min(image.width / kTileSide, image.cols - 1);
    const size_t gathered = size_t(lastCol + 1) * segBytes;
    // A buffer of our own: the image's scratch rows may be in use elsewhere.
    std::vector<uint8_t> buffer;
    try {
        // Whole tile segments are gathered, which can run past rowBytes, so the buffer takes the
        // larger of the two sizes.
        buffer.assign(std::max(gathered, rowBytes), 0);
    } catch (const std::bad_alloc&) {
        return false; // nothing was appended
    }
    for (int y = 0; y < image.height; ++y) {
        const int tileRow = y / kTileSide;
        // A row is left out only if its whole tile row has no tile and every fill equals
        // defaultFill. The block writers compare the fill with 0 instead.
        bool content = false;
        for (int c = 0; c < image.cols && !content; ++c)
            content = image.tile(c, tileRow) || image.fillValue(c, tileRow) != image.defaultFill;
        if (!content)
            continue;
        for (int c = 0; c <= lastCol; ++c) {
            uint8_t* seg = buffer.data() + size_t(c) * segBytes;
            const T* t = image.tile(c, tileRow);
            if (t && tileFits(*t)) {
                std::memcpy(seg, tileBytes(*t) + size_t(y % kTileSide) * size_t(t->pitch), segBytes);
            } else {
                Traits::fillSegment(reinterpret_cast<typename Image::Row*>(seg),
                                    image.fillValue(c, tileRow));
            }
        }
        out.writeInt32(uint32_t(y));
        out.writeBytes(buffer.data(), int64_t(rowBytes));
    }
    return true;
}

} // namespace

// The single-block writers take a const image and do not compact it, so this has to run before
// them to affect the block; writeTileBlocks compacts its planes itself.
void compactTileImage1(CImageTile1& image)
{
    compactImage(image);
}
void compactTileImage8(CImageTile8& image)
{
    compactImage(image);
}
void compactTileImage16(CImageTile16& image)
{
    compactImage(image);
}
void compactTileImage32(CImageTile32& image)
{
    compactImage(image);
}
void compactTileImage64(CImageTile64& image)
{
    compactImage(image);
}

bool writeTileRows1(const CImageTile1& image, CMemoryStream& out)
{
    return writeRows(image, out);
}
bool writeTileRows8(const CImageTile8& image, CMemoryStream& out)
{
    return writeRows(image, out);
}
bool writeTileRows32(const CImageTile32& image, CMemoryStream& out)
{
    return writeRows(image, out);
}
bool writeTileRows64(const CImageTile64& image, CMemoryStream& out)
{
    return writeRows(image, out);
}

} // namespace vemo
