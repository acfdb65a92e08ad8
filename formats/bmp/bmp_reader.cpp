#include "formats/bmp/bmp_reader.h"

#include "image/image32.h"

#include <QtCore/QFile>
#include <QtCore/QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vemo {

namespace {

constexpr size_t kBmpFileHeader = 14;
constexpr double kBmpInchesPerMetre = 39.37007874015748;

// A picture may take this much memory whatever the file's length, and past
// it only as much as the file's bytes could expand to: a plain 1-bit file
// expands 32 times, run-length data by at most a few hundred times in any
// file made for showing. A tiny file that declares a huge picture is refused
// before anything is allocated.
constexpr uint64_t kBmpSlackBytes = uint64_t(16) << 20;
constexpr uint64_t kBmpPlainExpansion = 64;
constexpr uint64_t kBmpRunExpansion = 1024;

enum : uint32_t {
    kBmpPlainRows = 0,
    kBmpRuns8 = 1,
    kBmpRuns4 = 2,
    kBmpFields = 3,
    kBmpAlphaFields = 6,
};

uint32_t bmpLoad16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t bmpLoad32(const uint8_t* p) { return bmpLoad16(p) | bmpLoad16(p + 2) << 16; }

// One channel of a bit-field pixel: where it sits and how wide it is.
struct TBmpChannel {
    int shift = 0;
    int bits = 0; // 0: the channel is absent
    uint8_t widen[256]{};

    bool set(uint32_t mask)
    {
        bits = 0;
        shift = 0;
        if (mask == 0)
            return true;
        while (!(mask & 1u)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1u) {
            mask >>= 1;
            ++bits;
        }
        if (mask != 0)
            return false; // not one run of bits
        // Narrow channels repeat their high bits down to the low end, so
        // that the largest value is 255 and the steps stay even.
        if (bits < 8)
            for (uint32_t v = 0; v < (1u << bits); ++v) {
                uint32_t out = 0;
                for (int at = 8 - bits; at > -bits; at -= bits)
                    out |= at >= 0 ? v << at : v >> -at;
                widen[v] = uint8_t(out);
            }
        return true;
    }

