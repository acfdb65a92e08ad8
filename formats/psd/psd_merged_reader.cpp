/*
 * Turns the flattened picture or the thumbnail resource of a PSD into 32-bit pixels (alpha in the
 * top byte, then red, green, blue), and answers small questions about a file's kind and length.
 * The public functions open a CPsdInput and hand it to helpers that consume it strictly forwards:
 * header, colour mode data, image resources, layer section, compression word, planes. That order
 * is binding, since a section is found only by passing the one before it. Picture rows travel from
 * the row decoders through a per-plane sink into placeRow, which merges one channel at a time into
 * the pixels.
 */
#include "formats/psd/psd_merged_reader.h"

#include "formats/psd/psd_input.h"
#include "formats/psd/psd_layout.h"
#include "formats/psd/psd_packbits.h"
#include "formats/psd/psd_zip.h"
#include "image/image32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vemo {

namespace {

// The depth is checked in readHeader but not kept. probeHeader fills only channels and mode, so
// width and height stay 0 after it.
struct TMergedHeader {
    int channels = 0;
    int width = 0;
    int height = 0;
    int mode = 0;
};

// Leaves the input just past the header, at the length of the colour mode data. The sides are
// compared as unsigned values before the casts, so a stored 0xFFFFFFFF is refused instead of
// turning into -1. Fields of h may already be set when the result is false.
bool readHeader(CPsdInput& in, TMergedHeader& h)
{
    uint8_t b[kPsdHeaderBytes];
    if (!in.read(b, sizeof(b)) || std::memcmp(b, "8BPS", 4) != 0 || psdLoad16(b + 4) != 1)
        return false;
    h.channels = psdLoad16(b + 12);
    const uint32_t height = psdLoad32(b + 14), width = psdLoad32(b + 18);
    const int depth = psdLoad16(b + 22);
    h.mode = psdLoad16(b + 24);
    if (h.channels < 1 || h.channels > kPsdMaxChannels || width < 1 || height < 1
        || width > uint32_t(kPsdMaxSide) || height > uint32_t(kPsdMaxSide))
        return false;
    h.width = int(width);
    h.height = int(height);
    return depth == (h.mode == kPsdModeBitmap ? 1 : 8);
}

// A section that starts with its 32-bit length, skipped whole.
bool skipSection(CPsdInput& in)
{
    // The length is compared with what remains before skipping, so a false result from that test
    // leaves the input just after the length field.
    uint32_t length = 0;
    return in.readU32(length) && int64_t(length) <= in.remaining() && in.skip(length);
}

// Chosen from the header's mode in readMerged; it settles how many bytes a row takes, how many
// planes are decoded and how placeRow merges them.
enum TPlaneKind { kBitmapPlanes, kGreyPlanes, kIndexedPlanes, kRgbPlanes };

// Channel p's row into the image.
void placeRow(CImage32& image, TPlaneKind kind, int p, int y, const uint8_t* bytes, const uint8_t* palette)
{
    // The image must already be filled with opaque white: a channel changes only its own bits, so
    // whatever never arrives keeps the value of the fill.
    uint32_t* row = image.pixelPtr(0, y);
    const int w = image.width;
    switch (kind) {
    // The highest bit is the leftmost pixel: x = 10 tests byte 1 with 0x80 >> 2 = 0x20. Set bits
    // become opaque black, clear ones keep the white of the fill.
    case kBitmapPlanes:
        if (p == 0)
            for (int x = 0; x < w; ++x)
                if (bytes[x / 8] & (0x80 >> (x % 8)))
                    row[x] = 0xFF000000u;
        break;
    case kGreyPlanes:
        for (int x = 0; x < w; ++x) {
            // Multiplying by 0x010101 copies the grey into all three colour bytes: 0x40 gives
            // 0x404040. The alpha byte is masked out and kept, as channel 1 may supply it.
            if (p == 0)
                row[x] = (row[x] & 0xFF000000u) | uint32_t(bytes[x]) * 0x010101u;
            else if (p == 1)
                row[x] = (row[x] & 0x00FFFFFFu) | uint32_t(bytes[x]) << 24;
        }
        break;
    // The palette is planar: 256 reds, then 256 greens, then 256 blues. An index is one byte, so
    // 512 + 255 = 767 is the last entry it can reach.
    case kIndexedPlanes:
        if (p == 0)
            for (int x = 0; x < w; ++x)
                row[x] = 0xFF000000u | uint32_t(palette[bytes[x]]) << 16 | uint32_t(palette[256 + bytes[x]]) << 8
                         | palette[512 + bytes[x]];
        break;
    case kRgbPlanes:
        if (p <= 3) {
            // Channels 0, 1 and 2 shift by 16, 8 and 0 (red, green, blue), and channel 3 by 24
            // into alpha. Without a fourth channel alpha stays 0xFF from the fill.
            const int shift = p == 3 ? 24 : 16 - 8 * p;
            const uint32_t keep = ~(0xFFu << shift);
            for (int x = 0; x < w; ++x)
                row[x] = (row[x] & keep) | uint32_t(bytes[x]) << shift;
        }
        break;
    }
}

bool readMerged(CPsdInput& in, CImage32& image)
{
    TMergedHeader h;
    if (!readHeader(in, h) || h.mode > kPsdModeRgb)
        return false;
    uint8_t palette[768] = {};
    uint32_t colourData = 0;
    if (!in.readU32(colourData) || int64_t(colourData) > in.remaining())
        return false;
    // An indexed file must hold the whole 768-byte table; anything stored after it in the section
    // is skipped so that the next length is read from the right place.
    if (h.mode == kPsdModeIndexed) {
        if (colourData < sizeof(palette) || !in.read(palette, sizeof(palette))
            || !in.skip(colourData - sizeof(palette)))
            return false;
    } else if (!in.skip(colourData)) {
        return false;
    }
    uint16_t compression = 0;
    // The two sections passed over are the image resources and the layer section; the compression
    // word follows them directly.
    if (!skipSection(in) || !skipSection(in) || !in.readU16(compression) || compression > 3)
        return false;

    TPlaneKind kind = kRgbPlanes;
    if (h.mode == kPsdModeBitmap)
        kind = kBitmapPlanes;
    else if (h.mode == kPsdModeGrayscale)
        kind = kGreyPlanes;
    else if (h.mode == kPsdModeIndexed)
        kind = kIndexedPlanes;
    // Bitmap rows are padded to whole bytes: a width of 10 takes (10 + 7) / 8 = 2 bytes.
    const int rowBytes = kind == kBitmapPlanes ? (h.width + 7) / 8 : h.width;
    // Only the planes that give pixels are decoded; later ones are not read.
    const int planes = kind == kRgbPlanes ? std::min(h.channels, 4) : kind == kGreyPlanes ? std::min(h.channels, 2) : 1;

    // A header is not believed before the data.
    if (!psdMergedPlaneFits(rowBytes, h.height, h.channels, compression, in.remaining(),
                            uint64_t(h.width) * uint64_t(h.height) * 4))
        return false;
    // Decoding goes into a local picture, so every refusal up to here leaves the caller's image
    // untouched.
    CImage32 picture;
    if (!picture.resize(h.width, h.height) || picture.width != h.width || picture.height != h.height)
        return false;
    picture.fill(0xFFFFFFFFu);
    // The inner lambda holds picture and palette by reference and p by value, so a sink stays
    // bound to its plane but must not outlive this call.
    auto sinkFor = [&](int p) {
        return [&picture, kind, p, &palette](int row, const uint8_t* bytes) {
            placeRow(picture, kind, p, row, bytes, palette);
        };
    };
    // Zipped planes form one run of rows across all channels, so the plane comes from the row
    // number: with a height of 100, row 250 is row 50 of plane 2. The result is dropped on
    // purpose, as rows already placed are kept.
    if (compression >= 2) {
        (void)psdInflateRows(in, in.remaining(), rowBytes, int64_t(planes) * h.height, compression == 3, false,
                             [&](int r, const uint8_t* bytes) { sinkFor(r / h.height)(r % h.height, bytes); });
    } else {
        std::vector<uint16_t> table;
        // The byte counts of all channels stand before the first plane, so the table is read for
        // h.channels even when fewer planes are decoded. If it cannot be read, no plane is, and
        // the picture stays white.
        if (compression == 1 && !psdReadByteCounts(in, table, int64_t(h.channels) * h.height))
            table.clear();
        for (int p = 0; p < planes && (compression == 0 || !table.empty()); ++p) {
            const bool decoded = compression == 1 ? psdDecodeRows(in, rowBytes, h.height, table, p, sinkFor(p))
                                                  : psdReadRawRows(in, rowBytes, h.height, sinkFor(p));
            // The next plane starts where this one ends, so after a failure its position is
            // unknown.
            if (!decoded)
                break;
        }
    }
    image = picture;
    return true;
}

// Checks the signature but not version, depth or sides, so the probes also answer for files that
// readHeader refuses.
bool probeHeader(const std::wstring& path, TMergedHeader& h)
{
    CPsdInput in;
    uint8_t b[kPsdHeaderBytes];
    if (!in.openFile(path) || !in.read(b, sizeof(b)) || std::memcmp(b, "8BPS", 4) != 0)
        return false;
    h.channels = psdLoad16(b + 12);
    h.mode = psdLoad16(b + 24);
    return true;
}

void fillNoThumbnail(CImage32& image)
{
    if (!image.resize(kPsdNoThumbnailSide, kPsdNoThumbnailSide))
        return;
    // Cells whose column and row numbers add up to an odd number are dark: x = 20, y = 5 gives 1 +
    // 0, a dark cell.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.setPixelUnchecked(x, y,
                                    (x / kPsdNoThumbnailCell + y / kPsdNoThumbnailCell) % 2 ? kPsdNoThumbnailDark
                                                                                            : kPsdNoThumbnailLight);
}

