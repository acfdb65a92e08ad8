// zlib streams (RFC 1950, no size prefix) of known or unknown size: the
// compressed chunks of the document container, tile streams and PNG's
// compressed colour profile.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

class CByteArray;

// Most bytes zlibInflate inflates past its capacity only to report the true
// length; beyond this it stops and reports what it has counted so far.
constexpr size_t kInflateCountLimit = size_t(256) << 20;

// Largest result zlibInflateAppend accepts.
constexpr size_t kInflateAppendLimit = size_t(64) << 20;

// The level of every whole-buffer deflate: tiles, container chunks and PNG
// data. libdeflate's 6 packs painted tiles within a percent of zlib's default
// level in under half its time.
constexpr int kZlibDeflateLevel = 6;

// Compresses n bytes into a zlib stream (RFC 1950, no prefix) at
// kZlibDeflateLevel, with libdeflate on a compressor the thread keeps.
// *outLength always receives the stream's length; copies and returns true only when it fits capacity.
// The stream is standard zlib (zlib's uncompress and qUncompress read it);
// no input gives an empty stream (length 0), as qCompress gives its prefix
// alone. A compressor failure gives false with length 0; a null output only
// learns the length.
[[nodiscard]] bool zlibDeflate(const void* data, size_t n, void* output, size_t* outLength,
                               size_t capacity);

// Room that zlibDeflate needs for n bytes to compress straight into its
// output.
[[nodiscard]] size_t zlibDeflateBound(size_t n);

// Inputs of at least twice this size are deflated in pieces of this size
// at once on the workers and joined into one stream.
constexpr size_t kDeflatePieceSize = size_t(4) << 20;

// zlibDeflate for a large whole buffer (a PNG frame): pieces of
// kDeflatePieceSize compressed at once, each from an empty window, and
// joined into one standard zlib stream. The pieces depend on n alone, so
// the stream is the same whatever the threads. Smaller inputs, or a piece
// that cannot be joined, take zlibDeflate's one call. Same contract as
// zlibDeflate, except that the pieces are written into output while they
// are made: a capacity below zlibDeflateInPiecesBound(n) takes the one call.
[[nodiscard]] bool zlibDeflateInPieces(const void* data, size_t n, void* output, size_t* outLength,
                                       size_t capacity);

// Room that zlibDeflateInPieces needs for n bytes (at least zlibDeflateBound).
[[nodiscard]] size_t zlibDeflateInPiecesBound(size_t n);

// Inflates one zlib stream into output; never writes or allocates more than capacity (+ a fixed scratch block).
// True when the whole stream fits; *outLength receives its length.
// A stream that does not end within the capacity gives false; its true length
// is counted by inflating on into a 64 KiB scratch block, at most
// kInflateCountLimit bytes past the capacity (so a bomb costs bounded time):
// when it ends before that *outLength is the true length, otherwise a lower
// bound above the capacity.
// Bytes that are no complete zlib stream (garbage, truncated, empty) give
// true with length 0, so callers compare the length with what they expect;
// output may then have been partly written. Bytes after the stream's end are
// ignored. A null output counts as capacity 0.
[[nodiscard]] bool zlibInflate(const void* data, size_t n, void* output, size_t* outLength,
                               size_t capacity);

// Inflates one zlib stream that holds exactly size bytes, in one step into
// output, with libdeflate on a decompressor the thread keeps: true only when
// it ends there, with size bytes and its Adler-32. Bytes after the stream are
// ignored; nothing is written past size. Output may be partly written on
// false.
[[nodiscard]] bool zlibInflateExact(const void* data, size_t n, void* output, size_t size);

// Inflates a zlib stream of unknown size and appends the result to out.
// True when the result is not empty. A stream that is not a complete zlib
// stream or inflates to more than kInflateAppendLimit bytes gives false and
// leaves out as it was.
[[nodiscard]] bool zlibInflateAppend(const void* data, size_t n, CByteArray& out);

} // namespace vemo
