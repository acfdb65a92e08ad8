// Fuzz target: inflate and Base64 decoding of arbitrary bytes, and the
// deflate/inflate round trip.
#include "core/base64.h"
#include "core/byte_array.h"
#include "core/zlib_codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The first input byte picks an output capacity and the rest goes to each codec in turn. Arbitrary
// bytes may fail to decode, but a length beyond its bound aborts. Whatever deflate accepts must
// inflate back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Ranges from 1 byte to 1 MiB: a first byte of 20 gives 1 << 20, while 21 wraps to 1.
    const size_t capacity = size_t(1) << (data[0] % 21);
    const uint8_t* body = data + 1;
    const size_t n = size - 1;

    std::vector<uint8_t> out(capacity);
    size_t length = 0;
    if (vemo::zlibInflate(body, n, out.data(), &length, capacity) && length > capacity)
        std::abort(); // reported success beyond the caller's capacity

    vemo::CByteArray appended;
    (void)vemo::zlibInflateAppend(body, n, appended);

    std::vector<uint8_t> decoded;
    (void)vemo::base64Decode(reinterpret_cast<const char*>(body), n, decoded);
    if (decoded.size() > n)
        std::abort(); // Base64 never grows
    std::vector<uint8_t> checked;
    (void)vemo::base64DecodeChecked(reinterpret_cast<const char*>(body), n, checked);

    std::vector<uint8_t> packed(n + 65536);
    size_t packedLength = 0;
    if (vemo::zlibDeflate(body, n, packed.data(), &packedLength, packed.size())) {
        // The spare byte keeps the buffer non-empty when n is 0 and lets one byte too many show as
        // a wrong length.
        std::vector<uint8_t> back(n + 1);
        size_t backLength = 0;
        if (!vemo::zlibInflate(packed.data(), packedLength, back.data(), &backLength, n + 1) || backLength != n
            || (n && std::memcmp(back.data(), body, n) != 0))
            std::abort();
    }
    return 0;
}
