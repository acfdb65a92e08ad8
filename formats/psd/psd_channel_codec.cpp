/*
 * Moves channel rows between byte planes and tiled images, in both directions. When reading, the
 * place functions merge one plane row at a time into the pixels; CMYK planes gather as four stored
 * bytes per pixel and are turned into RGB only after all of them are placed. When writing, a row
 * source fills a byte buffer and says whether the row is constant, which selects the cheap run
 * packing. Packed rows go either straight to the output, behind a table of row sizes patched in
 * afterwards, or into CPsdPackedRows buffers that psdWritePackedRows joins later.
 */
#include "formats/psd/psd_channel_codec.h"

#include "formats/psd/psd_packbits.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vemo {

namespace {

// The part [x0, x1) of a row that falls inside an image of the width, in
// the row's own byte offsets; false when nothing does.
bool clipRow(const TPsdPlaneRow& row, int imageWidth, int& first, int& x0, int& x1)
{
    // A row at x = -3 of width 10 over an image 5 wide gives x0 = 0, x1 = 5 and first = 3: the
    // first three bytes lie left of the image and are skipped.
    const int64_t lo = std::max<int64_t>(row.x, 0);
    const int64_t hi = std::min<int64_t>(row.x + row.width, imageWidth);
    if (!row.bytes || lo >= hi)
        return false;
    x0 = int(lo);
    x1 = int(hi);
    first = int(lo - row.x);
    return true;
}

// Lets f change each pixel of image row y over [x0, x1) with its byte,
// straight in the tiles, with the outcome of loading the row, changing it
// and storing it back: a tile's segment that comes out all zero over a
// position without content stays absent, any other segment over an absent
// tile creates it (holding its fill value around the span). f is a span
// operation, f(pixels, bytes, count).
template <class Image, class F>
void changeRowSpans(Image& image, const TPsdPlaneRow& row, F f)
{
    using Pixel = typename Image::Pixel;
    constexpr int kSize = Image::kTileSize;
    if (row.y < 0 || row.y >= image.height)
        return;
    int first = 0, x0 = 0, x1 = 0;
    if (!clipRow(row, image.width, first, x0, x1))
        return;
    const int y = int(row.y);
    const int tileRow = y >> Image::kTileShift, ty = y & Image::kTileMask;
    const uint8_t* src = row.bytes + first - x0; // src[x] is image pixel x's byte
    // Using x1 - 1 for the last tile keeps a span that ends exactly on a tile border from touching
    // the next tile. Each round handles the part [sx, ex) of the row inside one tile column.
    for (int tc = x0 / kSize; tc <= (x1 - 1) / kSize; ++tc) {
        const int sx = std::max(x0, tc * kSize), ex = std::min(x1, (tc + 1) * kSize);
        if (auto* t = image.tile(tc, tileRow)) {
            if (Pixel* line = t->getLine(0, ty))
                f(line + (sx - tc * kSize), src + sx, ex - sx);
            continue;
        }
        const Pixel fill = image.fillValue(tc, tileRow);
        // Without a tile the change is tried on a local copy of the fill value first, so that a
        // tile is allocated only if the result needs one. Only the first ex - sx entries are set
        // and used.
        Pixel changed[kSize];
        std::fill(changed, changed + (ex - sx), fill);
        f(changed, src + sx, ex - sx);
        // A partial span over a non-zero fill can never count as blank, because the rest of the
        // tile's row still shows that fill. Otherwise the loop below looks for the first non-zero
        // pixel.
        bool blank = fill == 0 || (sx == tc * kSize && ex == (tc + 1) * kSize);
        for (int i = 0; blank && i < ex - sx; ++i)
            blank = changed[i] == 0;
        if (blank && fill == image.defaultFill)
            continue;
        auto* t = image.getOrCreateTile(tc, tileRow);
        Pixel* line = t ? t->getLine(0, ty) : nullptr;
        if (line)
            std::memcpy(line + (sx - tc * kSize), changed, size_t(ex - sx) * sizeof(Pixel));
    }
}

// The same with f changing one pixel with its byte, f(pixel, byte).
template <class Image, class F>
void changeRow(Image& image, const TPsdPlaneRow& row, F f)
{
    changeRowSpans(image, row, [&f](typename Image::Pixel* pixels, const uint8_t* bytes, int n) {
        for (int i = 0; i < n; ++i)
            f(pixels[i], bytes[i]);
    });
}

// Byte `shift / 8` of n pixels replaced by the bytes.
template <int Shift>
void insertBytes(uint32_t* pixels, const uint8_t* bytes, int n)
{
    // For Shift = 8 this is 0xFFFF00FF: the other three channels survive, which lets the planes of
    // an image arrive in any order.
    constexpr uint32_t kKeep = ~(0xFFu << Shift);
    int i = 0;
#ifdef __SSE2__
    const __m128i keep = _mm_set1_epi32(int(kKeep));
    const __m128i zero = _mm_setzero_si128();
    // Sixteen bytes are widened to sixteen 32-bit lanes in four registers, shifted into place and
    // merged. The loads and stores are unaligned, so a span may start at any pixel. With n = 20
    // this loop handles 16 pixels and the scalar loop the last 4.
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
        const __m128i v[4] = {_mm_unpacklo_epi16(lo, zero), _mm_unpackhi_epi16(lo, zero),
                              _mm_unpacklo_epi16(hi, zero), _mm_unpackhi_epi16(hi, zero)};
        for (int k = 0; k < 4; ++k) {
            __m128i* at = reinterpret_cast<__m128i*>(pixels + i + 4 * k);
            const __m128i p = _mm_and_si128(_mm_loadu_si128(at), keep);
            _mm_storeu_si128(at, _mm_or_si128(p, _mm_slli_epi32(v[k], Shift)));
        }
    }
#endif
    for (; i < n; ++i)
        pixels[i] = (pixels[i] & kKeep) | uint32_t(bytes[i]) << Shift;
}

