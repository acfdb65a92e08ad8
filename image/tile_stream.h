// The tile stream: a compact snapshot of the tiles of one tile image under a
// rectangle, kept in a memory stream. The undo history takes one before an
// edit changes a layer, mask or selection and loads it back on undo and redo.
//
// Layout (32-bit little-endian integers, offsets from the start of the
// stream, every entry starting on a multiple of 4):
//
//   entry count N, then N entries of
//     tile column, tile row (may lie outside the grid), kind, body
//
//   kind 128  empty: no tile, the image's default fill value; no body
//   kind 255  uniform: the value (1, 1, 2, 4 or 8 bytes by pixel type, as the
//             pixel lies in memory; 0 or 1 for 1-bit), zero padding to 4
//   kind 0    raw: length L (the tile's pixel buffer size), L bytes, padding
//   kind 2    Snappy: length C, C bytes of one Snappy raw block of the pixel
//             buffer, padding
//
// A tile's pixel buffer is its 128 by 128 plain image as it lies in memory
// (1-bit 2048 bytes, 8-bit 16384, 16-bit 32768, 32-bit 65536, 64-bit 131072).
//
// Store writes one entry per tile cell of the rectangle, rows top to bottom,
// columns left to right. A store either succeeds and replaces the snapshot,
// or fails (out of memory, or a rectangle too large to count) and leaves the
// record without a snapshot: not valid, stream empty.
//
// Load treats the bytes as outside data. It checks the whole stream before
// it touches the image: the entry count against the bytes present, every
// kind, length, padding and value, every non-empty position against the grid,
// and each Snappy block's stated size (exactly one tile). Empty entries
// outside the grid are ignored, as a store of a rectangle reaching outside
// the image writes them. Then it decodes every Snappy block it will apply
// into a staging tile of its own (decoding is the validity check, so each
// block is read once) and makes sure every tile a raw block goes into
// exists; only then does it apply the entries, handing the staging tiles to
// the image in place of the tiles there. A load that fails for any reason,
// running out of memory included, leaves the image exactly as it was. Until
// it commits, a load holds one extra tile per Snappy block. A load never
// compacts: a block that happens to be uniform stays a tile.
#pragma once

#include "core/memory_stream.h"
#include "core/rect.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CTileStream {
public:
    // Entry kinds.
    static constexpr int32_t kKindRaw = 0;
    static constexpr int32_t kKindSnappy = 2;
    static constexpr int32_t kKindEmpty = 128;
    static constexpr int32_t kKindUniform = 255;
    // Block modes: how non-uniform tiles are stored.
    static constexpr int kBlockRaw = 0;
    static constexpr int kBlockSnappy = 2;
    // Grow step of a stream the record creates for itself.
    static constexpr uint32_t kStreamGrowStep = 1024;

    // blockMode kBlockRaw stores tiles raw; any other value stores them with
    // Snappy. The record takes ownership of `stream`; null makes it create
    // its own with kStreamGrowStep.
    explicit CTileStream(int blockMode = kBlockSnappy, CMemoryStream* stream = nullptr);
    ~CTileStream();
    CTileStream(const CTileStream&) = delete;
    CTileStream& operator=(const CTileStream&) = delete;

    // Replace the snapshot with the tiles under `rect` (the whole image when
    // null). False, with no snapshot left, when memory runs out or the
    // rectangle has more cells than a stream can count.
    [[nodiscard]] bool storeTiles1(const CImageTile1& image, const TRect* rect = nullptr);
    [[nodiscard]] bool storeTiles8(const CImageTile8& image, const TRect* rect = nullptr);
    [[nodiscard]] bool storeTiles16(const CImageTile16& image, const TRect* rect = nullptr);
    [[nodiscard]] bool storeTiles32(const CImageTile32& image, const TRect* rect = nullptr);
    [[nodiscard]] bool storeTiles64(const CImageTile64& image, const TRect* rect = nullptr);

    // Apply the stream's bytes (a stored snapshot, or bytes a caller put into
    // the stream in the same layout) to the image, which should have the
    // grid it had at the store. False, with the image unchanged, when the
    // bytes are malformed in any way or memory runs out. Can be repeated.
    [[nodiscard]] bool loadTiles1(CImageTile1& image);
    [[nodiscard]] bool loadTiles8(CImageTile8& image);
    [[nodiscard]] bool loadTiles16(CImageTile16& image);
    [[nodiscard]] bool loadTiles32(CImageTile32& image);
    [[nodiscard]] bool loadTiles64(CImageTile64& image);

    // True after a successful store, false as created and after a failed one.
    bool isValid() const { return m_valid; }
    // kBlockRaw or kBlockSnappy.
    int blockMode() const { return m_blockMode; }
    // The snapshot bytes, owned by the record; data()[0, length()).
    const CMemoryStream& stream() const { return *m_stream; }
    CMemoryStream& stream() { return *m_stream; }
    // The stored image's default fill value, widened (0 before any store).
    uint64_t defaultFill() const { return m_defaultFill; }

private:
    template <class T>
    bool store(const CImageTile<T, 128>& image, const TRect* rect);
    template <class T>
    bool load(CImageTile<T, 128>& image);
    // Leaves the record without a snapshot; a stream whose growth once failed
    // is replaced, since its out-of-memory flag never clears.
    void dropSnapshot();

    bool m_valid = false;
    int m_blockMode = kBlockSnappy;
    CMemoryStream* m_stream = nullptr; // owned
    uint64_t m_defaultFill = 0;
};

} // namespace vemo
