/*
 * Builds and parses the PSD blocks for resolution, guides, thumbnail, colour profile and layer
 * names, and maps blend modes to their keys. The resolution, target layer, thumbnail and guide
 * builders collect their data in a local array first, because the frame that appendPsdResource
 * writes states the size ahead of the data. Layer names pass through Qt text codecs that are
 * looked up on each call. The functions share only constant tables, so there is no order of calls
 * to keep between them.
 */
#include "formats/psd/psd_layout.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_modes.h"
#include "formats/picture_integrity.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTextCodec>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vemo {

namespace {

// Blend mode -> key; the modes without a PSD counterpart (inverse, ldodge)
// travel as normal.
constexpr const char* kBlendKeys[kBlendModeCount] = {
    "pass", "norm", "mul ", "lddg", "fsub", "norm", "fdiv", "over", "scrn", "lite", "dark", "diff",
    "smud", "div ", "idiv", "norm", "lbrn", "sLit", "hLit", "hue ", "sat ", "colr", "lum ",
};

// Null when Qt has no such codec, so callers test the result. Qt owns the codec and it must not be
// deleted.
QTextCodec* shiftJisCodec()
{
    return QTextCodec::codecForName("Shift-JIS");
}

QTextCodec* utf16BeCodec()
{
    return QTextCodec::codecForName("UTF-16BE");
}

void appendPadding(CByteArray& array, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        array.appendByte(0);
}

// The name in Shift-JIS, cut to whole characters so that it fits 255 bytes.
QByteArray shiftJisName(const std::wstring& name)
{
    QTextCodec* codec = shiftJisCodec();
    if (!codec)
        return QByteArray();
    QString text = QString::fromStdWString(name);
    // Every character takes at least one byte: nothing past 255 units can fit.
    if (text.size() > 255)
        text.truncate(255);
    QByteArray bytes = codec->fromUnicode(text);
    // A character may take two bytes, so 255 units can still be too long. 200 kanji give 400
    // bytes, and the loop drops one character at a time until 127 are left in 254 bytes.
    while (bytes.size() > 255 && !text.isEmpty()) {
        // A surrogate pair is removed as a whole, since half a pair is not a character.
        int cut = 1;
        if (text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate()
            && text.at(text.size() - 2).isHighSurrogate())
            cut = 2;
        text.chop(cut);
        bytes = codec->fromUnicode(text);
    }
    return bytes;
}

} // namespace

bool is8BimSignature(const uint8_t* bytes)
{
    return bytes && std::memcmp(bytes, "8BIM", 4) == 0;
}

// ---- Blend keys

const char* psdBlendKeyForMode(int mode)
{
    // A mode outside the table is written as normal, never used as an index.
    return mode >= 0 && mode < kBlendModeCount ? kBlendKeys[mode] : "norm";
}

const char* psdBlendKey(const CMangaLayer& layer)
{
    return psdBlendKeyForMode(layer.blendMode());
}

// The index of the matching table entry is the mode itself, so "mul " gives 2 and "lbrn" gives 16.
// The order of kBlendKeys must therefore follow the mode numbers. Four bytes are compared, so the
// key needs no terminator but must have four readable bytes.
int psdBlendModeForKey(const uint8_t* key)
{
    if (!key)
        return -1;
    for (int mode = 0; mode < kBlendModeCount; ++mode) {
        // "norm" stands for several modes on the way out and for none on
        // the way in: the layer's own default is normal.
        if (std::memcmp(kBlendKeys[mode], "norm", 4) == 0)
            continue;
        if (std::memcmp(kBlendKeys[mode], key, 4) == 0)
            return mode;
    }
    return -1;
}

void psdBlendModeFromKey(const uint8_t* key, CMangaLayer& layer)
{
    const int mode = psdBlendModeForKey(key);
    if (mode >= 0)
        layer.setBlendMode(mode);
}

// ---- Image resources

void appendPsdResource(CByteArray& array, int id, const char* name, const void* data, size_t size,
                       bool swap)
{
    // The length is stored in one byte, so a longer name is cut at 255.
    const size_t nameLength = name ? std::min<size_t>(std::strlen(name), 255) : 0;
    array.appendString("8BIM");
    array.appendInt16Order(uint16_t(id), swap);
    array.appendByte(uint8_t(nameLength));
    if (nameLength)
        array.append(name, nameLength);
    // The length byte counts towards the even size. "Guides" takes 1 + 6 = 7 bytes and gets one
    // zero; a missing name becomes two zero bytes.
    if ((1 + nameLength) % 2)
        array.appendByte(0);
    // The size field holds the unpadded length: 5 bytes of data are stated as 5 but occupy 6, and
    // a reader has to step over the extra byte itself.
    array.appendInt32Order(uint32_t(size), swap);
    if (size)
        array.append(data, size);
    if (size % 2)
        array.appendByte(0);
}