constexpr int kThumbnailHeaderBytes = 28;

// A thumbnail resource's data into the image; false when it gives none.
bool decodeThumbnail(const std::vector<uint8_t>& data, CImage32& image, TPsdThumbnailDecoder decoder)
{
    if (data.size() < size_t(kThumbnailHeaderBytes))
        return false;
    const uint8_t* d = data.data();
    const uint32_t format = psdLoad32(d), w = psdLoad32(d + 4), h = psdLoad32(d + 8);
    const uint32_t rowBytes = psdLoad32(d + 12), compressed = psdLoad32(d + 20);
    const size_t stored = data.size() - size_t(kThumbnailHeaderBytes);
    // For a JPEG thumbnail only the compressed size is checked here; the stored sides are ignored
    // and the decoder writes straight into the caller's image.
    if (format == 1)
        return decoder && compressed > 0 && compressed <= stored
               && decoder(image, d + kThumbnailHeaderBytes, size_t(compressed));
    // The products are taken in 64 bits, so a huge stored row length cannot wrap round and pass.
    // The limit on the sides also makes the later casts to int exact.
    if (format != 0 || w < 1 || h < 1 || w > uint32_t(kPsdMaxThumbnailSide) || h > uint32_t(kPsdMaxThumbnailSide)
        || uint64_t(rowBytes) < uint64_t(w) * 3)
        return false;
    // The last row needs only its pixels, not its padding.
    if (uint64_t(rowBytes) * (h - 1) + uint64_t(w) * 3 > stored)
        return false;
    CImage32 read;
    if (!read.resize(int(w), int(h)) || read.width != int(w) || read.height != int(h))
        return false;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = d + kThumbnailHeaderBytes + size_t(rowBytes) * y;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + 3 * x;
            // Stored red, green, blue, as every writer of raw thumbnails puts
            // them.
            read.setPixelUnchecked(int(x), int(y), 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
        }
    }
    return image.copyFrom(read);
}

