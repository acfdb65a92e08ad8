// Fuzz target: the whole-stream tile decoder against zlib. The first byte
// picks the output size (the stream's own when it says 0); the decoder must
// stay inside its output, and whatever it accepts zlib must accept with the
// same bytes.
#include "core/zlib_decode.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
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
    const bool ok = vemo::decodeZlibExact(body, n, out.data(), want);
    for (size_t i = want; i < out.size(); ++i)
        if (out[i] != 0xA5)
            std::abort(); // wrote past its output
    if (ok && (!zlibOk || referenceSize != want || std::memcmp(out.data(), reference.data(), want) != 0))
        std::abort(); // accepted what zlib does not, or decoded it otherwise
    return 0;
}
