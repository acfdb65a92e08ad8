// Pixel buffers of the tile sizes (64 and 128 KiB: a 32-bit and a 64-bit
// tile) taken from 2 MiB chunks that the kernel may back with huge pages.
// A large paste or composite walks many tiles at once; on 4 KiB pages every
// one of them costs page-table walks, and a 48 MB off-grid paste ran about a
// sixth slower. Only image pixel buffers come from here (allocatePixelBuffer
// and freePixelBuffer): everything else keeps the C library's allocator.
#pragma once

#include <cstddef>

namespace vemo {

// A buffer of exactly `size` bytes on a 64 KiB boundary, or null when size
// is not a tile size, chunks are off (AddressSanitizer builds, which must
// see every buffer) or the system gives no memory.
[[nodiscard]] void* takeChunkedPixels(size_t size);

// Gives back a buffer from takeChunkedPixels and returns true; false, with
// nothing done, for any other pointer. An empty chunk's memory goes back to
// the system a second or two later, unless it is the one kept ready for its
// size; its addresses stay the chunks'.
bool giveChunkedPixels(void* p);

// Chunks held now, for tests.
size_t chunkedPixelChunkCount();

// Of them, the empty ones holding memory whose buffers are `size` bytes,
// for tests.
size_t readyPixelChunkCount(size_t size);

// Gives back the memory of every empty chunk but the one ready for each
// size now.
void releaseEmptyChunkedPixels();

} // namespace vemo
