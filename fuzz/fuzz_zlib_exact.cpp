// Fuzz target: the one-step inflate of a tile of known size against zlib.
// The first byte picks the output size (the stream's own when it says 0);
// the inflate must stay inside its output, and whatever it accepts zlib must
// accept with the same bytes, but for libdeflate's two leniencies (distance
// symbols 30 and 31 read as 29; up to 288 literal and 32 distance codes),
// where the stream's own Adler-32 has vouched for the bytes: a stream of the
// wrong size, a cut, a bad Adler-32 and a bomb are all refused.
#include "core/zlib_codec.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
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
    // Why zlib refuses, when it does.
    std::string refusal;
    if (!zlibOk) {
        z_stream zs{};
        if (inflateInit(&zs) == Z_OK) {
            zs.next_in = const_cast<Bytef*>(body);
            zs.avail_in = uInt(n);
            int rc = Z_OK;
            while (rc == Z_OK) {
                zs.next_out = reference.data();
                zs.avail_out = uInt(reference.size());
                rc = inflate(&zs, Z_NO_FLUSH);
            }
            refusal = zs.msg ? zs.msg : "";
            inflateEnd(&zs);
        }
    }
    const bool lenient = refusal == "invalid distance code" || refusal == "too many length or distance symbols";
    const size_t want = data[0] ? size_t(data[0]) * 97 : (zlibOk ? size_t(referenceSize) : 4096);

    constexpr size_t kGuard = 32;
    std::vector<uint8_t> out(want + kGuard, 0xA5);
    const bool ok = vemo::zlibInflateExact(body, n, out.data(), want);
    for (size_t i = want; i < out.size(); ++i)
        if (out[i] != 0xA5)
            std::abort(); // wrote past its output
    if (ok && !lenient
        && (!zlibOk || referenceSize != want || std::memcmp(out.data(), reference.data(), want) != 0))
        std::abort(); // accepted what zlib does not, or decoded it otherwise
    return 0;
}
