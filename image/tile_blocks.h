// Document tile blocks and row records: the two encodings in which the
// native document stores a raster plane (pixels at any depth, or a mask).
//
// Tile block (32-bit little-endian integers, offsets from the block start):
//
//   tile count N; when N is not 0, the tile size (written as 128) and N
//   records of
//     tile column, tile row, kind (0 zlib stream, 1 Snappy raw block),
//     length L, L bytes of the tile's whole pixel buffer compressed,
//     zero padding to a multiple of 4
//
// Every position whose tile exists or whose fill value is not zero gets a
// record; uniform tiles and absent non-zero fills are written as full tiles
// of their value. The writers go row-major, on any number of threads; files
// of earlier versions may hold a block's records in another order (every
// T-th record of the row-major list from the first, then from the second,
// and so on), and readers take any order.
//
// Row records: for every row with content, in increasing y, y and then the
// row's pixels padded to a multiple of 64 pixels (the tile pixels as they lie
// in memory past the width). No header, no count. There is no 16-bit form.
#pragma once

#include "core/file_stream.h"
#include "core/memory_stream.h"
#include "core/parallel_for.h"
#include "image/mipmap.h"
#include "image/tile_grid_ref.h"
#include "image/tile_image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vemo {

// Tile-block record kinds.
constexpr int32_t kTileBlockZlib = 0;
constexpr int32_t kTileBlockSnappy = 1;
// The tile size the writers store and the readers decode.
constexpr int32_t kTileBlockTileSize = 128;

// The work record of one parallel encoding task that gathers its records in
// a memory stream (encodeTileBlocksTask). The image, scratch buffer,
// position list and stream belong to the caller.
struct TTileBlockJob {
    const void* image = nullptr;             // the CImageTile of the member's type
    uint8_t* scratch = nullptr;              // compression output
    size_t scratchBytes = 0;                 // its capacity
    const std::vector<int32_t>* positions = nullptr; // column, row pairs, row-major
    bool zlib = true;                        // false: Snappy
    CMemoryStream* out = nullptr;            // the task's records
    bool error = false;                      // set when the task failed
    // Which entries this task takes: taskIndex, taskIndex + taskCount, ...
    // Kept here so the split does not depend on how the parallel-for batches.
    int taskIndex = 0;
    int taskCount = 1;
};

