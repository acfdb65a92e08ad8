#include "formats/picture_integrity.h"

#include <cstring>

namespace vemo {

namespace {

constexpr uint64_t kPictureSlackBytes = uint64_t(16) << 20;

uint32_t pictureBe16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t pictureLe16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

bool isJpegFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool isRestartMarker(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }

// Past a scan's coded data to the marker that ends it; false when the
// bytes end first.
bool skipJpegCodedData(const uint8_t* data, size_t size, size_t& at)
{
    while (at < size) {
        const void* found = std::memchr(data + at, 0xFF, size - at);
        if (!found)
            return false;
        at = size_t(static_cast<const uint8_t*>(found) - data);
        if (size - at < 2)
            return false;
        const uint8_t next = data[at + 1];
        if (next == 0x00 || isRestartMarker(next)) {
            at += 2;
            continue;
        }
        if (next == 0xFF) {
            ++at; // a fill byte before the marker
            continue;
        }
        return true;
    }
    return false;
}

// A chain of sub-blocks ended by an empty one.
bool skipGifSubBlocks(const uint8_t* data, size_t size, size_t& at)
{
    for (;;) {
        if (at >= size)
            return false;
        const size_t n = data[at++];
        if (n == 0)
            return true;
        if (size - at < n)
            return false;
        at += n;
    }
}

} // namespace

TPictureKind pictureKindOf(const uint8_t* data, size_t size)
{
    if (!data || size < 4)
        return kPictureOther;
    if (data[0] == 'B' && data[1] == 'M')
        return kPictureBmp;
    if (data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0)
        return kPictureIco;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return kPictureJpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return kPictureGif;
    return kPictureOther;
}

bool pictureFitsItsBytes(uint64_t pictureBytes, uint64_t fileBytes, uint64_t expansion)
{
    const uint64_t room = fileBytes > (UINT64_MAX - kPictureSlackBytes) / (expansion ? expansion : 1)
                              ? UINT64_MAX
                              : kPictureSlackBytes + fileBytes * expansion;
    return pictureBytes <= room;
}

TPictureCheck checkJpeg(const uint8_t* data, size_t size)
{
    TPictureCheck check;
    if (pictureKindOf(data, size) != kPictureJpeg)
        return check;
    size_t at = 2;
    bool scanned = false;
    for (;;) {
        if (at >= size || data[at] != 0xFF)
            break;
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            break;
        const uint8_t marker = data[at++];
        if (marker == 0xD9) {
            check.whole = scanned && check.width > 0;
            break;
        }
        if (marker == 0x01 || isRestartMarker(marker))
            continue;
        if (size - at < 2)
            break;
        const size_t length = pictureBe16(data + at);
        if (length < 2 || size - at < length)
            break;
        if (isJpegFrameMarker(marker)) {
            if (length < 8)
                break;
            check.height = int(pictureBe16(data + at + 3));
            check.width = int(pictureBe16(data + at + 5));
        }
        at += length;
        if (marker == 0xDA) {
            if (!skipJpegCodedData(data, size, at))
                break;
            scanned = true;
        }
    }
    // One bit per 8 by 8 block of the first component at the least: 64
    // pixels of four bytes for each bit of the file.
    check.fits = check.width > 0 && check.height > 0
                 && pictureFitsItsBytes(uint64_t(check.width) * uint64_t(check.height) * 4, size, 64 * 4 * 8);
    return check;
}

TPictureCheck checkGif(const uint8_t* data, size_t size)
{
    TPictureCheck check;
    if (pictureKindOf(data, size) != kPictureGif || size < 13)
        return check;
    check.width = int(pictureLe16(data + 6));
    check.height = int(pictureLe16(data + 8));
    size_t at = 13;
    if (data[10] & 0x80)
        at += size_t(3) << ((data[10] & 7) + 1);
    int images = 0;
    for (;;) {
        if (at > size)
            break;
        if (at == size) {
            // A writer that leaves out the trailer after a whole block.
            check.whole = images > 0;
            break;
        }
        const uint8_t block = data[at++];
        if (block == 0x3B) {
            check.whole = images > 0;
            break;
        }
        if (block == 0x21) {
            if (at >= size)
                break;
            ++at; // the label
            if (!skipGifSubBlocks(data, size, at))
                break;
            continue;
        }
        if (block != 0x2C || size - at < 9)
            break;
        // A frame with no pixels has nothing to show: the picture a reader
        // makes of it is the background alone, not the file's.
        if (pictureLe16(data + at + 4) == 0 || pictureLe16(data + at + 6) == 0)
            break;
        const uint8_t packed = data[at + 8];
        at += 9;
        if (packed & 0x80)
            at += size_t(3) << ((packed & 7) + 1);
        if (at >= size)
            break;
        const uint8_t codeSize = data[at++];
        if (codeSize < 1 || codeSize > 11 || !skipGifSubBlocks(data, size, at))
            break;
        ++images;
    }
    // A 12-bit code stands for at most 4096 pixels: 2731 pixels a byte.
    const uint64_t pixels = uint64_t(check.width) * uint64_t(check.height);
    check.fits = check.width > 0 && check.height > 0 && pictureFitsItsBytes(pixels * 4, size, 4 * 2731);
    return check;
}

} // namespace vemo