    uint32_t value(uint32_t pixel, uint32_t absent) const
    {
        if (bits == 0)
            return absent;
        const uint32_t v = bits >= 32 ? pixel : (pixel >> shift) & ((1u << bits) - 1u);
        return bits < 8 ? widen[v] : bits == 8 ? v : v >> (bits - 8);
    }
};

struct TBmpDib {
    int width = 0;
    int rows = 0; // colour rows (an ICO's height counts its mask rows too)
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kBmpPlainRows;
    bool useAlpha = false;
    TBmpChannel channel[4]; // red, green, blue, alpha
    uint32_t palette[256]{};
    int dpi = 0;
    size_t pixelStart = 0;
};

uint64_t bmpRowStride(int width, int bits) { return (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4; }

// The info header at offset at, with its palette and bit fields; the pixel
// data then starts at pixelOffset, or right after the palette when it is 0.
int parseBmpDib(const uint8_t* data, size_t size, size_t at, size_t pixelOffset, bool icon, TBmpDib& d)
{
    if (size < at + 4)
        return kBmpNotBmp;
    const uint8_t* h = data + at;
    const uint32_t headerSize = bmpLoad32(h);
    int64_t width = 0, height = 0;
    uint32_t planes = 0, used = 0;
    size_t entryBytes = 4;
    if (headerSize == 12) {
        if (size - at < 12)
            return kBmpNotBmp;
        width = bmpLoad16(h + 4);
        height = bmpLoad16(h + 6);
        planes = bmpLoad16(h + 8);
        d.bits = int(bmpLoad16(h + 10));
        entryBytes = 3;
    } else if (headerSize == 16 || headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 64
               || headerSize == 108 || headerSize == 124) {
        if (size - at < headerSize)
            return kBmpNotBmp;
        width = int32_t(bmpLoad32(h + 4));
        height = int32_t(bmpLoad32(h + 8));
        planes = bmpLoad16(h + 12);
        d.bits = int(bmpLoad16(h + 14));
        if (headerSize >= 20)
            d.compression = bmpLoad32(h + 16);
        if (headerSize >= 28) {
            const uint32_t perMetre = bmpLoad32(h + 24);
            if (perMetre > 0 && perMetre < 1000000)
                d.dpi = int(std::lround(perMetre / kBmpInchesPerMetre));
        }
        if (headerSize >= 36)
            used = bmpLoad32(h + 32);
        // The OS/2 header gives 3 and 4 other meanings (Huffman, 24-bit runs).
        if (headerSize == 64 && d.compression > kBmpRuns4)
            return kBmpUnsupported;
    } else {
        return kBmpNotBmp;
    }
    if (planes != 1 || width < 1 || height == 0)
        return kBmpNotBmp;
    d.topDown = height < 0;
    height = std::abs(height);
    if (icon)
        height /= 2;
    if (height < 1)
        return kBmpNotBmp;
    if (width > kBmpMaxSide || height > kBmpMaxSide)
        return kBmpTooLarge;
    d.width = int(width);
    d.rows = int(height);

    const bool runLength = d.compression == kBmpRuns8 || d.compression == kBmpRuns4;
    const bool fields = d.compression == kBmpFields || d.compression == kBmpAlphaFields;
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32)
        return kBmpUnsupported;
    if ((d.compression == kBmpRuns8 && d.bits != 8) || (d.compression == kBmpRuns4 && d.bits != 4)
        || (fields && d.bits != 16 && d.bits != 32) || (d.compression != kBmpPlainRows && !runLength && !fields))
        return kBmpUnsupported;
    if (runLength && (d.topDown || icon))
        return kBmpNotBmp; // runs are stored bottom-up only

    size_t cursor = at + headerSize;
    uint32_t masks[4] = {0, 0, 0, 0};
    if (fields) {
        const int count = d.compression == kBmpAlphaFields ? 4 : 3;
        const uint8_t* m = nullptr;
        if (headerSize >= 52 && (count == 3 || headerSize >= 56)) {
            m = h + 40;
        } else {
            if (headerSize != 40 || size - cursor < size_t(count) * 4)
                return kBmpNotBmp;
            m = data + cursor;
            cursor += size_t(count) * 4;
        }
        for (int c = 0; c < count; ++c)
            masks[c] = bmpLoad32(m + 4 * c);
        if (count == 3 && headerSize >= 56)
            masks[3] = bmpLoad32(h + 52);
    } else if (d.bits == 16) {
        masks[0] = 0x7C00u;
        masks[1] = 0x03E0u;
        masks[2] = 0x001Fu;
    } else if (d.bits == 32) {
        masks[0] = 0x00FF0000u;
        masks[1] = 0x0000FF00u;
        masks[2] = 0x000000FFu;
        // A plain 32-bit file's fourth byte is padding, but an icon's is alpha.
        masks[3] = icon ? 0xFF000000u : 0u;
    }
    for (int c = 0; c < 4; ++c)
        if (!d.channel[c].set(masks[c]))
            return kBmpUnsupported;
    d.useAlpha = masks[3] != 0;

    std::fill(std::begin(d.palette), std::end(d.palette), 0xFF000000u);
    if (d.bits <= 8) {
        const uint32_t entries = 1u << d.bits;
        const uint32_t count = used == 0 || used > entries ? entries : used;
        if ((size - cursor) / entryBytes < count)
            return kBmpNotBmp;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* e = data + cursor + i * entryBytes; // B, G, R
            d.palette[i] = 0xFF000000u | uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0];
        }
        cursor += count * entryBytes;
    }
    d.pixelStart = pixelOffset != 0 ? pixelOffset : cursor;
    if (d.pixelStart < cursor)
        d.pixelStart = cursor; // an offset into the header is a writer's slip
    return kBmpRead;
}

bool bmpFitsTheFile(const TBmpDib& d, size_t size)
{
    const bool runLength = d.compression == kBmpRuns8 || d.compression == kBmpRuns4;
    const uint64_t bytes = uint64_t(d.width) * uint64_t(d.rows) * 4;
    return bytes <= kBmpSlackBytes + uint64_t(size) * (runLength ? kBmpRunExpansion : kBmpPlainExpansion);
}