void placeByte(CImageTile32& image, const TPsdPlaneRow& row, int shift)
{
    // The shift becomes a template argument here because the inner loop is compiled for a fixed
    // byte position. Any other shift leaves the image unchanged.
    switch (shift) {
    case 0: changeRowSpans(image, row, insertBytes<0>); break;
    case 8: changeRowSpans(image, row, insertBytes<8>); break;
    case 16: changeRowSpans(image, row, insertBytes<16>); break;
    case 24: changeRowSpans(image, row, insertBytes<24>); break;
    default: break;
    }
}

// Byte position of an RGB channel id, or -1.
int rgbShift(int channelId)
{
    // Takes the file's channel ids, where alpha is -1, unlike channelByte, whose index for alpha
    // is 3. The result -1 means that the id has no place in the pixel, and the caller then ignores
    // the row.
    switch (channelId) {
    case 0: return 16;
    case 1: return 8;
    case 2: return 0;
    case -1: return 24;
    default: return -1;
    }
}

// Picks red, green, blue or alpha for the indexes 0 to 3. The mask keeps the table access in
// range, so 4 reads as 0 again.
uint8_t channelByte(uint32_t pixel, int channel)
{
    static const int kShift[4] = {16, 8, 0, 24};
    return uint8_t(pixel >> kShift[channel & 3]);
}

// The clipped columns [c0, c1) of the image inside [x, x + width).
bool columns(int imageWidth, int x, int width, int& c0, int& c1)
{
    // The sum is made in 64 bits, since x + width may exceed int. On a false result c0 and c1 do
    // not describe a usable range.
    c0 = std::max(x, 0);
    c1 = int(std::min<int64_t>(int64_t(x) + width, imageWidth));
    return c0 < c1;
}

// One row packed (a run when the source says it is constant) into packed,
// which has room for psdPackBitsBound(width) bytes; returns the byte count.
size_t packRow(const uint8_t* bytes, int width, bool constant, uint8_t* packed)
{
    // For a constant row only the first byte is looked at, so a source may report true only if all
    // the bytes it wrote are equal.
    if (constant)
        return psdPackRunTo(width, width > 0 ? bytes[0] : 0, packed);
    return psdPackBitsTo(bytes, width, packed);
}

} // namespace

// ---- Placing

void psdPlaceRgbPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId)
{
    const int shift = rgbShift(channelId);
    if (shift >= 0)
        placeByte(image, row, shift);
}

void psdPlaceGrayAlphaPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId)
{
    // Multiplying by 0x010101 copies the grey value into all three colour bytes: 0x80 becomes
    // 0x808080. The top byte is kept, so an alpha plane may come before or after this one.
    if (channelId == 0)
        changeRow(image, row, [](uint32_t& p, uint8_t v) {
            p = (p & 0xFF000000u) | uint32_t(v) * 0x010101u;
        });
    else if (channelId == -1)
        placeByte(image, row, 24);
}

void psdPlaceGrayPlane(CImageTile32& image, const TPsdPlaneRow& row)
{
    // Unlike the variant with alpha, this overwrites the whole pixel and makes it opaque.
    changeRow(image, row, [](uint32_t& p, uint8_t v) { p = 0xFF000000u | uint32_t(v) * 0x010101u; });
}

void psdPlaceIndexedPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId,
                          const uint8_t* palette)
{
    // The palette is planar: 256 reds, then 256 greens, then 256 blues. Index 5 takes bytes 5, 261
    // and 517. Without a palette the index plane is ignored, while the alpha plane is still
    // placed.
    if (channelId == 0 && palette)
        changeRow(image, row, [palette](uint32_t& p, uint8_t v) {
            p = (p & 0xFF000000u) | uint32_t(palette[v]) << 16 | uint32_t(palette[256 + v]) << 8
                | palette[512 + v];
        });
    else if (channelId == -1)
        placeByte(image, row, 24);
}

void psdPlaceCmykPlane(CImageTile32& image, CImageTile8* alpha, const TPsdPlaneRow& row,
                       int channelId)
{
    // Channels 0 to 3 go to bits 24, 8, 0 and 16. cmykPixelToRgb and the managed conversion read
    // the same layout, so the three must change together. The four planes fill the pixel, which is
    // why transparency needs an image of its own.
    static const int kShift[4] = {24, 8, 0, 16};
    if (channelId >= 0 && channelId <= 3)
        placeByte(image, row, kShift[channelId]);
    else if (channelId == -1 && alpha)
        changeRow(*alpha, row, [](uint8_t& p, uint8_t v) { p = v; });
}

void psdPlaceMaskPlane(CImageTile16& mask, const TPsdPlaneRow& row)
{
    // The mask is stored inverted and widened to 16 bits: 255 becomes 0, 0 becomes 65535, and 0x10
    // becomes 0xEFEF. psdMaskRow takes the high byte and inverts it again, which returns exactly
    // the byte placed here.
    changeRow(mask, row, [](uint16_t& p, uint8_t v) { p = uint16_t((255 - v) * 257); });
}

void psdMakeOpaque(CImageTile32& image, const TRect& rect)
{
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    // Adding in 64 bits keeps a rectangle near the int limit from overflowing before it is clipped
    // to the image.
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, image.height);
    int c0 = 0, c1 = 0;
    if (!columns(image.width, rect.x, rect.width, c0, c1))
        return;
    for (int64_t y = y0; y < y1; ++y) {
        // The line is indexed by image column, so the pixels that were read start at line[c0] and
        // not at line[0]. A row that cannot be read is left as it was.
        uint32_t* line = image.getLine(0, int(y));
        if (!line || !image.readLine(line, c0, int(y), c1 - c0))
            continue;
        for (int x = c0; x < c1; ++x)
            line[x] |= 0xFF000000u;
        (void)image.writeLine(line, c0, int(y), c1 - c0);
    }
}

// ---- CMYK

uint32_t cmykPixelToRgb(uint32_t stored)
{
    // The stored bytes are inverted, 255 meaning no ink, so k is the stored byte at bit 16 divided
    // by 255. A channel is k times its own stored byte, cut off and not rounded: 128 and 200 give
    // 100.39, hence 100. Because of the cut, a different precision or order of operations can turn
    // a value at a whole number into the one below.
    const long double k = 1.0L - (255.0L - ((stored >> 16) & 0xFF)) / 255.0L;
    auto channel = [k](unsigned inverted) {
        const long double v = k * (1.0L - (255.0L - inverted) / 255.0L) * 255.0L;
        return uint32_t(v);
    };
    // The top byte of the result stays 0; convertCmykRows fills it with the transparency.
    return channel(stored >> 24) << 16 | channel((stored >> 8) & 0xFF) << 8 | channel(stored & 0xFF);
}