// Walks the image resources for the thumbnail's data; false without one.
bool findThumbnail(CPsdInput& in, std::vector<uint8_t>& data)
{
    uint32_t length = 0;
    if (!in.readU32(length) || int64_t(length) > in.remaining())
        return false;
    // Taken after the length field has been read, so it marks the end of the resource section, not
    // of the file.
    const int64_t end = in.position() + length;
    // The smallest block takes 12 bytes: signature 4, id 2, empty name with its padding 2, size 4.
    // A shorter remainder ends the walk.
    while (end - in.position() >= 12) {
        uint8_t signature[4];
        uint16_t id = 0;
        uint8_t nameLength = 0;
        // The name and its length byte together fill an even number of bytes: length 0 skips 1
        // byte, length 3 skips 3, length 4 skips 5.
        if (!in.read(signature, 4) || !is8BimSignature(signature) || !in.readU16(id) || !in.readU8(nameLength)
            || !in.skip(nameLength + ((1 + nameLength) % 2)))
            return false;
        uint32_t size = 0;
        if (!in.readU32(size) || int64_t(size) > end - in.position())
            return false;
        // The first thumbnail block decides; a later one is not tried if this one is too short.
        // The size has been held against the section's end, which bounds the allocation.
        if (id == kPsdResThumbnail) {
            if (size < uint32_t(kThumbnailHeaderBytes))
                return false;
            data.resize(size);
            return in.read(data.data(), size);
        }
        // Resource data is padded to an even length, which the size does not count: size 5 skips 6
        // bytes.
        if (!in.skip(int64_t(size) + size % 2))
            return false;
    }
    return false;
}

