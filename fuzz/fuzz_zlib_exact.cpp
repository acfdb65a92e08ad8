// Fuzz target: the one-step inflate of a tile of known size against zlib.
// The first byte picks the output size (the stream's own when it says 0);
// the inflate must stay inside its output, and whatever it accepts is the
// bytes zlib gives, or, where zlib refuses the stream, bytes of the tile's
// length under the stream's own Adler-32. libdeflate is more lenient than
// zlib (distance symbols 30 and 31 read as 29, literal/length symbols 286
// and 287, up to 288 literal and 32 distance codes, a run of code lengths
// past the codes declared), and whichever of those it takes, the checksum
// has vouched for the bytes: a stream of the wrong size, a cut, a bad
// Adler-32 and a bomb are all refused.
#include "core/zlib_codec.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    // Zlib's answer first, into a bounded buffer: its size when it ends.
    constexpr size_t kLimit = size_t(1) << 20;
    std::vector<uint8_t> reference(kLimit);
    uLongf referenceSize = kLimit;
    const bool zlibOk = uncompress(reference.data(), &referenceSize, body, uLong(n)) == Z_OK;
    const size_t want = data[0] ? size_t(data[0]) * 97 : (zlibOk ? size_t(referenceSize) : 4096);

    constexpr size_t kGuard = 32;
    std::vector<uint8_t> out(want + kGuard, 0xA5);
    const bool ok = vemo::zlibInflateExact(body, n, out.data(), want);
    for (size_t i = want; i < out.size(); ++i)
        if (out[i] != 0xA5)
            std::abort(); // wrote past its output
    if (!ok)
        return 0;
    if (zlibOk) {
        if (referenceSize != want || std::memcmp(out.data(), reference.data(), want) != 0)
            std::abort(); // decoded otherwise than zlib
        return 0;
    }
    // Refused by zlib: the Adler-32 after the stream's last block, where
    // libdeflate stopped reading, is zlib's checksum of the bytes, and the
    // stream holds the tile's length exactly.
    static const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> decompressor(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!decompressor)
        return 0;
    size_t read = 0;
    size_t written = 0;
    std::vector<uint8_t> again(want + 1);
    if (libdeflate_zlib_decompress_ex(decompressor.get(), body, n, again.data(), again.size(), &read, &written)
            != LIBDEFLATE_SUCCESS
        || written != want || read < 6 || std::memcmp(again.data(), out.data(), want) != 0)
        std::abort(); // accepted bytes that are not the stream's whole
    const uint8_t* sum = body + read - 4;
    const uint32_t stored = uint32_t(sum[0]) << 24 | uint32_t(sum[1]) << 16 | uint32_t(sum[2]) << 8 | sum[3];
    if (stored != uint32_t(adler32(adler32(0, nullptr, 0), out.data(), uInt(want))))
        std::abort(); // accepted bytes its checksum does not vouch for
    return 0;
}
