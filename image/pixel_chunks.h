// The memory behind the pixel door (image/image_base.h), which alone calls
// here: pixel buffers of the tile sizes (64 and 128 KiB: a 32-bit and a
// 64-bit tile) taken from 2 MiB chunks that the kernel may back with huge
// pages, with a janitor thread that keeps one empty chunk of each size ready
// and gives the others' memory back; and whole-frame working buffers (a PNG
// frame, a kvp open's read block), mapped on their own from 4 MiB up. A large
// paste or composite walks many tiles at once; on 4 KiB pages every one of
// them costs page-table walks, and a 48 MB off-grid paste ran about a sixth
// slower. Everything else keeps the C library's allocator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// A buffer of exactly `size` bytes on a 64 KiB boundary, or null when size
// is not a tile size, chunks are off (AddressSanitizer builds, which must
// see every buffer) or the system gives no memory.
[[nodiscard]] void* takeChunkedPixels(size_t size);

enum class TPixelGive {
    Given,      // a buffer from takeChunkedPixels, back in its chunk
    NotChunked, // outside the chunks: nothing done, the C library's to free
    Refused,    // inside a chunk, but no buffer taken and not yet given back
                // (a buffer given twice, a pointer into one): nothing done
};

// Gives back a buffer from takeChunkedPixels. An empty chunk's memory goes
// back to the system a second or two later, unless it is the one kept ready
// for its size; its addresses stay the chunks'.
TPixelGive giveChunkedPixels(void* p);

// Gives refused since the start, for tests.
uint64_t refusedChunkedPixelGives();

// A working buffer of `size` bytes for a whole frame of pixels (a PNG
// frame packed and deflated), on a 64-byte boundary: from 4 MiB up mapped
// for itself on 2 MiB pages where the system gives them, so that the frame
// pays a first touch per 2 MiB and its memory goes back the moment it is
// given; smaller ones the C library's. Null when the system gives no memory.
[[nodiscard]] void* takeFrameBuffer(size_t size);

// The size from which takeFrameBuffer maps a buffer for itself.
constexpr size_t kMappedFrameBufferBytes = size_t(4) << 20;

// Gives back a buffer of takeFrameBuffer, with the size it was taken with.
void giveFrameBuffer(void* p, size_t size);

// Chunks held now, for tests.
size_t chunkedPixelChunkCount();

// How often the janitor has had the C library give its free memory back
// since the start, for tests.
uint64_t chunkedPixelTrimCount();

// Of them, the empty ones holding memory whose buffers are `size` bytes,
// for tests.
size_t readyPixelChunkCount(size_t size);

// Test hook: asked before each chunk's entry in the chunks' own books is
// made; true makes that allocation fail, as when memory is short. nullptr
// removes it.
using TChunkEntryFailHook = bool (*)();
void setChunkEntryFailHook(TChunkEntryFailHook hook);

// Gives back the memory of every empty chunk but the one ready for each
// size now.
void releaseEmptyChunkedPixels();

} // namespace vemo