bool readThumbnail(CPsdInput& in, CImage32& image, int& width, int& height, TPsdThumbnailDecoder decoder)
{
    uint8_t b[kPsdHeaderBytes];
    if (!in.read(b, sizeof(b)) || std::memcmp(b, "8BPS", 4) != 0 || psdLoad16(b + 4) != 1)
        return false;
    // Clamped before the cast so that a large stored side cannot come out negative. Both sides are
    // set before the thumbnail is looked for, so they hold even when the checkerboard is shown.
    height = int(std::min<uint32_t>(psdLoad32(b + 14), uint32_t(INT32_MAX)));
    width = int(std::min<uint32_t>(psdLoad32(b + 18), uint32_t(INT32_MAX)));
    std::vector<uint8_t> data;
    if (skipSection(in) && findThumbnail(in, data) && decodeThumbnail(data, image, decoder))
        return true;
    fillNoThumbnail(image);
    return false;
}

} // namespace

bool readPsdThumbnail(const std::wstring& path, CImage32& image, int& width, int& height,
                      TPsdThumbnailDecoder decoder)
{
    CPsdInput in;
    return in.openFile(path) && readThumbnail(in, image, width, height, decoder);
}

bool readPsdThumbnailFromMemory(const uint8_t* data, size_t size, CImage32& image, int& width, int& height,
                                TPsdThumbnailDecoder decoder)
{
    CPsdInput in;
    in.openMemory(data, size);
    return readThumbnail(in, image, width, height, decoder);
}

bool readPsdMergedImage(const std::wstring& path, CImage32& image)
{
    CPsdInput in;
    return in.openFile(path) && readMerged(in, image);
}

bool readPsdMergedImageFromMemory(const uint8_t* data, size_t size, CImage32& image)
{
    CPsdInput in;
    in.openMemory(data, size);
    return readMerged(in, image);
}

// A failed walk over the planes adds its message but does not return; the result then depends on
// where the input stands, so both messages can appear for one file.
bool readPsdMerged(const std::wstring& path, std::vector<std::string>& messages)
{
    CPsdInput in;
    if (!in.openFile(path)) {
        messages.push_back("open file failed");
        return false;
    }
    TMergedHeader h;
    if (!readHeader(in, h)) {
        messages.push_back("header error");
        return false;
    }
    // Colour mode data, resources and the layer section, each by its length:
    // a length past the end leaves the input failed short of the end.
    uint16_t compression = 0;
    const bool walked = skipSection(in) && skipSection(in) && skipSection(in) && in.readU16(compression);
    const bool oneChannel = h.channels == 1;
    const int bits = oneChannel && h.mode == kPsdModeGrayscale ? 8 : oneChannel && h.mode == kPsdModeBitmap ? 1 : 32;
    if (walked && !psdSkipChannelData(in, compression, h.channels, h.width, h.height, bits))
        messages.push_back("Unpack RLE failed");
    if (!walked || in.position() != in.size()) {
        messages.push_back("File size error");
        return false;
    }
    return true;
}

bool psdMergedBits(const std::wstring& path, int& bits)
{
    TMergedHeader h;
    if (!probeHeader(path, h))
        return false;
    bits = h.channels == 1 && h.mode == kPsdModeGrayscale ? 8 : h.channels == 1 && h.mode == kPsdModeBitmap ? 1 : 32;
    return true;
}

// Unlike psdMergedBits this ignores the channel count, so a grey file with an alpha channel gives
// true here and 32 there.
bool psdIsGrayscale(const std::wstring& path)
{
    TMergedHeader h;
    return probeHeader(path, h) && h.mode == kPsdModeGrayscale;
}

} // namespace vemo