namespace {

// Shared row loop of both CMYK conversions. convert changes n pixels in place and needs to deliver
// only the low 24 bits. The stored planes are overwritten, so a rectangle may be converted only
// once, after all of its planes are placed; a second run would read RGB as ink.
template <class ConvertRow>
void convertCmykRows(CImageTile32& image, const CImageTile8* alpha, const TRect& rect,
                     ConvertRow convert)
{
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, image.height);
    int c0 = 0, c1 = 0;
    if (!columns(image.width, rect.x, rect.width, c0, c1))
        return;
    // Without an alpha image these 255s are never changed, and every converted pixel comes out
    // opaque.
    std::vector<uint8_t> alphaRow(size_t(c1 - c0), 255);
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* line = image.getLine(0, int(y));
        if (!line || !image.readLine(line, c0, int(y), c1 - c0))
            continue;
        if (alpha) {
            // With an alpha image, rows it cannot deliver and columns beyond its width count as 0,
            // that is, fully transparent.
            uint8_t* a = alpha->getLine(0, int(y));
            const bool inside = a && alpha->readLine(a, c0, int(y), c1 - c0);
            for (int x = c0; x < c1; ++x)
                alphaRow[size_t(x - c0)] = inside && x < alpha->width ? a[x] : 0;
        }
        // The conversion has to run before the alpha is merged, because until then the top byte
        // still holds channel 0 of the CMYK data.
        convert(line + c0, c1 - c0);
        for (int x = c0; x < c1; ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | uint32_t(alphaRow[size_t(x - c0)]) << 24;
        (void)image.writeLine(line, c0, int(y), c1 - c0);
    }
}

} // namespace

void psdCmykTilesToRgb(CImageTile32& image, const CImageTile8* alpha, const TRect& rect)
{
    convertCmykRows(image, alpha, rect, [](uint32_t* px, int n) {
        for (int i = 0; i < n; ++i)
            px[i] = cmykPixelToRgb(px[i]);
    });
}

void psdCmykTilesToRgbManaged(CImageTile32& image, const CImageTile8* alpha, const TRect& rect,
                              void* transform)
{
    // Without a transform the plain arithmetic conversion is used, so callers need not test for
    // one.
    if (!transform) {
        psdCmykTilesToRgb(image, alpha, rect);
        return;
    }
    // Kept outside the lambda so that the rows share one allocation.
    std::vector<uint8_t> cmyk, rgb;
    convertCmykRows(image, alpha, rect, [&](uint32_t* px, int n) {
        cmyk.resize(size_t(n) * 4);
        rgb.resize(size_t(n) * 3);
        // The stored bytes are 255 - ink; the transform takes ink amounts.
        for (int i = 0; i < n; ++i) {
            const uint32_t p = px[i];
            // The transform has to take four bytes per pixel in the channel order 0, 1, 2, 3 and
            // return three, red first. The shifts 24, 8, 0 and 16 match those of
            // psdPlaceCmykPlane. A stored 255 becomes 0, no ink.
            cmyk[4 * size_t(i)] = uint8_t(255 - (p >> 24));
            cmyk[4 * size_t(i) + 1] = uint8_t(255 - ((p >> 8) & 0xFF));
            cmyk[4 * size_t(i) + 2] = uint8_t(255 - (p & 0xFF));
            cmyk[4 * size_t(i) + 3] = uint8_t(255 - ((p >> 16) & 0xFF));
        }
        // The last argument counts pixels, not bytes.
        cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), cmyk.data(), rgb.data(),
                       cmsUInt32Number(n));
        for (int i = 0; i < n; ++i)
            px[i] = uint32_t(rgb[3 * size_t(i)]) << 16 | uint32_t(rgb[3 * size_t(i) + 1]) << 8
                    | rgb[3 * size_t(i) + 2];
    });
}

void psdCmykPlanesToRgb(CImageTile32& image, const TRect& rect)
{
    // No transparency image: every pixel comes out opaque.
    psdCmykTilesToRgb(image, nullptr, rect);
}

void psdCmykPlanesToRgbManaged(CImageTile32& image, const TRect& rect, void* transform)
{
    // A null alpha image makes every converted pixel opaque, as in the unmanaged version.
    psdCmykTilesToRgbManaged(image, nullptr, rect, transform);
}

