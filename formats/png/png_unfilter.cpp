/*
 * Undoes PNG row filters, lays out the passes of an image and decodes plain 8-bit rows.
 * pngImageDataSize walks the passes that pngPasses lays out and adds up their bytes, so a change
 * to the layout changes the expected size too. The row decoders at the end only build a header and
 * a colour table; decodePngRows does the pixel work.
 */
#include "formats/png/png_unfilter.h"

#include "formats/png/png_frame_decoder.h"
#include "image/image32.h"

#include <cstring>

namespace vemo {

// Works front to back, because the left neighbour must already hold its final value when the next
// byte uses it. Sums wrap modulo 256, so 200 + 100 is stored as 44.
bool unfilterRow(uint8_t* row, const uint8_t* prior, size_t rowBytes, int bytesPerPixel,
                 int filterType)
{
    const size_t bpp = size_t(bytesPerPixel < 1 ? 1 : bytesPerPixel);
    switch (filterType) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < rowBytes; ++i)
            row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prior)
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = uint8_t(row[i] + prior[i]);
        return true;
    case 3:
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = prior ? prior[i] : 0;
            // The sum is taken in int, so a = 255 and b = 254 average to 254 instead of losing the
            // carry.
            row[i] = uint8_t(row[i] + ((a + b) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0;
            const int b = prior ? prior[i] : 0;
            const int c = (prior && i >= bpp) ? prior[i - bpp] : 0;
            row[i] = uint8_t(row[i] + paethPredictor(a, b, c));
        }
        return true;
    default:
        return false;
    }
}

int pngPasses(uint32_t width, uint32_t height, int interlace, TPngPass passes[7])
{
    if (interlace != 1) {
        passes[0] = TPngPass();
        passes[0].width = width;
        passes[0].height = height;
        return 1;
    }
    static constexpr uint32_t kX0[7] = {0, 4, 0, 2, 0, 1, 0};
    static constexpr uint32_t kY0[7] = {0, 0, 4, 0, 2, 0, 1};
    static constexpr uint32_t kDx[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr uint32_t kDy[7] = {8, 8, 8, 4, 4, 2, 2};
    int n = 0;
    for (int p = 0; p < 7; ++p) {
        TPngPass pass;
        pass.x0 = kX0[p];
        pass.y0 = kY0[p];
        pass.dx = kDx[p];
        pass.dy = kDy[p];
        // Rounds up, so a started step counts: width 10 with x0 = 4 and dx = 8 gives (6 + 7) / 8 =
        // 1. The comparison comes first because the unsigned subtraction would wrap for an image
        // narrower than x0.
        pass.width = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        pass.height = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (pass.width > 0 && pass.height > 0)
            passes[n++] = pass;
    }
    return n;
}

bool pngImageDataSize(const TPngHeader& header, uint32_t width, uint32_t height, size_t& bytes)
{
    bytes = 0;
    TPngPass passes[7];
    const int n = pngPasses(width, height, header.interlace, passes);
    for (int p = 0; p < n; ++p) {
        size_t rowBits = 0;
        if (__builtin_mul_overflow(size_t(passes[p].width), size_t(header.bitsPerPixel()), &rowBits))
            return false;
        // Pixels smaller than a byte are packed and the last byte is padded: ten 1-bit pixels take
        // 2 bytes, and the filter byte makes 3.
        const size_t row = rowBits / 8 + (rowBits % 8 ? 1 : 0) + 1;
        size_t passBytes = 0;
        if (__builtin_mul_overflow(row, size_t(passes[p].height), &passBytes)
            || __builtin_add_overflow(bytes, passBytes, &bytes))
            return false;
    }
    return true;
}

namespace {

bool decode8(int colorType, const uint8_t* rows, size_t size, int width, int height,
             const uint32_t* palette, CImage32& image)
{
    if (width < 1 || height < 1)
        return false;
    TPngHeader header;
    header.width = uint32_t(width);
    header.height = uint32_t(height);
    header.bitDepth = 8;
    header.colorType = uint8_t(colorType);
    TPngColorInfo colors;
    // The caller's palette must be as large as colors.palette. RGB and RGBA rows pass null and
    // keep the default table.
    if (palette)
        std::memcpy(colors.palette, palette, sizeof(colors.palette));
    return decodePngRows(header, header.width, header.height, rows, size, colors, image) == kPngOk;
}

} // namespace

bool unfilterPaletteRows(const uint8_t* rows, size_t size, int width, int height,
                         const uint32_t* palette, CImage32& image)
{
    return decode8(kPngPalette, rows, size, width, height, palette, image);
}

bool unfilterRgbRows(const uint8_t* rows, size_t size, int width, int height, CImage32& image)
{
    return decode8(kPngRgb, rows, size, width, height, nullptr, image);
}

bool unfilterRgbaRows(const uint8_t* rows, size_t size, int width, int height, CImage32& image)
{
    return decode8(kPngRgba, rows, size, width, height, nullptr, image);
}

} // namespace vemo