uint32_t bmpFieldPixel(const TBmpDib& d, uint32_t v)
{
    const uint32_t a = d.useAlpha ? d.channel[3].value(v, 255) : 255u;
    return a << 24 | d.channel[0].value(v, 0) << 16 | d.channel[1].value(v, 0) << 8 | d.channel[2].value(v, 0);
}

void decodeBmpRow(const TBmpDib& d, const uint8_t* src, uint32_t* out)
{
    const int w = d.width;
    switch (d.bits) {
    case 1:
    case 4:
    case 8: {
        const int perByte = 8 / d.bits;
        const uint32_t mask = (1u << d.bits) - 1u;
        for (int x = 0; x < w; ++x) {
            const int shift = 8 - d.bits * (x % perByte + 1);
            out[x] = d.palette[(src[x / perByte] >> shift) & mask];
        }
        break;
    }
    case 16:
        for (int x = 0; x < w; ++x)
            out[x] = bmpFieldPixel(d, bmpLoad16(src + 2 * x));
        break;
    case 24:
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + 3 * x;
            out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        break;
    default:
        for (int x = 0; x < w; ++x)
            out[x] = bmpFieldPixel(d, bmpLoad32(src + 4 * x));
        break;
    }
}

// Rows as stored, the first at the bottom unless the file is top-down.
// False when the file ends before the last row: those rows stay clear.
bool decodeBmpPlain(const TBmpDib& d, const uint8_t* data, size_t size, CImage32& image)
{
    const uint64_t stride = bmpRowStride(d.width, d.bits);
    const uint64_t available = d.pixelStart < size ? size - d.pixelStart : 0;
    for (int r = 0; r < d.rows; ++r) {
        if (uint64_t(r + 1) * stride > available)
            return false;
        const int y = d.topDown ? r : d.rows - 1 - r;
        decodeBmpRow(d, data + d.pixelStart + size_t(uint64_t(r) * stride), image.pixelPtr(0, y));
    }
    return true;
}

// Run-length data: counted runs of one index (two for 4-bit files),
// escapes for the end of a row, the end of the picture, a jump ahead and a
// literal stretch. Pixels the runs pass over stay clear. False when the
// data ends before its end-of-picture escape or jumps out of the picture.
bool decodeBmpRuns(const TBmpDib& d, const uint8_t* data, size_t size, CImage32& image)
{
    const bool four = d.compression == kBmpRuns4;
    size_t at = d.pixelStart;
    int x = 0, row = 0;
    auto put = [&](uint32_t index) {
        if (x < d.width && row < d.rows)
            image.pixelPtr(0, d.rows - 1 - row)[x] = d.palette[index];
        ++x;
    };
    while (row < d.rows) {
        if (at > size || size - at < 2)
            return false;
        const uint8_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) { // end of the row
            x = 0;
            ++row;
        } else if (value == 1) { // end of the picture
            return true;
        } else if (value == 2) { // jump ahead
            if (size - at < 2)
                return false;
            x += data[at];
            row += data[at + 1];
            at += 2;
            // A jump out of the picture skips rows the file never gives:
            // it ends the data as a cut file does, not as a whole one.
            if (row >= d.rows || x > d.width)
                return false;
        } else { // a literal stretch of value indexes, padded to whole words
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (size - at < bytes)
                return false;
            for (int i = 0; i < value; ++i)
                put(four ? (i % 2 == 0 ? data[at + size_t(i / 2)] >> 4 : data[at + size_t(i / 2)] & 0x0F)
                         : data[at + size_t(i)]);
            at += (bytes + 1) & ~size_t(1);
        }
    }
    return true; // every row was given, which a missing end escape does not spoil
}