// Write the tile block of the image at the stream's position, in parallel
// when the image is large enough and multi-threading is on: the workers
// compress pieces of the block while finished pieces are written, in order,
// by whichever worker is free. False when an allocation, a compression or a
// file write failed (the block is then incomplete and the save must be
// treated as failed).
[[nodiscard]] bool writeTileBlock1(const CImageTile1& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlock8(const CImageTile8& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlock16(const CImageTile16& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlock32(const CImageTile32& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlock64(const CImageTile64& image, CFileStream& out, bool zlib);

// The same block written by the calling thread, records in row-major order.
[[nodiscard]] bool writeTileBlockSerial1(const CImageTile1& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlockSerial8(const CImageTile8& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlockSerial16(const CImageTile16& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlockSerial32(const CImageTile32& image, CFileStream& out, bool zlib);
[[nodiscard]] bool writeTileBlockSerial64(const CImageTile64& image, CFileStream& out, bool zlib);

// Called on the writing thread just before (end false) and just after (end
// true) plane i's block goes into the stream; false stops the write.
using TTileBlockEdge = std::function<bool(size_t plane, bool end)>;

// The tile blocks of several planes (each a grid; an empty reference is
// refused), one after the other at the stream's
// position, each between its two edge calls: every plane first compacted as
// compactTileImage does, then written byte for byte as writeTileBlock
// writes it. Workers compact all planes in one pass, then compress the
// pieces of every block in file order, running ahead of the calling thread,
// which only writes; the pieces waiting to be written are bounded. While
// the edges run, the workers only read the planes. False when an
// allocation, a compression, a write or an edge failed (the stream then
// holds an incomplete sequence and the save must be treated as failed).
[[nodiscard]] bool writeTileBlocks(const std::vector<TTileGridRef>& planes, CFileStream& out,
                                   bool zlib, const TTileBlockEdge& edge);

// Parallel-for workers: param is a TParallelFuncParam whose item is a
// TTileBlockJob over an image of the member's type.
void encodeTileBlocksTask1(void* param);
void encodeTileBlocksTask8(void* param);
void encodeTileBlocksTask16(void* param);
void encodeTileBlocksTask32(void* param);
void encodeTileBlocksTask64(void* param);

// Apply a tile block (outside bytes, data[0, length)) to an image of the
// document's size. Records replace the tiles at their positions (compacted:
// a uniform tile becomes its fill value, transparent colours are cleaned);
// positions without a record stay as they were. Length 0 or count 0: true,
// nothing changes. A block of another tile size T (1..1024) is accepted:
// each record then covers T by T pixels at (column x T, row x T), clipped to
// the image, and the whole image is compacted afterwards. Large blocks are
// decoded on several threads, each record straight into the tile that will
// hold it. False when the block is malformed in any way: a record running past the end, a negative
// or oversized length, a position outside the grid (tile size 128), data
// that does not decode to exactly one tile, a tile size out of range, or an
// allocation failure. A failed read leaves the image exactly as it was.
//
// With damaged given, the read salvages what a damaged block still holds,
// for a picture that is worth more than its one bad tile: a record whose
// data does not decode to exactly one tile leaves its position as it was,
// a break in the framing ends the block there keeping the records before
// it, a header that cannot be read (or a block of another tile size that
// does not read whole) changes nothing; each adds one to *damaged. False
// then only when memory ran out, and the image is as it was.
[[nodiscard]] bool readTileBlock1(CImageTile1& image, const uint8_t* data, size_t length,
                                  size_t* damaged = nullptr);
[[nodiscard]] bool readTileBlock8(CImageTile8& image, const uint8_t* data, size_t length,
                                  size_t* damaged = nullptr);
[[nodiscard]] bool readTileBlock16(CImageTile16& image, const uint8_t* data, size_t length,
                                   size_t* damaged = nullptr);
[[nodiscard]] bool readTileBlock32(CImageTile32& image, const uint8_t* data, size_t length,
                                   size_t* damaged = nullptr);
[[nodiscard]] bool readTileBlock64(CImageTile64& image, const uint8_t* data, size_t length,
                                   size_t* damaged = nullptr);

// Whether one record of a block of 128-pixel tiles (its kind and data)
// holds a tile that a read keeps as its one value rather than as pixels.
// False also when the record does not decode or memory for it ran out.
[[nodiscard]] bool tileRecordIsUniform1(int32_t kind, const uint8_t* data, size_t n);
[[nodiscard]] bool tileRecordIsUniform8(int32_t kind, const uint8_t* data, size_t n);
[[nodiscard]] bool tileRecordIsUniform16(int32_t kind, const uint8_t* data, size_t n);
[[nodiscard]] bool tileRecordIsUniform32(int32_t kind, const uint8_t* data, size_t n);
[[nodiscard]] bool tileRecordIsUniform64(int32_t kind, const uint8_t* data, size_t n);

// readTileBlock32 that also feeds the image's levels (feed begun for the
// image's size and default fill): when the image holds nothing but its
// default fill, each decoding worker puts its tile straight into the image
// and feeds it while the tile is still in its cache, and every position
// without a record is fed too, so the feed ends complete. Otherwise (the
// image has content, another tile size) it reads as readTileBlock32 and
// the feed is left incomplete. A failed read leaves the image as it was;
// the feed is then of no use. With damaged given it salvages as
// readTileBlock32 does.
[[nodiscard]] bool readTileBlockFeeding32(CImageTile32& image, const uint8_t* data, size_t length,
                                          CMipmap32::CLevelFeed& feed, size_t* damaged = nullptr);

// A 32-bit tile block read on several threads at once, beside other
// blocks: an open shares the tiles of all its layers out this way, so that
// no worker waits for the last tiles of one layer. start() checks the
// framing; each call of decodeSome() then decodes the next few records
// straight into the empty image and its feed, and the call that completes
// the block says so. The image and feed must outlive the read, and the
// data the completing call.
class CSharedTileBlockRead32 {
public:
    enum class TStart {
        kShared, // records to decode: call decodeSome until one call returns true
        kDone,   // nothing to decode: read, and the feed is complete
        kAlone,  // not for sharing (the image has content, the feed is not
                 // active, another tile size): read it with readTileBlockFeeding32
        kBroken, // malformed (unless salvaging), or no memory: the image is as it was
    };
    CSharedTileBlockRead32();
    ~CSharedTileBlockRead32();
    CSharedTileBlockRead32(const CSharedTileBlockRead32&) = delete;
    CSharedTileBlockRead32& operator=(const CSharedTileBlockRead32&) = delete;

    // With salvage, damage is read past as readTileBlock32 does with its
    // damaged count, which damaged() then holds.
    [[nodiscard]] TStart start(CImageTile32& image, const uint8_t* data, size_t length,
                               CMipmap32::CLevelFeed& feed, bool salvage = false);
    // Whether records are left for decodeSome to take.
    bool hasWork() const;
    // Decodes the next few records; true for the one call that completed
    // the block. failed() then says whether it broke, in which case the
    // image was made empty again and the feed reset.
    bool decodeSome();
    bool failed() const;
    // Records and breaks read past so far by a salvaging read; the whole
    // count once the block is done.
    size_t damaged() const;

private:
    struct TState;
    std::unique_ptr<TState> m;
    size_t m_framingDamage = 0;
};

// The clean-up before a block is written, with the result of
// CImageTile::compact: every tile whose pixels are all equal becomes its
// value (transparent colours cleaned to 0), the others get their
// transparent pixels cleaned. On several threads for a large image.
void compactTileImage1(CImageTile1& image);
void compactTileImage8(CImageTile8& image);
void compactTileImage16(CImageTile16& image);
void compactTileImage32(CImageTile32& image);
void compactTileImage64(CImageTile64& image);

// Append the row records of the image to the stream. True unless the row
// buffer cannot be allocated (then nothing is appended); the caller checks
// out.outOfMemory() afterwards. Only reads the image (the row is
// gathered in a buffer of its own, so a compositor using the image's scratch
// rows at the same time is not disturbed).
bool writeTileRows1(const CImageTile1& image, CMemoryStream& out);
bool writeTileRows8(const CImageTile8& image, CMemoryStream& out);
bool writeTileRows32(const CImageTile32& image, CMemoryStream& out);
bool writeTileRows64(const CImageTile64& image, CMemoryStream& out);

} // namespace vemo