// ---- Writing

int64_t psdWriteChannelRows(CPsdOutput& out, bool compress, int width, int height,
                            const TPsdChannelSource& source)
{
    // A single channel is the one-plane case, so the size table and the row format stay the same
    // as for merged planes.
    return psdWritePlanes(out, compress, width, height, 1,
                          [&source](int, int row, uint8_t* bytes) { return source(row, bytes); });
}

int64_t psdWritePlanes(CPsdOutput& out, bool compress, int width, int height, int channels,
                       const TPsdPlaneSource& source)
{
    // An empty area writes nothing at all, not even a size table.
    if (width <= 0 || height <= 0 || channels <= 0)
        return 0;
    std::vector<uint8_t> row(static_cast<size_t>(width));
    // The rows go out channel by channel, all rows of the first before any of the second. The
    // constant flag is of no use for raw data, so a source must fill the bytes even when it
    // returns true; the shared row buffer would otherwise repeat the previous row.
    if (!compress) {
        for (int c = 0; c < channels; ++c)
            for (int r = 0; r < height; ++r) {
                (void)source(c, r, row.data());
                out.write(row.data(), row.size());
            }
        return int64_t(width) * height * channels;
    }
    // The table goes first; its entries are known once the rows are packed,
    // so a placeholder is patched at the end.
    const size_t rows = size_t(height) * size_t(channels);
    // Two bytes per row of every channel: 10 rows of 3 channels reserve 60 bytes. The output has
    // to support seeking back to this position.
    const int64_t tablePos = out.position();
    out.writeZeros(rows * 2);
    std::vector<uint8_t> counts;
    counts.reserve(rows * 2);
    std::vector<uint8_t> packed(psdPackBitsBound(width));
    int64_t total = 0;
    for (int c = 0; c < channels; ++c)
        for (int r = 0; r < height; ++r) {
            const bool constant = source(c, r, row.data());
            const size_t n = packRow(row.data(), width, constant, packed.data());
            out.write(packed.data(), n);
            // The high byte comes first: a packed size of 300 is stored as 1 and 44.
            counts.push_back(uint8_t(n >> 8));
            counts.push_back(uint8_t(n));
            total += int64_t(n);
        }
    const int64_t end = out.position();
    out.seek(tablePos);
    out.write(counts.data(), counts.size());
    // Returns to the end of the rows, so that whatever the caller writes next does not overwrite
    // them.
    out.seek(end);
    // The result includes the table, so it is the number of bytes by which the output has grown.
    return int64_t(rows) * 2 + total;
}

namespace {

// One row of a grid's channel: zeros, then the grid's columns under the row
// through copy(line, c0, c1, bytes). True when the row stayed all zeros (off
// the grid or unreadable), as the row writers count a constant row.
template <class Grid, class Copy>
bool readGridChannelRow(Grid& image, int x, int iy, int width, uint8_t* bytes, Copy copy)
{
    std::memset(bytes, 0, size_t(width));
    int c0 = 0, c1 = 0;
    if (iy < 0 || iy >= image.height || !columns(image.width, x, width, c0, c1))
        return true;
    auto* line = image.getLine(0, iy);
    if (!line || !image.readLine(line, c0, iy, c1 - c0))
        return true;
    // The target is offset by the clipped margin: with x = -2 the first image column lands in
    // bytes[2], and the bytes before it keep their zeros. The result is false even if the copied
    // bytes happen to be equal; such a row simply goes through the normal packer.
    copy(line, c0, c1, bytes + (c0 - x));
    return false;
}

} // namespace

int64_t psdWriteChannel32(CPsdOutput& out, const CImageTile32& image, int channel, bool compress,
                          int x, int y, int width, int height)
{
    // The rectangle may reach beyond the image; the part outside is written as zeros in every
    // channel, alpha included.
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        return readGridChannelRow(image, x, y + r, width, bytes,
                                  [channel](const uint32_t* line, int c0, int c1, uint8_t* to) {
                                      for (int ix = c0; ix < c1; ++ix)
                                          *to++ = channelByte(line[ix], channel);
                                  });
    });
}

