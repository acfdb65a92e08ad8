// A decoder of whole zlib streams held in memory, for tiles: the stream and
// its known output size are both at hand, so it decodes straight into the
// output with one bit buffer refilled a word at a time, keeps no window and
// no state between calls, and checks every bound on the way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vemo {

// Decodes the zlib stream data[0, n) into output, which holds exactly size
// bytes: true only when the stream is well formed, its last block ends with
// exactly size bytes written and its Adler-32 matches. Bytes after the
// checksum are ignored. It also refuses a few rare well-formed streams (a
// preset dictionary, a code with unused patterns other than a lone one-bit
// code), so a caller that must not lose a readable stream asks zlib when it
// says false. Output may be partly written on false.
[[nodiscard]] bool decodeZlibExact(const uint8_t* data, size_t n, uint8_t* output, size_t size);

} // namespace vemo
