#include "formats/psd/psd_channel_codec.h"

#include "formats/psd/psd_packbits.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vemo {

namespace {

// The part [x0, x1) of a row that falls inside an image of the width, in
// the row's own byte offsets; false when nothing does.
bool clipRow(const TPsdPlaneRow& row, int imageWidth, int& first, int& x0, int& x1)
{
    const int64_t lo = std::max<int64_t>(row.x, 0);
    const int64_t hi = std::min<int64_t>(row.x + row.width, imageWidth);
    if (!row.bytes || lo >= hi)
        return false;
    x0 = int(lo);
    x1 = int(hi);
    first = int(lo - row.x);
    return true;
}

// Loads image row y over [x0, x1), lets f change each pixel with its byte,
// stores the row back.
template <class Image, class F>
void changeRow(Image& image, const TPsdPlaneRow& row, F f)
{
    if (row.y < 0 || row.y >= image.height)
        return;
    int first = 0, x0 = 0, x1 = 0;
    if (!clipRow(row, image.width, first, x0, x1))
        return;
    const int y = int(row.y);
    auto* line = image.getLine(0, y);
    if (!line || !image.readLine(line, x0, y, x1 - x0))
        return;
    const uint8_t* src = row.bytes + first;
    for (int x = x0; x < x1; ++x)
        f(line[x], src[x - x0]);
    (void)image.writeLine(line, x0, y, x1 - x0);
}

void placeByte(CImageTile32& image, const TPsdPlaneRow& row, int shift)
{
    const uint32_t keep = ~(0xFFu << shift);
    changeRow(image, row, [shift, keep](uint32_t& p, uint8_t v) { p = (p & keep) | uint32_t(v) << shift; });
}

// Byte position of an RGB channel id, or -1.
int rgbShift(int channelId)
{
    switch (channelId) {
    case 0: return 16;
    case 1: return 8;
    case 2: return 0;
    case -1: return 24;
    default: return -1;
    }
}

uint8_t channelByte(uint32_t pixel, int channel)
{
    static const int kShift[4] = {16, 8, 0, 24};
    return uint8_t(pixel >> kShift[channel & 3]);
}

// The clipped columns [c0, c1) of the image inside [x, x + width).
bool columns(int imageWidth, int x, int width, int& c0, int& c1)
{
    c0 = std::max(x, 0);
    c1 = int(std::min<int64_t>(int64_t(x) + width, imageWidth));
    return c0 < c1;
}

// One row packed (a run when the source says it is constant) onto out;
// returns the packed byte count.
size_t packRow(const uint8_t* bytes, int width, bool constant, std::vector<uint8_t>& packed)
{
    packed.clear();
    if (constant)
        psdPackRun(width, width > 0 ? bytes[0] : 0, packed);
    else
        psdPackBits(bytes, width, packed);
    return packed.size();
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
    if (channelId == 0)
        changeRow(image, row, [](uint32_t& p, uint8_t v) {
            p = (p & 0xFF000000u) | uint32_t(v) * 0x010101u;
        });
    else if (channelId == -1)
        placeByte(image, row, 24);
}

void psdPlaceGrayPlane(CImageTile32& image, const TPsdPlaneRow& row)
{
    changeRow(image, row, [](uint32_t& p, uint8_t v) { p = 0xFF000000u | uint32_t(v) * 0x010101u; });
}

void psdPlaceIndexedPlane(CImageTile32& image, const TPsdPlaneRow& row, int channelId,
                          const uint8_t* palette)
{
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
    static const int kShift[4] = {24, 8, 0, 16};
    if (channelId >= 0 && channelId <= 3)
        placeByte(image, row, kShift[channelId]);
    else if (channelId == -1 && alpha)
        changeRow(*alpha, row, [](uint8_t& p, uint8_t v) { p = v; });
}

void psdPlaceMaskPlane(CImageTile16& mask, const TPsdPlaneRow& row)
{
    changeRow(mask, row, [](uint16_t& p, uint8_t v) { p = uint16_t((255 - v) * 257); });
}

void psdMakeOpaque(CImageTile32& image, const TRect& rect)
{
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, image.height);
    int c0 = 0, c1 = 0;
    if (!columns(image.width, rect.x, rect.width, c0, c1))
        return;
    for (int64_t y = y0; y < y1; ++y) {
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
    const long double k = 1.0L - (255.0L - ((stored >> 16) & 0xFF)) / 255.0L;
    auto channel = [k](unsigned inverted) {
        const long double v = k * (1.0L - (255.0L - inverted) / 255.0L) * 255.0L;
        return uint32_t(v);
    };
    return channel(stored >> 24) << 16 | channel((stored >> 8) & 0xFF) << 8 | channel(stored & 0xFF);
}

namespace {

template <class ConvertRow>
void convertCmykRows(CImageTile32& image, const CImageTile8* alpha, const TRect& rect,
                     ConvertRow convert)
{
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, image.height);
    int c0 = 0, c1 = 0;
    if (!columns(image.width, rect.x, rect.width, c0, c1))
        return;
    std::vector<uint8_t> alphaRow(size_t(c1 - c0), 255);
    for (int64_t y = y0; y < y1; ++y) {
        uint32_t* line = image.getLine(0, int(y));
        if (!line || !image.readLine(line, c0, int(y), c1 - c0))
            continue;
        if (alpha) {
            uint8_t* a = alpha->getLine(0, int(y));
            const bool inside = a && alpha->readLine(a, c0, int(y), c1 - c0);
            for (int x = c0; x < c1; ++x)
                alphaRow[size_t(x - c0)] = inside && x < alpha->width ? a[x] : 0;
        }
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
    if (!transform) {
        psdCmykTilesToRgb(image, alpha, rect);
        return;
    }
    std::vector<uint8_t> cmyk, rgb;
    convertCmykRows(image, alpha, rect, [&](uint32_t* px, int n) {
        cmyk.resize(size_t(n) * 4);
        rgb.resize(size_t(n) * 3);
        // The stored bytes are 255 - ink; the transform takes ink amounts.
        for (int i = 0; i < n; ++i) {
            const uint32_t p = px[i];
            cmyk[4 * size_t(i)] = uint8_t(255 - (p >> 24));
            cmyk[4 * size_t(i) + 1] = uint8_t(255 - ((p >> 8) & 0xFF));
            cmyk[4 * size_t(i) + 2] = uint8_t(255 - (p & 0xFF));
            cmyk[4 * size_t(i) + 3] = uint8_t(255 - ((p >> 16) & 0xFF));
        }
        cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), cmyk.data(), rgb.data(),
                       cmsUInt32Number(n));
        for (int i = 0; i < n; ++i)
            px[i] = uint32_t(rgb[3 * size_t(i)]) << 16 | uint32_t(rgb[3 * size_t(i) + 1]) << 8
                    | rgb[3 * size_t(i) + 2];
    });
}