int64_t psdWriteChannel8(CPsdOutput& out, const CImageTile8& image, uint32_t colour, int channel,
                         bool compress, int x, int y, int width, int height)
{
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        // The grid holds only coverage. The colour channels are the same everywhere, so each of
        // their rows is one run, also outside the grid; only channel 3 reads the tiles.
        if (channel != 3) {
            std::memset(bytes, channelByte(colour, channel), size_t(width));
            return true;
        }
        return readGridChannelRow(image, x, y + r, width, bytes,
                                  [](const uint8_t* line, int c0, int c1, uint8_t* to) {
                                      std::memcpy(to, line + c0, size_t(c1 - c0));
                                  });
    });
}

int64_t psdWriteChannel1(CPsdOutput& out, const CImageTile1& image, uint32_t colour, int channel,
                         bool compress, int x, int y, int width, int height)
{
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        if (channel != 3) {
            std::memset(bytes, channelByte(colour, channel), size_t(width));
            return true;
        }
        return readGridChannelRow(image, x, y + r, width, bytes,
                                  [](const uint8_t* line, int c0, int c1, uint8_t* to) {
                                      // Bits count from the lowest one up: column 10 is bit 2 of
                                      // byte 1. The line is addressed by absolute column, so a c0
                                      // that is no multiple of 8 needs no shifting.
                                      for (int ix = c0; ix < c1; ++ix)
                                          *to++ = (line[ix >> 3] >> (ix & 7)) & 1 ? 255 : 0;
                                  });
    });
}

int64_t psdWriteMaskChannel(CPsdOutput& out, const CImageTile16& mask, bool compress, int x, int y,
                            int width, int height)
{
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        return psdMaskRow(mask, x, y + r, width, bytes, 0);
    });
}

// The inverse of psdPlaceMaskPlane. Whatever lies outside the mask or cannot be read becomes 255,
// the byte for a mask value of 0, and true is returned only when the whole row is 255. slot
// selects the line buffer that the row is read through.
bool psdMaskRow(const CImageTile16& mask, int x, int y, int width, uint8_t* bytes, int slot)
{
    if (width <= 0)
        return true;
    std::memset(bytes, 255, size_t(width));
    int c0 = 0, c1 = 0;
    if (y < 0 || y >= mask.height || !columns(mask.width, x, width, c0, c1))
        return true;
    uint16_t* line = mask.getLine(slot, y);
    if (!line || !mask.readLine(line, c0, y, c1 - c0))
        return true;
    for (int ix = c0; ix < c1; ++ix)
        bytes[ix - x] = uint8_t(255 - (line[ix] >> 8));
    return false;
}

// ---- Packing in memory

CPsdPackedRows::~CPsdPackedRows()
{
    release();
}

CPsdPackedRows::CPsdPackedRows(CPsdPackedRows&& other) noexcept
{
    *this = std::move(other);
}

// The pointers and sizes are taken out of the other object, so its destructor frees nothing and it
// is left empty. The buffers held here are released first, and the self test keeps that from
// destroying the data being moved.
CPsdPackedRows& CPsdPackedRows::operator=(CPsdPackedRows&& other) noexcept
{
    if (this != &other) {
        release();
        m_compress = other.m_compress;
        m_failed = other.m_failed;
        m_rows = std::exchange(other.m_rows, 0);
        m_table = std::exchange(other.m_table, nullptr);
        m_tableSize = std::exchange(other.m_tableSize, 0);
        m_tableCapacity = std::exchange(other.m_tableCapacity, 0);
        m_data = std::exchange(other.m_data, nullptr);
        m_dataSize = std::exchange(other.m_dataSize, 0);
        m_dataCapacity = std::exchange(other.m_dataCapacity, 0);
    }
    return *this;
}

void CPsdPackedRows::release()
{
    std::free(m_table);
    std::free(m_data);
    m_table = m_data = nullptr;
    m_tableSize = m_tableCapacity = m_dataSize = m_dataCapacity = 0;
    m_rows = 0;
}

