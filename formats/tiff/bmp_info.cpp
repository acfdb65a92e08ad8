/*
 * Reads both headers in one 54-byte block, picks the fields from their fixed little-endian offsets
 * and, for 8-bit files, scans the palette for a colour. Each check returns at once, so later reads
 * rely on the earlier ones having passed.
 */
#include "formats/tiff/bmp_info.h"

#include "core/file_stream.h"

#include <cstdint>

namespace vemo {

namespace {

// Built byte by byte, so neither host byte order nor alignment matters: 0x18 0x00 gives 24.
uint32_t le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;

} // namespace

bool readBmpInfo(const std::wstring& path, int& bitCount, bool& compressed, bool& hasColour)
{
    hasColour = false;
    CFileStream stream;
    if (!stream.openRead(path))
        return false;
    uint8_t head[kFileHeader + kInfoHeader];
    if (!stream.read(head, sizeof head) || head[0] != 'B' || head[1] != 'M')
        return false;
    const uint8_t* info = head + kFileHeader;
    bitCount = int(le16(info + 14));
    compressed = le32(info + 16) != 0;
    if ((bitCount != 1 && bitCount != 8 && bitCount != 24) || compressed)
        return false;
    if (bitCount == 8) {
        // A palette holds at most 256 entries, whatever the header claims;
        // the entries follow the info header, whose size the header gives.
        const uint32_t infoSize = le32(info);
        uint32_t used = le32(info + 32);
        // In a BMP a count of 0 stands for the full table; the cap also keeps the read within
        // palette.
        if (used == 0 || used > 256)
            used = 256;
        // 40 header bytes are already consumed, so a 124-byte header needs 84 more skipped to
        // reach the palette.
        if (infoSize < uint32_t(kInfoHeader) || infoSize > 1024
            || (infoSize > uint32_t(kInfoHeader) && !stream.skip(int64_t(infoSize) - kInfoHeader)))
            return false;
        uint8_t palette[256 * 4];
        if (!stream.read(palette, int64_t(used) * 4))
            return false;
        for (uint32_t i = 0; i < used && !hasColour; ++i) {
            const uint8_t* e = palette + i * 4; // B, G, R, reserved
            hasColour = e[1] != e[2] || e[1] != e[0];
        }
    }
    return true;
}

} // namespace vemo