// ---- Writing

int64_t psdWriteChannelRows(CPsdOutput& out, bool compress, int width, int height,
                            const TPsdChannelSource& source)
{
    return psdWritePlanes(out, compress, width, height, 1,
                          [&source](int, int row, uint8_t* bytes) { return source(row, bytes); });
}

int64_t psdWritePlanes(CPsdOutput& out, bool compress, int width, int height, int channels,
                       const TPsdPlaneSource& source)
{
    if (width <= 0 || height <= 0 || channels <= 0)
        return 0;
    std::vector<uint8_t> row(static_cast<size_t>(width));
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
    const int64_t tablePos = out.position();
    out.writeZeros(rows * 2);
    std::vector<uint8_t> counts;
    counts.reserve(rows * 2);
    std::vector<uint8_t> packed;
    int64_t total = 0;
    for (int c = 0; c < channels; ++c)
        for (int r = 0; r < height; ++r) {
            const bool constant = source(c, r, row.data());
            const size_t n = packRow(row.data(), width, constant, packed);
            out.write(packed.data(), n);
            counts.push_back(uint8_t(n >> 8));
            counts.push_back(uint8_t(n));
            total += int64_t(n);
        }
    const int64_t end = out.position();
    out.seek(tablePos);
    out.write(counts.data(), counts.size());
    out.seek(end);
    return int64_t(rows) * 2 + total;
}

int64_t psdWriteChannel32(CPsdOutput& out, const CImageTile32& image, int channel, bool compress,
                          int x, int y, int width, int height)
{
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        std::memset(bytes, 0, size_t(width));
        const int iy = y + r;
        int c0 = 0, c1 = 0;
        if (iy < 0 || iy >= image.height || !columns(image.width, x, width, c0, c1))
            return true;
        uint32_t* line = image.getLine(0, iy);
        if (!line || !image.readLine(line, c0, iy, c1 - c0))
            return true;
        for (int ix = c0; ix < c1; ++ix)
            bytes[ix - x] = channelByte(line[ix], channel);
        return false;
    });
}

int64_t psdWriteChannel8(CPsdOutput& out, const CImageTile8& image, uint32_t colour, int channel,
                         bool compress, int x, int y, int width, int height)
{
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        if (channel != 3) {
            std::memset(bytes, channelByte(colour, channel), size_t(width));
            return true;
        }
        std::memset(bytes, 0, size_t(width));
        const int iy = y + r;
        int c0 = 0, c1 = 0;
        if (iy < 0 || iy >= image.height || !columns(image.width, x, width, c0, c1))
            return true;
        uint8_t* line = image.getLine(0, iy);
        if (!line || !image.readLine(line, c0, iy, c1 - c0))
            return true;
        std::memcpy(bytes + (c0 - x), line + c0, size_t(c1 - c0));
        return false;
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
        std::memset(bytes, 0, size_t(width));
        const int iy = y + r;
        int c0 = 0, c1 = 0;
        if (iy < 0 || iy >= image.height || !columns(image.width, x, width, c0, c1))
            return true;
        uint8_t* line = image.getLine(0, iy);
        if (!line || !image.readLine(line, c0, iy, c1 - c0))
            return true;
        for (int ix = c0; ix < c1; ++ix)
            bytes[ix - x] = (line[ix >> 3] >> (ix & 7)) & 1 ? 255 : 0;
        return false;
    });
}

int64_t psdWriteMaskChannel(CPsdOutput& out, const CImageTile16& mask, bool compress, int x, int y,
                            int width, int height)
{
    return psdWriteChannelRows(out, compress, width, height, [&](int r, uint8_t* bytes) {
        std::memset(bytes, 255, size_t(width));
        const int iy = y + r;
        int c0 = 0, c1 = 0;
        if (iy < 0 || iy >= mask.height || !columns(mask.width, x, width, c0, c1))
            return true;
        uint16_t* line = mask.getLine(0, iy);
        if (!line || !mask.readLine(line, c0, iy, c1 - c0))
            return true;
        for (int ix = c0; ix < c1; ++ix)
            bytes[ix - x] = uint8_t(255 - (line[ix] >> 8));
        return false;
    });
}

} // namespace vemo