void appendPsdResolution(CByteArray& array, int dpi, bool swap)
{
    CByteArray data;
    // 16.16 fixed point with an empty fraction: 600 dpi becomes 0x02580000.
    const uint32_t fixed = uint32_t(uint16_t(dpi)) << 16;
    // Two equal halves of 8 bytes, horizontal then vertical, make up the 16 bytes that
    // psdParseResolution asks for.
    for (int i = 0; i < 2; ++i) {
        data.appendInt32Order(fixed, swap);
        data.appendInt16Order(1, swap); // pixels per inch
        data.appendInt16Order(2, swap); // display unit
    }
    appendPsdResource(array, kPsdResResolution, "Resolution", data.data(), data.size(), swap);
}

void appendPsdTargetLayer(CByteArray& array, int index, bool swap)
{
    CByteArray data;
    data.appendInt16Order(index < 0 ? 0xFFFFu : uint16_t(index), swap);
    appendPsdResource(array, kPsdResTargetLayer, "TargetLayer", data.data(), data.size(), swap);
}

bool appendPsdThumbnail(CByteArray& array, const CImage32& image, bool swap,
                        TPsdJpegEncoder encoder)
{
    if (!encoder)
        return false;
    uint8_t* jpeg = nullptr;
    size_t jpegSize = 0;
    if (!encoder(image, &jpeg, &jpegSize) || !jpeg || jpegSize == 0 || jpegSize > 0x7FFFFFFFu) {
        // An encoder may have allocated a block before it failed. Freeing null does nothing, so
        // this one path covers both cases.
        std::free(jpeg);
        return false;
    }
    const uint32_t w = uint32_t(image.width), h = uint32_t(image.height);
    // The header describes the unpacked 24-bit picture, whose rows are rounded up to 4 bytes: 5
    // pixels need 15 bytes and are stated as 16.
    const uint32_t rowBytes = ((w * 24 + 31) / 32) * 4;
    CByteArray data;
    data.appendInt32Order(1, swap); // JPEG
    data.appendInt32Order(w, swap);
    data.appendInt32Order(h, swap);
    data.appendInt32Order(rowBytes, swap);
    data.appendInt32Order(rowBytes * h, swap);
    data.appendInt32Order(uint32_t(jpegSize), swap);
    data.appendInt16Order(24, swap);
    data.appendInt16Order(1, swap);
    data.append(jpeg, jpegSize);
    // The data array holds its own copy by now, so the encoder's block can go before the resource
    // is framed.
    std::free(jpeg);
    appendPsdResource(array, kPsdResThumbnail, "Thumbnail", data.data(), data.size(), swap);
    return true;
}

bool encodeJpegInMemory(const CImage32& image, uint8_t** data, size_t* size)
{
    if (!data || !size || image.width < 1 || image.height < 1)
        return false;
    *data = nullptr;
    *size = 0;
    // JPEG has no alpha: the picture is laid on white.
    QImage picture(image.width, image.height, QImage::Format_RGB32);
    if (picture.isNull())
        return false;
    for (int y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.getPixel(x, y);
            const unsigned a = p >> 24;
            // Mixes one channel with white by its alpha, rounding to nearest. Black at alpha 128
            // gives (0 + 255 * 127 + 127) / 255 = 127, and alpha 0 gives 255 whatever the colour.
            auto over = [a](unsigned c) { return (c * a + 255u * (255u - a) + 127u) / 255u; };
            row[x] = qRgb(int(over((p >> 16) & 0xFF)), int(over((p >> 8) & 0xFF)), int(over(p & 0xFF)));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&buffer, "jpg");
    if (!writer.write(picture) || bytes.isEmpty())
        return false;
    // The bytes are copied into a malloc block because the QByteArray frees its own storage on
    // return, while the caller releases the result with free().
    auto* block = static_cast<uint8_t*>(std::malloc(size_t(bytes.size())));
    if (!block)
        return false;
    std::memcpy(block, bytes.constData(), size_t(bytes.size()));
    *data = block;
    *size = size_t(bytes.size());
    return true;
}

