// The merged-image PSD reader: files built here for each colour mode and
// compression, damaged ones refused or kept to what was read, and files
// ImageMagick writes read as ImageMagick reads their merged image.
#include "formats/psd/psd_merged_reader.h"
#include "core/byte_array.h"
#include "formats/psd/psd_layout.h"
#include "image/image32.h"

#include "support/outside_tool.h"
#include "support/largest_allocation.h"
#include "support/temp_folder.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vemo;

namespace {

using TBytes = std::vector<uint8_t>;

// Stores the low 16 bits, high byte first, which is the byte order of PSD files; higher bits of
// the value are dropped.
void be16(TBytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void be32(TBytes& b, uint32_t v)
{
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

// Header, colour mode data, empty resources and layer sections, then the
// merged image: compression 0 with the planes as given, or 1 with each row
// stored as one literal packet.
TBytes psd(int w, int h, int mode, int depth, const std::vector<TBytes>& planes, int compression = 0,
           const TBytes& colourData = {}, const TBytes& resources = {})
{
    // Several tests patch bytes by offset, so the order here must stay: channels at 12, height at
    // 14, width at 18, depth at 22, mode at 24 and the colour data length at 26. With empty colour
    // data and resources, the compression is at 38 and the image data starts at 40.
    TBytes b = {'8', 'B', 'P', 'S'};
    be16(b, 1);
    b.insert(b.end(), 6, 0);
    be16(b, uint32_t(planes.size()));
    be32(b, uint32_t(h));
    be32(b, uint32_t(w));
    be16(b, uint32_t(depth));
    be16(b, uint32_t(mode));
    be32(b, uint32_t(colourData.size()));
    b.insert(b.end(), colourData.begin(), colourData.end());
    be32(b, uint32_t(resources.size()));
    b.insert(b.end(), resources.begin(), resources.end());
    be32(b, 0);
    be16(b, uint32_t(compression));
    // The row size comes from the first plane and is used for them all, so the planes must have
    // equal sizes that are multiples of h.
    const size_t rowBytes = planes.empty() ? 0 : planes[0].size() / size_t(h);
    // The byte counts of all rows of all planes come before the first packet. Each count is one
    // more than the row, for the packet header.
    if (compression == 1)
        for (size_t p = 0; p < planes.size(); ++p)
            for (int y = 0; y < h; ++y)
                be16(b, uint32_t(rowBytes + 1));
    for (const TBytes& plane : planes) {
        if (compression == 0) {
            b.insert(b.end(), plane.begin(), plane.end());
            continue;
        }
        for (int y = 0; y < h; ++y) {
            // A literal header holds the count less one, so packed rows must have 1 to 128 bytes.
            b.push_back(uint8_t(rowBytes - 1));
            b.insert(b.end(), plane.begin() + long(size_t(y) * rowBytes), plane.begin() + long(size_t(y + 1) * rowBytes));
        }
    }
    return b;
}

CImage32 read(const TBytes& bytes, bool expected = true)
{
    // The image is returned even when a refusal is expected, and a mismatch is reported without
    // ending the calling test.
    CImage32 image;
    EXPECT_EQ(readPsdMergedImageFromMemory(bytes.data(), bytes.size(), image), expected);
    return image;
}

TEST(PsdMergedReader, EachModeGivesItsPixels)
{
    // Bitmap: 10 pixels, the leftmost in the high bit; set bits are black.
    const CImage32 bitmap = read(psd(10, 1, 0, 1, {{0x80, 0x40}}));
    // Bit 7 of the first byte is pixel 0. The 0x40 in the second byte is bit 6, so pixel 8 + 1 =
    // 9.
    EXPECT_EQ(bitmap.getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.getPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.getPixel(9, 0), 0xFF000000u);

    const CImage32 grey = read(psd(2, 1, 1, 8, {{0x20, 0xF0}}, 1));
    EXPECT_EQ(grey.getPixel(0, 0), 0xFF202020u);
    EXPECT_EQ(grey.getPixel(1, 0), 0xFFF0F0F0u);

    // The palette is 256 reds, then 256 greens, then 256 blues, not triples. Index 5 therefore
    // reads bytes 5, 261 and 517, here 200, 0 and 100, which give 0xFFC80064.
    TBytes palette(768, 0);
    palette[5] = 200;       // red of index 5
    palette[512 + 5] = 100; // blue of index 5
    const CImage32 indexed = read(psd(1, 1, 2, 8, {{5}}, 0, palette));
    EXPECT_EQ(indexed.getPixel(0, 0), 0xFFC80064u);

    const CImage32 rgb = read(psd(1, 1, 3, 8, {{1}, {2}, {3}}, 1));
    EXPECT_EQ(rgb.getPixel(0, 0), 0xFF010203u) << "three channels stay opaque";
    const CImage32 rgba = read(psd(1, 1, 3, 8, {{1}, {2}, {3}, {0x40}, {0x99}}));
    // The colours come back as stored, not multiplied by the alpha of 0x40.
    EXPECT_EQ(rgba.getPixel(0, 0), 0x40010203u) << "the fourth channel is alpha, a fifth is passed over";
}

TEST(PsdMergedReader, UnreadableFilesAreRefusedAndCutOnesKeepWhatWasRead)
{
    // One image goes through all the refusals, so its width at the end shows that none of them
    // resized it.
    CImage32 untouched(3, 3);
    const TBytes cmyk = psd(1, 1, 4, 8, {{1}, {2}, {3}, {4}});
    EXPECT_FALSE(readPsdMergedImageFromMemory(cmyk.data(), cmyk.size(), untouched));
    TBytes badSignature = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    badSignature[0] = 'X';
    EXPECT_FALSE(readPsdMergedImageFromMemory(badSignature.data(), badSignature.size(), untouched));
    TBytes huge = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    // Byte 18 is the highest byte of the width, which becomes 0x7F000001.
    huge[18] = 0x7F; // width far past 30000
    EXPECT_FALSE(readPsdMergedImageFromMemory(huge.data(), huge.size(), untouched));
    TBytes longSection = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    // Byte 29 is the lowest byte of the colour data length. It now declares 127 bytes where 13 are
    // left.
    longSection[29] = 0x7F; // the colour mode data runs past the end
    EXPECT_FALSE(readPsdMergedImageFromMemory(longSection.data(), longSection.size(), untouched));
    EXPECT_EQ(untouched.width, 3);

    // Cut inside the green plane: red is read, the rest stays white.
    TBytes cut = psd(2, 1, 3, 8, {{1, 1}, {2, 2}, {3, 3}});
    // The image data is left as 1 1 2. The green byte of pixel 0 is there, but its row is
    // incomplete and is not used, so green stays 0xFF just like blue.
    cut.resize(cut.size() - 3);
    const CImage32 partial = read(cut);
    EXPECT_EQ(partial.getPixel(0, 0), 0xFF01FFFFu);
}

// A 40-byte file that declares 29704 by 15622 pixels: the reader must not
// allocate the picture before it knows the bytes could hold its data.
TEST(PsdMergedReader, ADeclaredSizeTheDataCannotHoldIsRefusedBeforeAllocating)
{
    for (int compression : {0, 1, 2}) {
        SCOPED_TRACE(compression);
        TBytes file = psd(1, 1, 3, 8, {{1}, {2}, {3}});
        file[39] = uint8_t(compression);
        // Both sides are below 30000, so a limit on the sides alone would let this through. At
        // four bytes a pixel the picture would take over 1.8 GB.
        const uint32_t height = 15622, width = 29704;
        for (int i = 0; i < 4; ++i) {
            // Height at offset 14 and width at 18 are overwritten byte by byte, highest first.
            file[size_t(14 + i)] = uint8_t(height >> (24 - 8 * i));
            file[size_t(18 + i)] = uint8_t(width >> (24 - 8 * i));
        }
        CImage32 untouched(3, 3);
        // Opened after the file and the small image are built, to keep their memory out of the
        // total.
        test::CLargestAllocationScope allocations;
        EXPECT_FALSE(readPsdMergedImageFromMemory(file.data(), file.size(), untouched));
        EXPECT_EQ(untouched.width, 3);
        // The sum of all requests is limited here, so many small allocations would fail the test
        // as well as one large one.
        EXPECT_LT(allocations.totalRequested(), size_t(1) << 20) << "allocated for data the file cannot hold";
    }
}

// One image resource block: the name padded to even, the data padded to even.
TBytes resource(int id, const std::string& name, const TBytes& data)
{
    // Both paddings are left out of the stored lengths: the name's length byte and the 32-bit size
    // give the real counts, and a reader has to round up by itself. An empty name still needs a
    // pad byte to make its field 2 bytes.
    TBytes b = {'8', 'B', 'I', 'M'};
    be16(b, uint32_t(id));
    b.push_back(uint8_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
    if ((1 + name.size()) % 2)
        b.push_back(0);
    be32(b, uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2)
        b.push_back(0);
    return b;
}

// The 28-byte thumbnail header and what follows it.
TBytes thumbnailData(uint32_t format, uint32_t w, uint32_t h, uint32_t rowBytes, uint32_t compressed,
                     const TBytes& pixels)
{
    TBytes b;
    // Six 32-bit fields make 24 bytes and the two 16-bit ones below complete the 28. The product
    // of row bytes and height wraps at 32 bits, so for a huge declared size this field is not the
    // true product.
    for (uint32_t v : {format, w, h, rowBytes, rowBytes * h, compressed})
        be32(b, v);
    be16(b, 24);
    be16(b, 1);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

TBytes withThumbnail(const TBytes& resources)
{
    // The main picture is 40 by 30, unlike any thumbnail used here, so the size taken from the
    // header cannot be confused with the thumbnail's own.
    return psd(40, 30, 3, 8, {TBytes(1200, 9), TBytes(1200, 9), TBytes(1200, 9)}, 0, {}, resources);
}

// Stands in for a decoder that fails on whatever it is given; its parameters must match
// TPsdThumbnailDecoder.
bool noJpeg(CImage32&, const uint8_t*, size_t)
{
    return false;
}

void expectNoThumbnail(const CImage32& image)
{
    // A failed assertion returns from this helper only, and the calling test goes on.
    ASSERT_EQ(image.width, kPsdNoThumbnailSide);
    ASSERT_EQ(image.height, kPsdNoThumbnailSide);
    // The squares are 16 pixels wide, and a square is light when its column and row numbers add up
    // to an even number. Pixel (31, 16) is in column 1, row 1 and is light; (127, 0) is in column
    // 7, row 0 and is dark. The points sit at square edges to catch a shift by one.
    const struct {
        int x, y;
        uint32_t colour;
    } cells[] = {{0, 0, 0xFFF0F0F0u},  {15, 15, 0xFFF0F0F0u}, {16, 0, 0xFFD0D0D0u}, {0, 16, 0xFFD0D0D0u},
                 {31, 16, 0xFFF0F0F0u}, {127, 0, 0xFFD0D0D0u}, {127, 127, 0xFFF0F0F0u}};
    for (const auto& c : cells)
        EXPECT_EQ(image.getPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST(PsdThumbnail, ARawThumbnailGivesItsPixelsAndTheHeaderTheSize)
{
    // 3 x 2 pixels in rows of 12 bytes (three bytes of padding each), after
    // a resource with an odd name and odd data that must be stepped over.
    const TBytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    TBytes resources = resource(1005, "R", {1, 2, 3});
    // The pixel data has 21 bytes, not 2 x 12 = 24: the last row comes without its padding, and
    // the reader has to accept that.
    const TBytes thumbnail = resource(kPsdResThumbnail, "Thumbnail", thumbnailData(0, 3, 2, 12, 0, pixels));
    resources.insert(resources.end(), thumbnail.begin(), thumbnail.end());
    const TBytes file = withThumbnail(resources);
    CImage32 image;
    int width = 0, height = 0;
    ASSERT_TRUE(readPsdThumbnailFromMemory(file.data(), file.size(), image, width, height, nullptr));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.getPixel(0, 0), 0xFF010203u) << "red, green and blue in turn";
    EXPECT_EQ(image.getPixel(2, 0), 0xFF070809u);
    EXPECT_EQ(image.getPixel(0, 1), 0xFF0A0B0Cu) << "rows advance by the stored row bytes";
    // Pixel 2 of row 1 starts at byte 12 + 2 x 3 = 18 and holds 16, 17 and 18.
    EXPECT_EQ(image.getPixel(2, 1), 0xFF101112u);
}

TEST(PsdThumbnail, AJpegThumbnailAsTheWriterStoresItComesBackThroughTheDecoder)
{
    CImage32 picture(24, 16);
    picture.fill(0xFF2060C0u);
    for (int y = 0; y < 16; ++y)
        for (int x = 12; x < 24; ++x)
            picture.setPixel(x, y, 0xFFF0E010u);
    CByteArray block;
    ASSERT_TRUE(appendPsdThumbnail(block, picture, psdHostNeedsSwap, encodeJpegInMemory));
    // The writer appends a whole resource block with signature and name, so the block can serve as
    // the resources section unchanged.
    const TBytes file = withThumbnail(TBytes(block.data(), block.data() + block.size()));
    CImage32 image;
    int width = 0, height = 0;
    ASSERT_TRUE(readPsdThumbnailFromMemory(file.data(), file.size(), image, width, height, decodePsdThumbnailJpeg));
    EXPECT_EQ(width, 40);
    ASSERT_EQ(image.width, 24);
    ASSERT_EQ(image.height, 16);
    // JPEG is lossy: the middle of each flat half within a few levels.
    for (const auto& [x, want] : {std::pair{3, 0xFF2060C0u}, std::pair{20, 0xFFF0E010u}}) {
        // Columns 3 and 20 lie well away from the colour edge at column 12, where the loss from
        // JPEG is greatest. Alpha is compared exactly, since JPEG does not carry it.
        const uint32_t got = image.getPixel(x, 8);
        EXPECT_EQ(got >> 24, 0xFFu);
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 6) << x << " " << shift;
    }

    // The same resource without a decoder, or with one that fails.
    for (const TPsdThumbnailDecoder decoder : {TPsdThumbnailDecoder(nullptr), &noJpeg}) {
        // The call returns false and yet fills the image: the checkerboard is delivered along with
        // the failure.
        CImage32 none;
        EXPECT_FALSE(readPsdThumbnailFromMemory(file.data(), file.size(), none, width, height, decoder));
        expectNoThumbnail(none);
    }
}

TEST(PsdThumbnail, FilesWithoutAReadableThumbnailGiveTheCheckerboard)
{
    // 18 bytes are exactly 3 by 2 pixels in rows of 9 without padding. The cases below each break
    // one thing about such a thumbnail.
    const TBytes rawPixels(3 * 2 * 3, 7);
    auto thumb = [](const TBytes& data) { return resource(kPsdResThumbnail, "", data); };
    TBytes cutResource = thumb(thumbnailData(0, 3, 2, 9, 0, rawPixels));
    // Only the block is shortened. The section length is counted from what is left, so it is
    // right, while the block's own size field points 8 bytes past the section.
    cutResource.resize(cutResource.size() - 8);
    // The numbers sit close to the limits where possible: rows of 8 bytes for 3 pixels that need
    // 9, 17 pixel bytes where 18 are needed, 20 bytes of data for a 28-byte header. The JPEG cases
    // declare 500 bytes with 18 present, and then 18 bytes that do not decode.
    const struct {
        const char* name;
        TBytes file;
    } cases[] = {
        {"no resources", withThumbnail({})},
        {"other resources only", withThumbnail(resource(1005, "Resolution", TBytes(16, 0)))},
        {"rows shorter than their pixels", withThumbnail(thumb(thumbnailData(0, 3, 2, 8, 0, rawPixels)))},
        {"pixels cut short", withThumbnail(thumb(thumbnailData(0, 3, 2, 9, 0, TBytes(17, 7))))},
        {"no pixels at all", withThumbnail(thumb(thumbnailData(0, 0, 2, 9, 0, {})))},
        {"huge declared size", withThumbnail(thumb(thumbnailData(0, 100000, 100000, 300000, 0, rawPixels)))},
        {"unknown format", withThumbnail(thumb(thumbnailData(2, 3, 2, 9, 0, rawPixels)))},
        {"JPEG size past its data", withThumbnail(thumb(thumbnailData(1, 3, 2, 9, 500, rawPixels)))},
        {"JPEG bytes that are no JPEG", withThumbnail(thumb(thumbnailData(1, 3, 2, 9, 18, rawPixels)))},
        {"resource shorter than its header", withThumbnail(thumb(TBytes(20, 0)))},
        {"resource past its section", withThumbnail(cutResource)},
        {"bad resource signature", withThumbnail(TBytes{'X', 'B', 'I', 'M', 4, 12, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CImage32 image(5, 5);
        int width = 0, height = 0;
        test::CLargestAllocationScope allocations;
        EXPECT_FALSE(
            readPsdThumbnailFromMemory(c.file.data(), c.file.size(), image, width, height, decodePsdThumbnailJpeg));
        // No single request may reach 1 MiB, so the size of 100000 by 100000 must be checked
        // against the data before memory is taken for it.
        EXPECT_LT(allocations.largestRequest(), size_t(1) << 20);
        // The picture size is known from the file header, so it is set even when the thumbnail
        // fails.
        EXPECT_EQ(width, 40);
        expectNoThumbnail(image);
    }

    // A bad file header is a different failure from a missing thumbnail: no checkerboard is made,
    // and the image and both sizes keep their values.
    TBytes notPsd = withThumbnail({});
    notPsd[0] = 'X';
    CImage32 untouched(5, 5);
    int width = -1, height = -1;
    EXPECT_FALSE(readPsdThumbnailFromMemory(notPsd.data(), notPsd.size(), untouched, width, height, nullptr));
    EXPECT_EQ(untouched.width, 5);
    EXPECT_EQ(width, -1);
}

class PsdMergedFile : public TempFolderTest {};

TEST_F(PsdMergedFile, ProbesTellTheDepthAndGreyFiles)
{
    const TBytes grey = psd(2, 1, 1, 8, {{0x20, 0xF0}});
    const TBytes rgb = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    writeAll(path("grey.psd"), QByteArray(reinterpret_cast<const char*>(grey.data()), int(grey.size())));
    writeAll(path("rgb.psd"), QByteArray(reinterpret_cast<const char*>(rgb.data()), int(rgb.size())));
    // The text is longer than the 26-byte header, so its signature has to give it away, not its
    // length.
    writeAll(path("text.psd"), QByteArray("not a picture at all, but long enough"));
    int bits = 0;
    ASSERT_TRUE(psdMergedBits(path("grey.psd"), bits));
    EXPECT_EQ(bits, 8);
    ASSERT_TRUE(psdMergedBits(path("rgb.psd"), bits));
    // The result is for the whole pixel, not the channel: three channels of 8 bits are reported as
    // 32, one as 8.
    EXPECT_EQ(bits, 32);
    EXPECT_FALSE(psdMergedBits(path("text.psd"), bits));
    EXPECT_TRUE(psdIsGrayscale(path("grey.psd")));
    EXPECT_FALSE(psdIsGrayscale(path("rgb.psd")));
    CImage32 image;
    ASSERT_TRUE(readPsdMergedImage(path("grey.psd"), image));
    EXPECT_EQ(image.getPixel(1, 0), 0xFFF0F0F0u);
}

// The validator walks the sections by their lengths and passes over the
// merged image, saying what it met.
TEST_F(PsdMergedFile, TheValidatorNamesWhatIsWrong)
{
    using TMessages = std::vector<std::string>;
    // Each row is 2 bytes and packs into 3. The six row counts take bytes 40 to 51, and the
    // packets follow.
    const TBytes good = psd(2, 2, 3, 8, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}}, 1);
    TBytes trailing = good;
    trailing.push_back(0);
    TBytes badRows = good;
    // Byte 40 is the high byte of the first count, which grows from 3 to 0x7F03, or 32515.
    badRows[40] = 0x7F; // the first row's byte count, past the end of the file
    TBytes cut = good;
    cut.resize(cut.size() - 1);
    TBytes grey = psd(3, 1, 1, 8, {{1, 2, 3}});
    TBytes notPsd = good;
    notPsd[0] = 'X';
    const struct {
        const char* name;
        TBytes file;
        bool result;
        TMessages messages;
    } cases[] = {
        {"packed RGB", good, true, {}},
        {"raw grey", grey, true, {}},
        {"trailing bytes", trailing, false, {"File size error"}},
        {"a row count past the end", badRows, false, {"Unpack RLE failed", "File size error"}},
        {"cut short", cut, false, {"Unpack RLE failed", "File size error"}},
        {"not a PSD", notPsd, false, {"header error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path("check.psd"), QByteArray(reinterpret_cast<const char*>(c.file.data()), int(c.file.size())));
        // The list starts with an entry to show that messages are appended and earlier ones kept.
        TMessages messages{"earlier"};
        EXPECT_EQ(readPsdMerged(path("check.psd"), messages), c.result);
        TMessages expected{"earlier"};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(messages, expected);
    }
    TMessages messages;
    EXPECT_FALSE(readPsdMerged(path("absent.psd"), messages));
    EXPECT_EQ(messages, TMessages{"open file failed"});
}

TEST_F(PsdMergedFile, ImageMagicksFilesReadAsItReadsTheirMergedImage)
{
    const QString convert = test::requireOutsideTool(test::kImConvert);
    ASSERT_FALSE(convert.isEmpty());
    const char* kinds[][2] = {{"rgb", "TrueColor"}, {"rgba", "TrueColorAlpha"}, {"grey", "Grayscale"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0]);
        const QString file = QString::fromStdWString(path("im.psd"));
        QProcess make;
        // The -type option fixes the kind of picture, and with it the channels to be read,
        // whatever the colours of the plasma are.
        make.start(convert, {"-size", "19x7", "plasma:fractal", "-seed", "3", "-depth", "8", "-type", kind[1],
                             "-compress", "RLE", file});
        ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
        QProcess decode;
        // The [0] picks the merged image out of the file, and rgba:- writes bare pixels of four
        // bytes to the standard output, with no header to skip.
        decode.start(convert, {file + "[0]", "-depth", "8", "rgba:-"});
        ASSERT_TRUE(decode.waitForFinished(60000) && decode.exitCode() == 0);
        const QByteArray expected = decode.readAllStandardOutput();
        ASSERT_EQ(expected.size(), 19 * 7 * 4);
        CImage32 image;
        ASSERT_TRUE(readPsdMergedImage(path("im.psd"), image));
        ASSERT_EQ(image.width, 19);
        for (int i = 0; i < 19 * 7; ++i) {
            const uint8_t* e = reinterpret_cast<const uint8_t*>(expected.constData()) + i * 4;
            // The tool's bytes are red, green, blue, alpha, while getPixel has alpha in the top
            // byte, so they are put together in that order. The comparison allows no tolerance.
            const uint32_t want = uint32_t(e[3]) << 24 | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
            ASSERT_EQ(image.getPixel(i % 19, i / 19), want) << i;
        }
    }
}

} // namespace
