/*
 * Reads the merged picture of a one-channel PSD, 8-bit grey or 1-bit bitmap, as a mask. The header
 * is checked first, the three sections before the picture are skipped, and the rows then pass
 * through one sink into a local image. That image is copied to the caller's output of the matching
 * kind at the end, so an earlier failure leaves both outputs alone.
 */
#include "formats/psd/psd_merged_mask.h"

#include "formats/psd/psd_input.h"
#include "formats/psd/psd_layout.h"
#include "formats/psd/psd_packbits.h"
#include "image/image1.h"
#include "image/image8.h"

#include <cstring>
#include <vector>

namespace vemo {

namespace {

bool skipPsdSection(CPsdInput& in)
{
    uint32_t length = 0;
    return in.readU32(length) && int64_t(length) <= in.remaining() && in.skip(length);
}

} // namespace

bool readPsdMergedMask(const std::wstring& path, CImage8* grey, CImage1* bits)
{
    CPsdInput in;
    uint8_t b[kPsdHeaderBytes];
    if (!in.openFile(path) || !in.read(b, sizeof(b)) || std::memcmp(b, "8BPS", 4) != 0
        || psdLoad16(b + 4) != 1)
        return false;
    const int channels = psdLoad16(b + 12);
    const uint32_t height = psdLoad32(b + 14), width = psdLoad32(b + 18);
    const int depth = psdLoad16(b + 22), mode = psdLoad16(b + 24);
    const bool bitmap = mode == kPsdModeBitmap;
    if (channels != 1 || (mode != kPsdModeGrayscale && !bitmap) || depth != (bitmap ? 1 : 8)
        || width < 1 || height < 1 || width > uint32_t(kPsdMaxSide)
        || height > uint32_t(kPsdMaxSide))
        return false;
    uint16_t compression = 0;
    if (!skipPsdSection(in) || !skipPsdSection(in) || !skipPsdSection(in)
        || !in.readU16(compression) || compression > 1)
        return false;
    const int w = int(width), h = int(height);
    // Bitmap rows are packed to whole bytes: 10 pixels take 2.
    const int rowBytes = bitmap ? (w + 7) / 8 : w;
    CImage8 readGrey;
    CImage1 readBits;
    if (bitmap ? !(readBits.resize(w, h) && readBits.width == w && readBits.height == h)
               : !(readGrey.resize(w, h) && readGrey.width == w && readGrey.height == h))
        return false;
    // The decoders' results are ignored below, so rows that a cut file does not deliver keep this
    // 0, the value white has in a grey file.
    if (bitmap)
        readBits.fill(0);
    else
        readGrey.fill(0);
    const TPsdRowSink sink = [&](int y, const uint8_t* bytes) {
        if (bitmap) {
            // The file keeps the leftmost pixel in the top bit.
            for (int x = 0; x < w; ++x)
                readBits.setPixel(x, y, (bytes[x / 8] >> (7 - x % 8)) & 1);
        } else {
            // Grey is inverted: black in the file becomes 255 in the mask.
            for (int x = 0; x < w; ++x)
                readGrey.setPixel(x, y, 255 - bytes[x]);
        }
    };
    if (compression == 1) {
        std::vector<uint16_t> table;
        // The byte counts of all rows stand before the packed data, so they must be read first.
        if (psdReadByteCounts(in, table, h))
            (void)psdDecodeRows(in, rowBytes, h, table, 0, sink);
    } else {
        (void)psdReadRawRows(in, rowBytes, h, sink);
    }
    if (bitmap && bits)
        return bits->copyFrom(readBits);
    if (!bitmap && grey)
        return grey->copyFrom(readGrey);
    return true;
}

} // namespace vemo