bool decodePsdThumbnailJpeg(CImage32& image, const uint8_t* data, size_t size)
{
    if (!data || size == 0 || size > size_t(INT32_MAX))
        return false;
    // fromRawData does not copy, so the caller's block must stay valid during decoding. Its length
    // is an int, hence the INT32_MAX limit above.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer, "jpg");
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.width() < 1 || declared.height() < 1
        || declared.width() > kPsdMaxThumbnailSide || declared.height() > kPsdMaxThumbnailSide)
        return false;
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    // A failed read gives a null image, which stays null through the conversion and is caught
    // here.
    if (picture.isNull() || picture.size() != declared)
        return false;
    // Pixels go to a local image first, so a failure before the final copy leaves the caller's
    // image as it was. The size is confirmed because the loop below writes without bounds checks.
    CImage32 read;
    if (!read.resize(picture.width(), picture.height()) || read.width != picture.width()
        || read.height != picture.height())
        return false;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            read.setPixelUnchecked(x, y, 0xFF000000u | row[x]);
    }
    return image.copyFrom(read);
}

void appendPsdGuideList(CByteArray& array, const std::vector<TGuideLine>& guides, bool swap)
{
    if (guides.empty())
        return;
    CByteArray data;
    data.appendInt32Order(1, swap);
    static const uint8_t kGridCycle[8] = {0, 0, 2, 0x40, 0, 0, 2, 0x40};
    data.append(kGridCycle, sizeof(kGridCycle));
    data.appendInt32Order(uint32_t(guides.size()), swap);
    for (const TGuideLine& g : guides) {
        // 1/32 pixel, truncated; positions beyond the field's range are held
        // at its ends.
        const double fixed = g.pos * 32.0;
        // A guide at 10.5 pixels is stored as 336. The range is tested before the cast, because
        // converting a double that does not fit an int32_t is undefined. NaN fails all three tests
        // and stays 0.
        int32_t location = 0;
        if (fixed >= 2147483647.0)
            location = INT32_MAX;
        else if (fixed <= -2147483648.0)
            location = INT32_MIN;
        else if (fixed == fixed)
            location = int32_t(fixed);
        data.appendInt32Order(uint32_t(location), swap);
        // With this byte each guide takes 5 bytes, the step psdParseGuides uses.
        data.appendByte(uint8_t(g.dir));
    }
    appendPsdResource(array, kPsdResGuides, "Guides", data.data(), data.size(), swap);
}

void appendPsdGuides(CByteArray& array, const CMangaDoc& document, bool swap)
{
    appendPsdGuideList(array, document.guides(), swap);
}

void appendPsdIccProfile(CByteArray& array, const std::vector<uint8_t>& profile, bool swap)
{
    if (profile.empty())
        return;
    appendPsdResource(array, kPsdResIccProfile, "ICC Profile", profile.data(), profile.size(), swap);
}

bool psdParseResolution(const uint8_t* data, size_t size, int& dpi)
{
    if (!data || size < 16)
        return false;
    // The second value starts at byte 8, after the two 16-bit unit fields. Sums are 64-bit so that
    // two large values cannot overflow; 300 and 301 dpi average 300.5 and give 300.
    const int64_t h = int32_t(psdLoad32(data));
    const int64_t v = int32_t(psdLoad32(data + 8));
    dpi = int(((h + v) / 2) >> 16);
    return true;
}

bool psdParseGuides(const uint8_t* data, size_t size, std::vector<TGuideLine>& guides)
{
    if (!data || size < 16)
        return false;
    // Entries follow a 16-byte head, so 31 bytes hold (31 - 16) / 5 = 3 guides even if the count
    // says 1000. The cap also keeps reserve() from acting on a false count, and the length test
    // above keeps size - 16 from wrapping.
    const uint64_t count = std::min<uint64_t>(psdLoad32(data + 12), (size - 16) / 5);
    guides.clear();
    guides.reserve(size_t(count));
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* p = data + 16 + 5 * i;
        TGuideLine g;
        // Undoes the 1/32 pixel unit: 336 * 0.03125 = 10.5. The value is signed, so guides left of
        // or above the origin survive.
        g.pos = int32_t(psdLoad32(p)) * 0.03125;
        g.dir = p[4];
        guides.push_back(g);
    }
    return true;
}