int decodeBmpDib(const TBmpDib& d, const uint8_t* data, size_t size, bool icon, CImage32& image)
{
    if (!bmpFitsTheFile(d, size))
        return kBmpTooLarge;
    // A file that ends before its first row holds nothing of its picture.
    const bool runLength = d.compression == kBmpRuns8 || d.compression == kBmpRuns4;
    const uint64_t available = d.pixelStart < size ? size - d.pixelStart : 0;
    if (available < (runLength ? 2 : bmpRowStride(d.width, d.bits)))
        return kBmpNotBmp;
    CImage32 picture;
    if (!picture.resize(d.width, d.rows) || picture.width != d.width || picture.height != d.rows)
        return kBmpNoMemory;
    picture.fill(0);
    bool whole = runLength ? decodeBmpRuns(d, data, size, picture) : decodeBmpPlain(d, data, size, picture);
    if (icon && whole) {
        // An icon's mask follows its colour rows, bottom-up, one bit a
        // pixel; a 32-bit icon whose alpha is all 0 was made for the mask.
        bool alphaUsed = false;
        if (d.bits == 32)
            for (int y = 0; y < d.rows && !alphaUsed; ++y)
                for (int x = 0; x < d.width && !alphaUsed; ++x)
                    alphaUsed = (picture.pixelPtr(0, y)[x] >> 24) != 0;
        const uint64_t maskStride = bmpRowStride(d.width, 1);
        const uint64_t maskStart = d.pixelStart + bmpRowStride(d.width, d.bits) * uint64_t(d.rows);
        if (!alphaUsed) {
            const bool maskless = maskStart + maskStride * uint64_t(d.rows) > size;
            if (maskless && d.bits == 32 && maskStart >= size) {
                // A 32-bit icon without alpha and without a mask is opaque.
                for (int y = 0; y < d.rows; ++y)
                    for (int x = 0; x < d.width; ++x)
                        picture.pixelPtr(0, y)[x] |= 0xFF000000u;
            } else {
                for (int r = 0; r < d.rows; ++r) {
                    uint32_t* out = picture.pixelPtr(0, d.rows - 1 - r);
                    const uint64_t rowAt = maskStart + uint64_t(r) * maskStride;
                    if (rowAt + maskStride > size) {
                        // The mask is cut short: what it does not cover is missing.
                        whole = false;
                        std::fill_n(out, d.width, 0u);
                        continue;
                    }
                    const uint8_t* bits = data + size_t(rowAt);
                    for (int x = 0; x < d.width; ++x) {
                        const bool clear = (bits[x / 8] & (0x80 >> (x % 8))) != 0;
                        out[x] = clear ? 0u : (out[x] | 0xFF000000u);
                    }
                }
            }
        }
    }
    image = picture;
    if (image.width != d.width || image.height != d.rows)
        return kBmpNoMemory;
    return whole ? kBmpRead : kBmpDamaged;
}

} // namespace

int readBmpImage(const uint8_t* data, size_t size, CImage32& image, TBmpReadInfo* info)
{
    if (!data || size < kBmpFileHeader + 4 || data[0] != 'B' || data[1] != 'M')
        return kBmpNotBmp;
    TBmpDib d;
    const size_t offset = bmpLoad32(data + 10);
    const int parsed = parseBmpDib(data, size, kBmpFileHeader, offset, false, d);
    if (parsed != kBmpRead)
        return parsed;
    if (info) {
        info->width = d.width;
        info->height = d.rows;
        info->bitCount = d.bits;
        info->compression = int(d.compression);
        info->topDown = d.topDown;
        info->dpi = d.dpi;
    }
    return decodeBmpDib(d, data, size, false, image);
}

int readBmpFile(const std::wstring& path, CImage32& image, TBmpReadInfo* info)
{
    QFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return kBmpNotBmp;
    // Mapped rather than read: the length is what the file holds, and no
    // buffer of a size the file names is allocated.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return kBmpNotBmp;
    const int result = readBmpImage(bytes, size_t(file.size()), image, info);
    file.unmap(const_cast<uchar*>(bytes));
    return result;
}

int readIcoBitmap(const uint8_t* data, size_t size, CImage32& image)
{
    TBmpDib d;
    const int parsed = data ? parseBmpDib(data, size, 0, 0, true, d) : int(kBmpNotBmp);
    return parsed == kBmpRead ? decodeBmpDib(d, data, size, true, image) : parsed;
}

} // namespace vemo