// Ensures room for more bytes behind size. Callers keep size <= capacity, so the subtraction
// cannot wrap. A failed allocation is remembered in m_failed, and all later calls fail until
// reset, so no row can be added after a lost one.
bool CPsdPackedRows::reserve(uint8_t*& buffer, size_t& capacity, size_t size, size_t more)
{
    if (m_failed)
        return false;
    if (more <= capacity - size)
        return true;
    // Doubling keeps the number of reallocations low. With capacity 4096, size 4000 and more
    // 10000, the doubled 8192 leaves too little, and exactly 14000 is requested.
    size_t wanted = capacity < 4096 ? 4096 : capacity * 2;
    if (wanted - size < more)
        wanted = size + more;
    // The result goes to a local first: on failure the old block is still valid and remains owned
    // by the member.
    void* grown = std::realloc(buffer, wanted);
    if (!grown) {
        m_failed = true;
        return false;
    }
    buffer = static_cast<uint8_t*>(grown);
    capacity = wanted;
    return true;
}

void CPsdPackedRows::reset(bool compress, int rowsHint, int width)
{
    // The buffers themselves are kept, so an object can be reused for another channel without
    // allocating again. The hint only reserves ahead; more rows than announced still fit.
    m_compress = compress;
    m_failed = false;
    m_rows = 0;
    m_tableSize = m_dataSize = 0;
    if (rowsHint <= 0 || width <= 0)
        return;
    // Packed paintings come to about the raw size; raw rows are exact.
    const size_t rows = size_t(rowsHint), rowBytes = size_t(width);
    if (compress)
        (void)reserve(m_table, m_tableCapacity, 0, rows * 2);
    (void)reserve(m_data, m_dataCapacity, 0, rows * rowBytes);
}

void CPsdPackedRows::addCount(size_t count)
{
    // Does not check for room: the two bytes must have been reserved beforehand.
    m_table[m_tableSize++] = uint8_t(count >> 8);
    m_table[m_tableSize++] = uint8_t(count);
    ++m_rows;
}

void CPsdPackedRows::addRow(const uint8_t* bytes, int width, bool constant)
{
    if (width <= 0)
        return;
    if (!m_compress) {
        if (!reserve(m_data, m_dataCapacity, m_dataSize, size_t(width)))
            return;
        std::memcpy(m_data + m_dataSize, bytes, size_t(width));
        m_dataSize += size_t(width);
        ++m_rows;
        return;
    }
    // Both reservations come before the first write, so a failure leaves the table and the data
    // describing the same rows. The packer writes directly into the buffer and therefore needs its
    // worst case, not the size it ends up with.
    if (!reserve(m_table, m_tableCapacity, m_tableSize, 2)
        || !reserve(m_data, m_dataCapacity, m_dataSize, psdPackBitsBound(width)))
        return;
    const size_t n = packRow(bytes, width, constant, m_data + m_dataSize);
    m_dataSize += n;
    addCount(n);
}

// Gives the same result as addRow with a constant row, without needing a buffer filled with the
// value.
void CPsdPackedRows::addRun(int width, uint8_t value)
{
    if (width <= 0)
        return;
    if (!m_compress) {
        if (!reserve(m_data, m_dataCapacity, m_dataSize, size_t(width)))
            return;
        std::memset(m_data + m_dataSize, value, size_t(width));
        m_dataSize += size_t(width);
        ++m_rows;
        return;
    }
    if (!reserve(m_table, m_tableCapacity, m_tableSize, 2)
        || !reserve(m_data, m_dataCapacity, m_dataSize, psdPackBitsBound(width)))
        return;
    const size_t n = psdPackRunTo(width, value, m_data + m_dataSize);
    m_dataSize += n;
    addCount(n);
}

int64_t psdWritePackedRows(CPsdOutput& out, const CPsdPackedRows* const* parts, size_t count)
{
    // All tables have to precede all data, so the parts are walked twice. With consecutive rows in
    // consecutive parts the output has the layout of psdWritePlanes. Uncompressed parts have no
    // table and add only data; null parts are skipped.
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i)
        if (parts[i] && parts[i]->tableSize()) {
            out.write(parts[i]->table(), parts[i]->tableSize());
            total += int64_t(parts[i]->tableSize());
        }
    for (size_t i = 0; i < count; ++i)
        if (parts[i] && parts[i]->dataSize()) {
            out.write(parts[i]->data(), parts[i]->dataSize());
            total += int64_t(parts[i]->dataSize());
        }
    return total;
}