// ---- Layer names

void appendPsdLayerNameText(CByteArray& array, const std::wstring& name)
{
    const QByteArray bytes = shiftJisName(name);
    const size_t n = size_t(bytes.size());
    array.appendByte(uint8_t(n));
    if (n)
        array.append(bytes.constData(), n);
    // The length byte is part of the padded field: a 6-byte name takes 7 bytes and gets one zero,
    // a 7-byte name gets none. An empty name, or a missing codec, leaves four zero bytes.
    appendPadding(array, (4 - (1 + n) % 4) % 4);
}

void appendPsdLayerName(CByteArray& array, const CMangaLayer& layer)
{
    appendPsdLayerNameText(array, layer.name());
}

void appendPsdUnicodeNameText(CByteArray& array, const std::wstring& name, bool swap)
{
    QTextCodec* codec = utf16BeCodec();
    if (!codec)
        return;
    // The count is of UTF-16 units, which a wide string here does not hold.
    const QString text = QString::fromStdWString(name);
    // The block holds the bare units: no byte-order mark.
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray units = codec->fromUnicode(text.constData(), text.size(), &state);
    // A character outside the basic plane counts as two units here.
    const uint32_t count = uint32_t(units.size() / 2);
    array.appendString("8BIMluni");
    // The block length covers the 4-byte count as well as the text: three units give 4 + 6 = 10.
    array.appendInt32Order(4 + 2 * count, swap);
    array.appendInt32Order(count, swap);
    if (count)
        array.append(units.constData(), size_t(count) * 2);
}

void appendPsdUnicodeName(CByteArray& array, const CMangaLayer& layer, bool swap)
{
    appendPsdUnicodeNameText(array, layer.name(), swap);
}

bool psdDecodeShiftJis(const uint8_t* bytes, size_t size, std::wstring& name)
{
    QTextCodec* codec = shiftJisCodec();
    if (!codec)
        return false;
    // The field may be zero-terminated before its end; the bound on n lets a field without a zero
    // be used whole.
    size_t n = 0;
    while (n < size && bytes[n] != 0)
        ++n;
    name = codec->toUnicode(reinterpret_cast<const char*>(bytes), int(n)).toStdWString();
    return true;
}

bool psdDecodeUtf16Be(const uint8_t* bytes, size_t units, std::wstring& name)
{
    QTextCodec* codec = utf16BeCodec();
    if (!codec)
        return false;
    // Some writers end the text with zero units to pad the block.
    while (units > 0 && bytes[2 * (units - 1)] == 0 && bytes[2 * units - 1] == 0)
        --units;
    name = codec->toUnicode(reinterpret_cast<const char*>(bytes), int(units * 2)).toStdWString();
    return true;
}

void setLayerNameUtf16Be(CMangaLayer& layer, const uint8_t* bytes, size_t units)
{
    // Decoded into a local first, so the layer keeps its present name when the codec is missing.
    std::wstring name;
    if (psdDecodeUtf16Be(bytes, units, name))
        layer.setName(name);
}

bool psdTextCodecsAvailable()
{
    return shiftJisCodec() && utf16BeCodec();
}

bool psdMergedPlaneFits(int rowBytes, int height, int channels, int compression, int64_t bytesLeft,
                        uint64_t pictureBytes)
{
    if (pictureFitsItsBytes(pictureBytes, 0, 0))
        return true;
    const uint64_t rows = uint64_t(std::max(height, 0));
    const uint64_t plane = uint64_t(std::max(rowBytes, 0)) * rows;
    // A PackBits run costs two bytes and yields at most 128. A row of 3000 bytes needs at least 24
    // runs, so with 3 channels and 1000 rows the least is 1000 * 2 * (3 + 24) = 54000 bytes.
    const uint64_t runsPerRow = (uint64_t(std::max(rowBytes, 0)) + 127) / 128;
    // Deflate cannot do better than about 1032 to 1, which bounds the other compressions from
    // below.
    const uint64_t least = compression == 0   ? plane
                           : compression == 1 ? rows * 2 * (uint64_t(std::max(channels, 1)) + runsPerRow)
                                              : plane / 1032;
    // The sign is tested first, since a negative count cast to unsigned would pass as a huge one.
    return bytesLeft >= 0 && uint64_t(bytesLeft) >= least;
}

} // namespace vemo
