// PackBits, the run-length code of PSD channel data, with the tables of row
// byte counts that go with it.
//
// A packet is a header byte n read as signed: 0..127 copies the next n + 1
// bytes, -1..-127 repeats the next byte 1 - n times, -128 is nothing. The
// encoder here emits packets of at most 125 bytes (120 for constant runs),
// safely below the code's 128.
//
// Decoding is strict, so that hostile data can neither overrun a row nor
// leave a reader looping: every row must consume exactly its table entry in
// whole packets and store exactly its width; any packet reaching past either
// end fails the row.
#pragma once

#include "formats/psd/psd_input.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vemo {

// Receives row `row` (0 = first) of a channel: the decoded bytes, as many as
// the row is wide. The bytes are valid for the call only.
using TPsdRowSink = std::function<void(int row, const uint8_t* bytes)>;

// Empties the table, then reads count big-endian 16-bit entries. False (the
// input failed) when they do not fit in what remains.
[[nodiscard]] bool psdReadByteCounts(CPsdInput& input, std::vector<uint16_t>& table, int64_t count);

// The packets of one row, exactly inSize bytes, into width bytes of out.
[[nodiscard]] bool psdDecodeRow(const uint8_t* in, size_t inSize, uint8_t* out, int width);

// Height packed rows of one channel whose counts are the table entries from
// channelIndex x height on (the layer channels pass 0 with a table of their
// own rows). False at the first bad row, the input's end, or a table too
// short for the channel.
[[nodiscard]] bool psdDecodeRows(CPsdInput& input, int width, int height,
                                 const std::vector<uint16_t>& table, int channelIndex,
                                 const TPsdRowSink& sink);
// Height raw rows of rowBytes each.
[[nodiscard]] bool psdReadRawRows(CPsdInput& input, int rowBytes, int height, const TPsdRowSink& sink);

// Packets stored one after another from out[0] until exactly byteCount
// bytes are stored; a packet passing byteCount fails. The row counts are
// not used.
[[nodiscard]] bool psdUnpackBits(CPsdInput& input, uint8_t* out, int64_t byteCount);
// The same loop, reading past the bytes instead of storing them.
[[nodiscard]] bool psdSkipPackBits(CPsdInput& input, int64_t byteCount);

// Skips a merged image's planes after its compression field: raw planes by
// their size, packed ones by the sum of their row counts (read first), a
// zlib stream (compression 2 or 3) by inflating it to its end. False for
// another compression or when the planes do not fit.
[[nodiscard]] bool psdSkipChannelData(CPsdInput& input, int compression, int channels, int width,
                                      int height, int bitsPerPixel);

// Appends the packets of count copies of value: runs of 120, then the rest
// (a single byte as a literal). Always true.
bool psdPackRun(int count, uint8_t value, std::vector<uint8_t>& out);
// Appends the packets of a row of length bytes. Always true.
bool psdPackBits(const uint8_t* in, int length, std::vector<uint8_t>& out);

// The most bytes psdPackBitsTo or psdPackRunTo stores for a row of length
// bytes (literals of two or more cost one header byte per two bytes at
// worst; a lone last byte costs two).
constexpr size_t psdPackBitsBound(int length)
{
    return length <= 0 ? 0 : size_t(length) + size_t(length) / 2 + 2;
}
// The same packets as psdPackRun and psdPackBits, stored from out on (room
// for psdPackBitsBound(count or length) bytes); return the bytes stored.
size_t psdPackRunTo(int count, uint8_t value, uint8_t* out);
size_t psdPackBitsTo(const uint8_t* in, int length, uint8_t* out);

} // namespace vemo