void psdSplitPixels32(const uint32_t* pixels, int width, uint8_t* const planes[4])
{
    uint8_t* r = planes[0];
    uint8_t* g = planes[1];
    uint8_t* b = planes[2];
    uint8_t* a = planes[3];
    int x = 0;
#ifdef __SSE2__
    const __m128i low = _mm_set1_epi32(0xFF);
    // Handles 16 pixels per round, one full register of output for each plane; the scalar loop
    // below finishes the last 0 to 15 pixels.
    for (; x + 16 <= width; x += 16) {
        __m128i p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4 * k));
        // Each channel's byte moved to the bottom of its 32-bit lane, then
        // packed down to bytes (the values fit, so saturation never bites).
        auto store = [&](uint8_t* dst, int shift) {
            __m128i v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_and_si128(_mm_srli_epi32(p[k], shift), low);
            const __m128i lo = _mm_packs_epi32(v[0], v[1]);
            const __m128i hi = _mm_packs_epi32(v[2], v[3]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_packus_epi16(lo, hi));
        };
        store(r, 16);
        store(g, 8);
        store(b, 0);
        store(a, 24);
    }
#endif
    for (; x < width; ++x) {
        const uint32_t p = pixels[x];
        r[x] = uint8_t(p >> 16);
        g[x] = uint8_t(p >> 8);
        b[x] = uint8_t(p);
        a[x] = uint8_t(p >> 24);
    }
}

// Splits a row into planes in the order red, green, blue, alpha, each with room for width bytes.
// True means that every plane is constant over the whole row, so the caller may store runs.
bool psdSplitRow32(const CImageTile32& image, int x, int y, int width, uint8_t* const planes[4])
{
    if (width <= 0)
        return true;
    auto fill = [planes](int from, int to, uint32_t v) {
        if (from >= to)
            return;
        const size_t n = size_t(to - from);
        std::memset(planes[0] + from, uint8_t(v >> 16), n);
        std::memset(planes[1] + from, uint8_t(v >> 8), n);
        std::memset(planes[2] + from, uint8_t(v), n);
        std::memset(planes[3] + from, uint8_t(v >> 24), n);
    };
    int c0 = 0, c1 = 0;
    if (y < 0 || y >= image.height || !columns(image.width, x, width, c0, c1)) {
        fill(0, width, 0);
        return true;
    }
    // Outside the image on either side.
    const bool margins = c0 > x || int64_t(c1) < int64_t(x) + width;
    fill(0, c0 - x, 0);
    fill(c1 - x, width, 0);
    const int tileRow = y >> CImageTile32::kTileShift;
    const int ty = y & CImageTile32::kTileMask;
    bool uniform = true, first = true;
    uint32_t value = 0;
    for (int tc = c0 >> CImageTile32::kTileShift; tc <= (c1 - 1) >> CImageTile32::kTileShift; ++tc) {
        const int sx = std::max(c0, tc * CImageTile32::kTileSize);
        const int ex = std::min(c1, (tc + 1) * CImageTile32::kTileSize);
        uint8_t* const at[4] = {planes[0] + (sx - x), planes[1] + (sx - x), planes[2] + (sx - x),
                                planes[3] + (sx - x)};
        if (const CImage32* t = image.tile(tc, tileRow)) {
            const uint32_t* line = t->getLine(0, ty);
            if (line) {
                // A stored tile ends the claim of a uniform row without its pixels being compared,
                // which costs at most a missed run.
                psdSplitPixels32(line + (sx - tc * CImageTile32::kTileSize), ex - sx, at);
                uniform = false;
                continue;
            }
        }
        // Reached also when a tile exists but gives no line; the fill value then stands in for its
        // pixels.
        const uint32_t v = image.fillValue(tc, tileRow);
        fill(sx - x, ex - x, v);
        // The first filled segment sets the value, and later ones only have to match it.
        if (first)
            value = v;
        else if (v != value)
            uniform = false;
        first = false;
    }
    // The margins are zeros, so next to a non-zero fill the row is not constant: a fill of
    // 0xFFFFFFFF gives true when the image covers the whole row and false when one column lies
    // outside.
    return uniform && (!margins || value == 0);
}

} // namespace vemo
