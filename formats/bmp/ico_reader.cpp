/*
 * Opens the first picture an ICO file lists, passing its bytes to the PNG decoder or to the bitmap
 * reader by their leading signature, and answers with the bitmap reader's result codes.
 */
#include "formats/bmp/ico_reader.h"

#include "formats/bmp/bmp_reader.h"
#include "formats/png/png_image_loader.h"
#include "image/image32.h"

#include <algorithm>
#include <cstring>

namespace vemo {

namespace {

constexpr size_t kIcoHeader = 6;
constexpr size_t kIcoEntry = 16;

uint32_t icoLoad16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t icoLoad32(const uint8_t* p) { return icoLoad16(p) | icoLoad16(p + 2) << 16; }

} // namespace

int readIcoImage(const uint8_t* data, size_t size, CImage32& image)
{
    if (!data || size < kIcoHeader + kIcoEntry || icoLoad16(data) != 0 || icoLoad16(data + 2) != 1 || icoLoad16(data + 4) == 0)
        return kBmpNotBmp;
    const uint8_t* entry = data + kIcoHeader;
    const uint64_t length = icoLoad32(entry + 8);
    const uint64_t offset = icoLoad32(entry + 12);
    // Keeps the subtraction below from wrapping and leaves at least one byte to read; offsets
    // inside the header or the first entry are refused.
    if (offset < kIcoHeader + kIcoEntry || offset >= size || length == 0)
        return kBmpNotBmp;
    // What the file holds of the entry; a cut entry is read as far as it goes.
    const size_t held = size_t(std::min<uint64_t>(length, size - offset));
    const uint8_t* bytes = data + offset;
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (held >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0) {
        CImage32 picture;
        if (!decodePngImage(bytes, held, picture))
            return kBmpNotBmp;
        image = picture;
        return image.width == picture.width && image.height == picture.height ? kBmpRead : kBmpNoMemory;
    }
    const int read = readIcoBitmap(bytes, held, image);
    // An entry declaring 2000 bytes at offset 22 of a 1000-byte file holds 978, so even a bitmap
    // that decodes whole is reported damaged; other failures pass through unchanged.
    return read == kBmpRead && held < length ? kBmpDamaged : read;
}

} // namespace vemo
