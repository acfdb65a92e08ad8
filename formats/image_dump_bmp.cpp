/*
 * Turns an image into a BMP file through one shared writer. The six public functions pick a
 * template by pixel size; each template hands writeBmp a callback that fills one row from
 * getPixel, so plain and tile images run through the same code. writeBmp owns the file, the
 * headers, the row order and the error handling, while the callbacks know only the pixel layout.
 */
#include "formats/image_dump_bmp.h"

#include "core/file_stream.h"
#include "core/numeric.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vemo {

namespace {

// BMP fields are little-endian, so the low byte goes first; bits above the 16th are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFFu);
    put16(out, v >> 16);
}

// Writes the headers, the colour table and the rows that row(y, bytes)
// fills (stride bytes each, padding already zero), bottom row first.
template <class RowFn>
bool writeBmp(const std::wstring& path, int width, int height, int bits, int dpi, TProgressFunc progress,
              RowFn row)
{
    CFileStream out;
    if (!out.openWrite(path))
        return false;
    int stride = 0, padBits = 0;
    dibRowStride(width * bits, stride, padBits);
    // Palette entries take 4 bytes after the 14 + 40 header bytes, so pixel data starts at 62 for
    // 1 bit, 1078 for 8 bits and 54 for 32 bits.
    const uint32_t colours = bits == 1 ? 2u : bits == 8 ? 256u : 0u;
    const uint32_t dataOffset = 54u + 4u * colours;
    const uint32_t imageBytes = uint32_t(stride) * uint32_t(height);
    const uint32_t ppm = uint32_t(dpiToPixelsPerMeter(dpi));
    std::vector<uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    put32(head, dataOffset + imageBytes);
    put32(head, 0);
    put32(head, dataOffset);
    put32(head, 40);
    put32(head, uint32_t(width));
    // A positive height tells readers that the bottom row comes first, which the row loop below
    // must match.
    put32(head, uint32_t(height));
    put16(head, 1);
    put16(head, uint32_t(bits));
    put32(head, 0);
    // The format allows an image size of 0 for uncompressed data.
    put32(head, bits == 1 ? 0u : imageBytes);
    put32(head, ppm);
    put32(head, ppm);
    put32(head, colours);
    put32(head, colours);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t v = bits == 1 ? uint8_t(i ? 255 : 0) : uint8_t(i);
        head.insert(head.end(), {v, v, v, 0});
    }
    bool ok = out.write(head.data(), int64_t(head.size()));
    std::vector<uint8_t> bytes(static_cast<size_t>(stride));
    for (int k = 0; k < height; ++k) {
        // packBits only sets bits, so without this a row would keep those of the row before.
        std::fill(bytes.begin(), bytes.end(), uint8_t(0));
        row(height - 1 - k, bytes.data());
        // The write stands before ok so that it runs even after a failure, and one failed write
        // keeps ok false to the end.
        ok = out.write(bytes.data(), stride) && ok;
        (void)reportProgressRatio(progress, k, height);
    }
    // The error state is read before closing, and close comes first in the result so that the file
    // is closed whatever happened earlier.
    const bool failed = out.writeFailed();
    return out.close() == 0 && ok && !failed;
}

// Pixel x of 1-bit rows in bit 7 - (x mod 8) of byte x / 8, inverted.
template <class Get>
void packBits(int width, uint8_t* bytes, Get get)
{
    // A set pixel leaves its bit 0, the black palette entry. With width 10 the second byte holds
    // pixels 8 and 9 in its top bits, and the loop after this one adds 0x3F for the six unused
    // ones.
    for (int x = 0; x < width; ++x)
        if (!get(x))
            bytes[x >> 3] |= uint8_t(0x80u >> (x & 7));
    // Pixels past the width in the last byte read as clear, so white.
    for (int x = width; x < ((width + 7) & ~7); ++x)
        bytes[x >> 3] |= uint8_t(0x80u >> (x & 7));
}

// Works for any type with width, height and getPixel(x, y); save8 and save32 ask for the same.
template <class Image>
bool save1(const Image& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return writeBmp(path, image.width, image.height, 1, dpi, progress, [&](int y, uint8_t* bytes) {
        packBits(image.width, bytes, [&](int x) { return image.getPixel(x, y) != 0; });
    });
}

template <class Image>
bool save8(const Image& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return writeBmp(path, image.width, image.height, 8, dpi, progress, [&](int y, uint8_t* bytes) {
        for (int x = 0; x < image.width; ++x)
            bytes[x] = uint8_t(255 - int(image.getPixel(x, y)));
    });
}

template <class Image>
bool save32(const Image& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return writeBmp(path, image.width, image.height, 32, dpi, progress, [&](int y, uint8_t* bytes) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.getPixel(x, y);
            std::memcpy(bytes + size_t(x) * 4, &p, 4); // B, G, R, A in memory order
        }
    });
}

} // namespace

bool saveImage1Bmp(const CImage1& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return save1(image, path, dpi, progress);
}

bool saveTileImage1Bmp(const CImageTile1& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return save1(image, path, dpi, progress);
}

bool saveImage8Bmp(const CImage8& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return save8(image, path, dpi, progress);
}

bool saveTileImage8Bmp(const CImageTile8& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return save8(image, path, dpi, progress);
}

bool saveImage32Bmp(const CImage32& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return save32(image, path, dpi, progress);
}

bool saveTileImage32Bmp(const CImageTile32& image, const std::wstring& path, int dpi, TProgressFunc progress)
{
    return save32(image, path, dpi, progress);
}

} // namespace vemo
