/*
 * Builds small PSD files in memory, reads them back and compares the resulting document with
 * values worked out by hand. A test fills a File with Records and Channels, may override lengths,
 * counts or raw data to make it malformed, and turns it into bytes with build(). The bytes go
 * through readBytes, or through a path on disk and readPsd, into the document of a TestDoc, while
 * the outcome comes back in TPsdReadOption. Tests of failing reads mark the document first and
 * compare its mark afterwards, since a refused file must change nothing. Many cases are edits of
 * layeredFile, so changing its records or their order shifts expectations in other tests.
 */
#include "formats/psd/psd_reader.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_modes.h"
#include "color/color_manager.h"
#include "core/parallel_for.h"
#include "formats/psd/psd_layout.h"
#include "psd_test_file.h"
#include "support/largest_allocation.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <lcms2.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace psdtest;

namespace {

// The parts must be declared before the document: members are built in order and destroyed in
// reverse, so the address given to CMangaDoc is that of a finished object, and the document goes
// before the parts do.
struct TestDoc {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc = std::make_unique<CMangaDoc>(&parts);
    CMangaDoc& operator*() { return *doc; }
    CMangaDoc* operator->() { return doc.get(); }
};

// The return value tells only whether the document was loaded. A true result can still come with
// options.complete at 0, for example when bytes follow the merged image, so tests of sound files
// check both.
bool readBytes(const Bytes& file, CMangaDoc& doc, TPsdReadOption& options)
{
    return readPsdFromMemory(file.data(), file.size(), doc, options, nullptr);
}

// A document with one marked layer, to see that a failed read changed
// nothing.
void prepareMarked(CMangaDoc& doc)
{
    // Size, resolution, layer count and name all differ from what layeredFile gives (8 by 6, five
    // layers, the first named "red"), so even a partly applied read shows up in markOf.
    doc.resetWithSize(7, 5);
    doc.setDpi(123);
    auto* layer = new CMangaLayer();
    layer->initAs(kLayerType32Bit, 7, 5, &doc);
    layer->setId(1);
    layer->setName(L"before");
    // An ASSERT leaves only this helper, not the test that called it, and compiles only because
    // the function returns void.
    ASSERT_TRUE(doc.layers().insert(layer, 0));
    doc.guides().push_back({1, 2.5});
}

// Sums up the size, resolution, layer and guide counts and the first layer's name as one string,
// so that a single comparison shows a change. Pixels and guide positions are not part of it: a
// read that altered only those would keep the same mark.
std::string markOf(CMangaDoc& doc)
{
    std::string s = std::to_string(doc.width()) + "x" + std::to_string(doc.height()) + " dpi "
                    + std::to_string(doc.dpi()) + " layers " + std::to_string(doc.layerCount())
                    + " guides " + std::to_string(doc.guides().size());
    if (doc.layerCount())
        s += " " + QString::fromStdWString(doc.layerAt(0)->name()).toStdString();
    return s;
}

// Takes the samples row by row without recording a width; the width comes from the record or file
// that uses the plane. Values are cut to eight bits, so 256 would become 0.
Bytes planeOf(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.push_back(uint8_t(v));
    return b;
}

// A small layered RGB file: a transparent red layer, a folder holding an
// opaque green layer (three channels) and a masked layer, a blue top layer.
File layeredFile()
{
    File f;
    f.width = 8;
    f.height = 6;
    f.channels = 3;
    f.layerSection = true;
    // solidRecord takes left, top, width and height, then pairs of channel id and fill value. Ids
    // 0, 1 and 2 are red, green and blue, and -1 is transparency. This record covers x 1 to 3 and
    // y 1 to 2.
    Record red = solidRecord(1, 1, 3, 2, {{-1, 200}, {0, 255}, {1, 0}, {2, 0}});
    red.legacyName = "red";
    red.key = "mul ";
    red.opacity = 128;
    // Records run from the bottom of the stack to the top, so a folder's divider comes before its
    // contents and the folder's own record after them. Moving either one changes which layers get
    // the folder as parent.
    Record divider = solidRecord(0, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {-1, 0}});
    divider.section = kPsdSectionDivider;
    divider.legacyName = "</Layer group>";
    Record green = solidRecord(0, 0, 8, 6, {{0, 0}, {1, 255}, {2, 0}});
    green.legacyName = "green";
    green.flags = 0x08 | 0x02 | 0x01; // hidden, protect alpha
    Record masked = solidRecord(2, 0, 4, 4, {{0, 10}, {1, 20}, {2, 30}, {-1, 255}});
    masked.legacyName = "masked";
    masked.clipping = 1;
    // Mask edges are canvas coordinates and the right and bottom ones are exclusive: this is the 2
    // by 2 square at x 2 to 3, y 0 to 1. The mask plane, channel -2, must therefore hold four
    // bytes, not the sixteen of the layer's own planes.
    masked.mask = true;
    masked.maskLeft = 2, masked.maskTop = 0, masked.maskRight = 4, masked.maskBottom = 2;
    Channel m;
    m.id = -2;
    m.plane = planeOf({255, 0, 0, 255});
    masked.channels.push_back(m);
    Record folder = solidRecord(0, 0, 0, 0, {{0, 0}, {1, 0}, {2, 0}, {-1, 0}});
    folder.legacyName = "folder";
    folder.section = kPsdSectionClosedFolder;
    // A folder's blend mode is taken from its section data: this key comes back as kModeThrough.
    folder.sectionKey = "pass";
    Record blue = solidRecord(5, 4, 3, 2, {{-1, 255}, {0, 0}, {1, 0}, {2, 255}});
    blue.legacyName = "?";
    // The legacy name stays a question mark, so a reader that preferred it over the unicode name
    // would be noticed.
    blue.hasUnicodeName = true;
    blue.unicodeName = u"\u9752\u3044";
    f.records = {red, divider, green, masked, folder, blue};
    // One plane per channel of 8 times 6 samples. The fill values 1, 2 and 3 occur in none of the
    // layers, so the merged image cannot pass for layer pixels.
    f.merged = {Bytes(48, 1), Bytes(48, 2), Bytes(48, 3)};
    return f;
}

TEST(PsdReader, FlatGrayscaleBecomesAnInvertedEightBitLayer)
{
    // The file stores brightness and the 8-bit layer stores coverage, so each sample becomes 255
    // minus itself: 255 gives 0, 0 gives 255 and 100 gives 155.
    File f;
    f.width = 3;
    f.height = 1;
    f.channels = 1;
    f.mode = kPsdModeGrayscale;
    f.merged = {planeOf({255, 0, 100})};
    // 0 is raw rows and 1 is PackBits. Both must give the same pixels and use up the file exactly,
    // or complete would not be 1.
    for (int compression : {0, 1}) {
        f.mergedCompression = compression;
        TestDoc doc;
        TPsdReadOption options;
        ASSERT_TRUE(readBytes(f.build(), *doc, options));
        EXPECT_EQ(options.complete, 1);
        ASSERT_EQ(doc->layerCount(), 1);
        const CMangaLayer& l = *doc->layerAt(0);
        EXPECT_TRUE(l.is8bpp());
        EXPECT_EQ(l.grid8.getPixel(0, 0), 0) << "white paper is empty";
        EXPECT_EQ(l.grid8.getPixel(1, 0), 255) << "black lines are full coverage";
        EXPECT_EQ(l.grid8.getPixel(2, 0), 155);
    }
}

TEST(PsdReader, FlatBitmapBecomesAOneBitLayer)
{
    // A row of 10 pixels takes two bytes, so the four bytes are two rows. 0x80 0x7F is 10000000
    // 01111111: pixels 0 and 9 are set and the last six bits are padding. 0x01 0x40 sets pixels 7
    // and 9 of the second row.
    File f;
    f.width = 10;
    f.height = 2;
    f.channels = 1;
    f.depth = 1;
    f.mode = kPsdModeBitmap;
    // Leftmost pixel in the high bit; the pad bits of the last byte are set
    // and must not matter.
    f.merged = {planeOf({0x80, 0x7F, 0x01, 0x40})};
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    ASSERT_EQ(doc->layerCount(), 1);
    const CMangaLayer& l = *doc->layerAt(0);
    ASSERT_TRUE(l.is1bpp());
    std::string rows;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x)
            rows += l.grid1.getPixel(x, y) ? '#' : '.';
        rows += '|';
    }
    EXPECT_EQ(rows, "#........#|.......#.#|");
}

TEST(PsdReader, FlatColourFilesBecomeOneOpaqueLayer)
{
    // The palette is stored as 256 reds, then 256 greens, then 256 blues, not as triples. Index 5
    // thus reads bytes 5, 261 and 517 and gives 0x112233.
    uint8_t palette[768] = {};
    palette[5] = 0x11, palette[256 + 5] = 0x22, palette[512 + 5] = 0x33;
    // In the first case the fourth plane is 0 at the pixel checked, yet the pixel must come out
    // with alpha 0xFF: an extra plane of a flat RGB file is not taken as transparency.
    struct Case {
        const char* what;
        int mode;
        int channels;
        std::vector<Bytes> planes;
        uint32_t pixel;
    } cases[] = {
        {"RGB with a fourth plane", kPsdModeRgb, 4,
         {planeOf({0x10, 0}), planeOf({0x20, 0}), planeOf({0x30, 0}), planeOf({0, 0})}, 0xFF102030u},
        {"indexed", kPsdModeIndexed, 1, {planeOf({5, 0})}, 0xFF112233u},
        // Ink 0 everywhere but full yellow: the fixed formula gives yellow.
        {"CMYK without a profile", kPsdModeCmyk, 4,
         {planeOf({255, 0}), planeOf({255, 0}), planeOf({0, 0}), planeOf({255, 0})}, 0xFFFFFF00u},
    };
    for (const Case& c : cases)
        for (int compression : {0, 1}) {
            File f;
            f.width = 2;
            f.height = 1;
            f.mode = c.mode;
            f.channels = c.channels;
            f.merged = c.planes;
            f.mergedCompression = compression;
            if (c.mode == kPsdModeIndexed)
                f.colorData.assign(palette, palette + 768);
            TestDoc doc;
            TPsdReadOption options;
            ASSERT_TRUE(readBytes(f.build(), *doc, options)) << c.what;
            EXPECT_EQ(options.complete, 1) << c.what;
            ASSERT_EQ(doc->layerCount(), 1) << c.what;
            const CMangaLayer& l = *doc->layerAt(0);
            EXPECT_TRUE(l.is32bpp()) << c.what;
            EXPECT_EQ(l.grid32.getPixel(0, 0), c.pixel) << c.what;
            // A missing profile is worth a warning only where the colours depend on it, so the RGB
            // and indexed cases must leave warnings at 0.
            EXPECT_EQ(options.warnings, c.mode == kPsdModeCmyk ? kPsdWarnNoProfile : 0) << c.what;
        }
}

TEST(PsdReader, LayeredFileRebuildsLayersFoldersAndProperties)
{
    // Six records go in and five layers come out. Indexes after the divider move down by one:
    // green is record 2 but layer 1, and the folder is record 4 but layer 3.
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(layeredFile().build(), *doc, options));
    EXPECT_EQ(options.complete, 1);
    EXPECT_EQ(doc->width(), 8);
    EXPECT_EQ(doc->height(), 6);
    // The divider does not stay.
    ASSERT_EQ(doc->layerCount(), 5);
    const CMangaLayer& red = *doc->layerAt(0);
    const CMangaLayer& green = *doc->layerAt(1);
    const CMangaLayer& masked = *doc->layerAt(2);
    const CMangaLayer& folder = *doc->layerAt(3);
    const CMangaLayer& blue = *doc->layerAt(4);

    EXPECT_EQ(red.name(), L"red");
    EXPECT_EQ(red.blendMode(), kModeMul);
    EXPECT_EQ(red.opacity(), 128);
    // The transparency fill of 200 is 0xC8 and goes into the pixel. The record's opacity of 128
    // stays a property of the layer and is not multiplied in.
    EXPECT_EQ(red.grid32.getPixel(1, 1), 0xC8FF0000u);
    EXPECT_EQ(red.grid32.getPixel(0, 0), 0u);
    EXPECT_TRUE(red.isTopLevel());

    EXPECT_TRUE(folder.isFolder());
    EXPECT_FALSE(folder.isFolderOpen());
    EXPECT_EQ(folder.blendMode(), kModeThrough);
    EXPECT_TRUE(folder.isTopLevel());
    EXPECT_EQ(green.parentId(), folder.id());
    EXPECT_EQ(masked.parentId(), folder.id());
    // The folder sits above its contents in the stack, so index 3 owns the lower indexes 1 and 2.
    EXPECT_EQ(doc->folderContents(3), (std::vector<int>{1, 2}));

    // Three channels: opaque wherever the record lies.
    EXPECT_EQ(green.grid32.getPixel(7, 5), 0xFF00FF00u);
    EXPECT_FALSE(green.isVisible());
    EXPECT_TRUE(green.isProtectAlpha());
    EXPECT_EQ(green.blendMode(), kModeNormal);

    EXPECT_TRUE(masked.isClipping());
    ASSERT_TRUE(masked.hasMask());
    const CLayerMask& m = *masked.mask();
    EXPECT_TRUE(m.enabled);
    // A layer mask here holds 16-bit hiding amounts, the reverse of the file's 8-bit showing
    // amounts: 255 becomes 0 and 0 becomes 0xFFFF. The plane 255, 0, 0, 255 fills the square at x
    // 2, y 0 row by row.
    EXPECT_EQ(m.image.getPixel(2, 0), 0) << "255 in the file: shown";
    EXPECT_EQ(m.image.getPixel(3, 0), 0xFFFF) << "0 in the file: hidden";
    EXPECT_EQ(m.image.getPixel(3, 1), 0);
    EXPECT_EQ(m.image.getPixel(6, 5), 0) << "outside the rectangle the default colour 255: shown";
    // Pixel (3, 2) is inside the layer but below the mask's square. The colours are the fills 10,
    // 20 and 30, or 0x0A, 0x14 and 0x1E.
    EXPECT_EQ(masked.grid32.getPixel(3, 2), 0xFF0A141Eu);

    EXPECT_EQ(blue.name(), L"\u9752\u3044") << "the unicode name wins";
    EXPECT_EQ(blue.grid32.getPixel(6, 5), 0xFF0000FFu);
    // Without a target resource the top layer is current.
    EXPECT_EQ(doc->currentLayerIndex(), 4);
}

TEST(PsdReader, RecordsOffTheCanvasAreCutToIt)
{
    // The record is 30 by 20 and starts at (-20, -10), so it reaches x 9 and y 9 and covers the
    // whole canvas. Canvas pixel (x, y) must come from column x + 20 and row y + 10 of its planes.
    File f;
    f.width = 10;
    f.height = 10;
    f.layerSection = true;
    Record r = solidRecord(-20, -10, 30, 20, {{-1, 255}, {0, 0}, {1, 0}, {2, 0}});
    // Red marks the record's column 20 (canvas x 0) in every row.
    for (int y = 0; y < 20; ++y)
        r.channels[1].plane[size_t(y) * 30 + 20] = 99;
    f.records = {r};
    f.merged = {Bytes(100), Bytes(100), Bytes(100)};
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    const CMangaLayer& l = *doc->layerAt(0);
    EXPECT_TRUE(l.isAtOrigin());
    EXPECT_EQ(l.width(), 10);
    // 99 is 0x63. Finding it at x 0 in both the first and the last row, with 0 beside it, shows
    // that the cut skips whole columns and keeps the row length of 30.
    EXPECT_EQ(l.grid32.getPixel(0, 0), 0xFF630000u);
    EXPECT_EQ(l.grid32.getPixel(0, 9), 0xFF630000u);
    EXPECT_EQ(l.grid32.getPixel(1, 0), 0xFF000000u);
}

TEST(PsdReader, ResourcesGiveResolutionGuidesAndTheCurrentLayer)
{
    File f = layeredFile();
    // Resolution is a fixed-point number with 16 fraction bits, high byte first: 0x012C0000 is
    // 300.0. It is given once for each direction.
    Bytes resolution = {0x01, 0x2C, 0, 0, 0, 1, 0, 2, 0x01, 0x2C, 0, 0, 0, 1, 0, 2};
    Bytes guides = {0, 0, 0, 1, 0, 0, 2, 0x40, 0, 0, 2, 0x40, 0, 0, 0, 2};
    // A guide is a signed 32-bit position in 1/32 pixel and a direction byte. 0x15F is 351, and
    // 351 / 32 is 10.96875; 0xFFFFFFE0 is -32, which gives -1.0. Reading the position as unsigned
    // would lose guides left of or above the canvas.
    const Bytes g1 = {0, 0, 1, 0x5F, 0}, g2 = {0xFF, 0xFF, 0xFF, 0xE0, 1};
    putBytes(guides, g1);
    putBytes(guides, g2);
    putBytes(f.resources, resourceBlock(7777, {1, 2, 3})); // not ours: passed
    putBytes(f.resources, resourceBlock(kPsdResResolution, resolution));
    putBytes(f.resources, resourceBlock(kPsdResGuides, guides));
    // 5 would be a valid index among the six records but is one past the five rebuilt layers, so
    // it is ignored like 60000, and the top layer, index 4, stays current.
    for (int target : {1, 5, 60000}) {
        File t = f;
        putBytes(t.resources, resourceBlock(kPsdResTargetLayer, {uint8_t(target >> 8), uint8_t(target)}));
        TestDoc doc;
        TPsdReadOption options;
        ASSERT_TRUE(readBytes(t.build(), *doc, options));
        EXPECT_EQ(doc->dpi(), 300);
        ASSERT_EQ(doc->guides().size(), 2u);
        EXPECT_EQ(doc->guides()[0].dir, 0);
        EXPECT_DOUBLE_EQ(doc->guides()[0].pos, 10.96875);
        EXPECT_EQ(doc->guides()[1].dir, 1);
        EXPECT_DOUBLE_EQ(doc->guides()[1].pos, -1.0);
        // Only an index inside the rebuilt stack is taken.
        EXPECT_EQ(doc->currentLayerIndex(), target == 1 ? 1 : 4) << target;
    }
}

TEST(PsdReader, MaskDefaultColourAndDisabledFlagAreKept)
{
    File f;
    f.width = 4;
    f.height = 1;
    f.layerSection = true;
    // The mask covers only x 1 of the four columns. Columns 0 and 3 must take the default colour,
    // here 0 and so 0xFFFF once inverted, while column 1 takes the plane's 255 and becomes 0. A
    // disabled mask still keeps its pixels.
    Record r = solidRecord(0, 0, 4, 1, {{-1, 255}, {0, 1}, {1, 2}, {2, 3}});
    r.mask = true;
    r.maskLeft = 1, r.maskRight = 2, r.maskTop = 0, r.maskBottom = 1;
    r.maskDefault = 0;   // hidden outside the rectangle
    r.maskFlags = 2;     // disabled
    Channel m;
    m.id = -2;
    m.plane = planeOf({255});
    r.channels.push_back(m);
    f.records = {r};
    f.merged = {Bytes(4), Bytes(4), Bytes(4)};
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    const CLayerMask* mask = doc->layerAt(0)->mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->enabled);
    EXPECT_EQ(mask->image.getPixel(0, 0), 0xFFFF);
    EXPECT_EQ(mask->image.getPixel(1, 0), 0);
    EXPECT_EQ(mask->image.getPixel(3, 0), 0xFFFF);
}

TEST(PsdReader, OtherChannelsAndUnknownBlocksArePassedByTheirLengths)
{
    File f;
    f.width = 2;
    f.height = 1;
    f.layerSection = true;
    // Channel -3 stands first, so the reader has to step over exactly its stated length to find
    // red. One byte too few or too many would shift the channels after it, and the pixel 40, 50,
    // 60 (0x28323C) would not come out.
    Record r = solidRecord(0, 0, 2, 1, {{-3, 7}, {0, 40}, {1, 50}, {2, 60}, {-1, 255}});
    r.channels[0].compression = 7; // a real user mask in a form we do not read
    r.channels[0].rawData = Bytes(5, 0xEE);
    // An additional layer block is a signature and key of four characters each, a length and the
    // data. This key is not used by the test's expectations; only its length of 4 matters, to
    // reach the next record data.
    Bytes block;
    putText(block, "8BIMlyid");
    put32(block, 4);
    put32(block, 99);
    r.blocks = block;
    f.records = {r};
    f.merged = {Bytes(2), Bytes(2), Bytes(2)};
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(1, 0), 0xFF28323Cu);
}

TEST(PsdReader, ZlibChannelsAreInflated)
{
    // compressBound gives an upper limit for the buffer. compress then writes the true length into
    // size, and the result is cut to it: left-over bytes would otherwise count as part of the
    // channel.
    auto deflated = [](const Bytes& raw) {
        uLongf size = compressBound(uLong(raw.size()));
        Bytes out(size);
        EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
        out.resize(size);
        return out;
    };
    File f;
    f.width = 3;
    f.height = 2;
    f.layerSection = true;
    Record r = solidRecord(0, 0, 3, 2, {{-1, 255}, {0, 0}, {1, 0}, {2, 0}});
    // channels[0] is transparency, so index 1 is red and index 2 is green. Each channel names its
    // own compression, and one record may mix them.
    r.channels[1].compression = 2;
    r.channels[1].rawData = deflated({1, 2, 3, 4, 5, 6});
    // With prediction each byte is the difference from its left neighbour.
    r.channels[2].compression = 3;
    // Prediction starts anew on each row and wraps at 256. Row 0 is 10, 11, 12; row 1 is 20, then
    // 20 + 254 = 274, which is 18, then 18 + 0 = 18. Hence green 0x0C at (2, 0) and 0x12 at (2,
    // 1).
    r.channels[2].rawData = deflated({10, 1, 1, 20, 254, 0});
    f.records = {r};
    f.merged = {Bytes(6), Bytes(6), Bytes(6)};
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    const CImageTile32& g = doc->layerAt(0)->grid32;
    EXPECT_EQ(g.getPixel(0, 0), 0xFF010A00u);
    EXPECT_EQ(g.getPixel(2, 0), 0xFF030C00u);
    EXPECT_EQ(g.getPixel(2, 1), 0xFF061200u);

    // A flat file whose merged image is one stream over all its planes.
    File plain;
    plain.width = 2;
    plain.height = 1;
    plain.channels = 3;
    plain.mergedCompression = 2;
    Bytes bytes = plain.build(); // header, sections, compression 2 and no data yet
    putBytes(bytes, deflated({1, 2, 3, 4, 5, 6}));
    TestDoc flatDoc;
    TPsdReadOption flatOptions;
    ASSERT_TRUE(readBytes(bytes, *flatDoc, flatOptions));
    EXPECT_EQ(flatOptions.complete, 1);
    // The stream holds the planes one after the other, 1 2, 3 4 and 5 6, so the second pixel takes
    // the second byte of each: 2, 4, 6.
    EXPECT_EQ(flatDoc->layerAt(0)->grid32.getPixel(1, 0), 0xFF020406u);
    bytes.push_back(0);
    TestDoc extra;
    TPsdReadOption extraOptions;
    ASSERT_TRUE(readBytes(bytes, *extra, extraOptions));
    EXPECT_EQ(extraOptions.complete, 0) << "a byte after the stream";
}

// Layers taller than a tile row are decoded in bands on several threads:
// the pixels must be those of the read on one thread, rows off the canvas,
// masks, layers without transparency, zlib channels and a channel given
// twice included; a row that breaks in a late band fails the whole read.
TEST(PsdReader, BandsOnSeveralThreadsGiveThePixelsOfOneThread)
{
    // The value depends on column, row and seed, so a row or plane put in the wrong place gives
    // other bytes, which a solid fill would hide. Sums beyond a byte, and the negative one that
    // seed -1 can give, wrap in the cast.
    auto pattern = [](int w, int h, int seed) {
        Bytes b(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                b[size_t(y) * size_t(w) + size_t(x)] = uint8_t((x * 7 + y * 13 + seed * 31) ^ (y >> 3));
        return b;
    };
    auto patterned = [&](int left, int top, int w, int h, std::vector<int> ids, int compression) {
        Record r;
        r.left = left, r.top = top, r.right = left + w, r.bottom = top + h;
        for (int id : ids) {
            Channel c;
            c.id = id;
            // The channel's position is part of the seed, so two channels with the same id differ.
            // In the mixed record the first red has seed 0 + 3 and the second 0 + 12, which lets
            // the test tell which one was kept.
            c.plane = pattern(w, h, id + 3 * int(r.channels.size()));
            c.compression = compression;
            r.channels.push_back(c);
        }
        return r;
    };
    File f;
    f.width = 300;
    f.height = 400;
    f.layerSection = true;
    // Off the canvas above and below, PackBits.
    const Record tall = patterned(-10, -30, 300, 460, {-1, 0, 1, 2}, 1);
    // No transparency channel, raw rows, a mask over most of the canvas.
    Record opaque = patterned(50, 100, 200, 250, {0, 1, 2}, 0);
    // The mask spans x 40 to 259 and y 90 to 379, which is the 220 by 290 of its plane. It reaches
    // beyond the record, which ends at x 249 and y 349, so mask rows and layer rows do not line
    // up.
    opaque.mask = true;
    opaque.maskLeft = 40, opaque.maskTop = 90, opaque.maskRight = 260, opaque.maskBottom = 380;
    opaque.maskDefault = 0;
    Channel m;
    m.id = -2;
    m.plane = pattern(220, 290, 9);
    opaque.channels.push_back(m);
    // A zlib channel among packed ones, and red given twice (the later wins).
    Record mixed = patterned(0, 0, 300, 400, {-1, 0, 1, 2, 0}, 1);
    {
        // channels[2] is green. Only the raw data is replaced; its plane stays as the record of
        // the expected values.
        uLongf size = compressBound(uLong(mixed.channels[2].plane.size()));
        Bytes out(size);
        ASSERT_EQ(compress(out.data(), &size, mixed.channels[2].plane.data(), uLong(mixed.channels[2].plane.size())),
                  Z_OK);
        out.resize(size);
        mixed.channels[2].compression = 2;
        mixed.channels[2].rawData = out;
    }
    f.records = {tall, opaque, mixed};
    f.merged = {Bytes(120000), Bytes(120000), Bytes(120000)};
    const Bytes file = f.build();

    // The thread settings are put back to true and 0 once the read has returned, and its result is
    // kept aside for that, so a read on one thread leaves no mark on later tests.
    auto readOn = [&](int threads, const Bytes& bytes, TestDoc& doc) {
        setThreadCount(threads);
        setMultiThreadEnabled(threads != 1);
        TPsdReadOption options;
        const bool ok = readBytes(bytes, *doc, options);
        setMultiThreadEnabled(true);
        setThreadCount(0);
        return ok;
    };
    // Mask samples follow their pixel in the same list, so one comparison covers both. The bounds
    // are the canvas size of this test, 300 by 400.
    auto pixelsOf = [](CMangaDoc& doc) {
        std::vector<uint32_t> all;
        for (int i = 0; i < doc.layerCount(); ++i) {
            const CMangaLayer* layer = doc.layerAt(i);
            for (int y = 0; y < 400; ++y)
                for (int x = 0; x < 300; ++x) {
                    all.push_back(layer->grid32.getPixel(x, y));
                    if (layer->mask())
                        all.push_back(layer->mask()->image.getPixel(x, y));
                }
        }
        return all;
    };
    // The read on one thread is the reference. If the two differ, the bands are at fault; the spot
    // checks below then rule out that both are wrong in the same way.
    TestDoc one, several;
    ASSERT_TRUE(readOn(1, file, one));
    ASSERT_TRUE(readOn(8, file, several));
    ASSERT_EQ(several->layerCount(), 3);
    ASSERT_NE(several->layerAt(1)->mask(), nullptr);
    const std::vector<uint32_t> a = pixelsOf(*one), b = pixelsOf(*several);
    EXPECT_TRUE(a == b);
    // Spot checks against the planes themselves: the tall layer's row 0 is
    // its plane's row 30; the opaque layer is opaque; red of the mixed
    // layer comes from its second red channel.
    const Record& t = tall;
    // The tall layer starts at (-10, -30), so canvas pixel (5, 0) is column 15 of row 30 in a
    // plane 300 wide. The channels are ordered transparency, red, green, blue, the byte order of
    // the pixel from the top.
    const CImageTile32& g0 = several->layerAt(0)->grid32;
    EXPECT_EQ(g0.getPixel(5, 0), uint32_t(t.channels[0].plane[30 * 300 + 15]) << 24
                                     | uint32_t(t.channels[1].plane[30 * 300 + 15]) << 16
                                     | uint32_t(t.channels[2].plane[30 * 300 + 15]) << 8
                                     | t.channels[3].plane[30 * 300 + 15]);
    // The record spans y 100 to 349: at y 300 the missing transparency channel means 255, while y
    // 360 lies below the record and stays empty.
    EXPECT_EQ(several->layerAt(1)->grid32.getPixel(60, 300) >> 24, 255u);
    EXPECT_EQ(several->layerAt(1)->grid32.getPixel(60, 360), 0u) << "outside the record";
    EXPECT_EQ((several->layerAt(2)->grid32.getPixel(7, 333) >> 16) & 0xFF, mixed.channels[4].plane[333 * 300 + 7]);

    // One bad packet in the last band of the tall layer: nothing is kept.
    File broken = f;
    // PackBits data opens with a table of two-byte packed lengths, high byte first, one for each
    // of the 460 rows. Byte 2 * 455 + 1 is thus the low byte of row 455's length.
    broken.records[0].channels[3].rawData = encodePlane(broken.records[0].channels[3].plane, 300, 460, 1);
    Bytes& data = broken.records[0].channels[3].rawData;
    // Row 455 one byte shorter and row 456 one longer: the table still adds
    // up, but row 455's last packet runs past its row.
    ASSERT_EQ(data[2 * 455 + 1], 303 & 0xFF);
    // The length 303 is 300 literal bytes and three packet headers, so the rows now claim 302 and
    // 304 and the total is unchanged. Row 455 lies at canvas y 425, below the 400 rows of the
    // canvas: the read must fail even for a row that is never shown.
    data[2 * 455 + 1] -= 1;
    data[2 * 456 + 1] += 1;
    TestDoc marked;
    prepareMarked(*marked);
    const std::string before = markOf(*marked);
    EXPECT_FALSE(readOn(8, broken.build(), marked));
    EXPECT_EQ(markOf(*marked), before);
}

TEST(PsdReader, CmykLayersAreConvertedWithTheirTransparency)
{
    File f;
    f.width = 2;
    f.height = 1;
    f.channels = 4;
    f.mode = kPsdModeCmyk;
    f.layerSection = true;
    // Stored values are 255 - ink: full cyan on the left, no ink on the right.
    Record r = solidRecord(0, 0, 2, 1, {{-1, 0}, {0, 0}, {1, 255}, {2, 255}, {3, 255}});
    // The left pixel has transparency 128, or 0x80, and stored cyan 0, which is full ink: red
    // drops to 0 and green and blue stay 255, giving 0x8000FFFF. The transparency is stored
    // directly and is not inverted like the inks.
    r.channels[0].plane = planeOf({128, 255});
    r.channels[1].plane = planeOf({0, 255});
    Record opaque = solidRecord(0, 0, 1, 1, {{0, 255}, {1, 255}, {2, 0}, {3, 255}});
    f.records = {r, opaque};
    f.merged = {Bytes(2), Bytes(2), Bytes(2), Bytes(2)};
    // The second pass adds 200 equal bytes as the profile. The layers must still load, with the
    // same warning and pixels as without any profile.
    for (bool badProfile : {false, true}) {
        File file = f;
        if (badProfile)
            putBytes(file.resources, resourceBlock(kPsdResIccProfile, Bytes(200, 7)));
        TestDoc doc;
        TPsdReadOption options;
        ASSERT_TRUE(readBytes(file.build(), *doc, options));
        // A profile that does not open counts as none: the fixed formula.
        EXPECT_EQ(options.warnings, kPsdWarnNoProfile);
        EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(0, 0), 0x8000FFFFu);
        EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(1, 0), 0xFFFFFFFFu);
        EXPECT_EQ(doc->layerAt(1)->grid32.getPixel(0, 0), 0xFFFFFF00u) << "no transparency: opaque";
        EXPECT_FALSE(doc->colorManager()->hasCmykProfile());
    }
}

TEST(PsdReader, TrailingBytesLoadTheLayersButLeaveTheFileIncomplete)
{
    // The three extra bytes come after the merged image. The layers have been read by then, so the
    // result is a loaded document with complete at 0, not a failure.
    File f = layeredFile();
    f.trailing = {1, 2, 3};
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    EXPECT_EQ(options.complete, 0);
    EXPECT_EQ(doc->layerCount(), 5);
}

TEST(PsdReader, HostileFilesFailAndLeaveTheDocumentAlone)
{
    using Edit = std::function<void(File&)>;
    // Each case makes one edit to a sound layeredFile, so the failure can be traced to that edit.
    // 16 and 32 bits and Lab are real kinds of PSD and are reported by name; 12 bits and mode 5
    // are not valid at all and must leave unsupported at its default.
    struct Case {
        const char* what;
        Edit edit;
        uint8_t unsupported = kPsdSupported; // a sound file's kind, named
    } cases[] = {
        {"signature", [](File& f) { f.signature = "8BPX"; }},
        {"large-document version", [](File& f) { f.version = 2; }},
        {"no channels", [](File& f) { f.channels = 0; }},
        {"57 channels", [](File& f) { f.channels = 57; }},
        {"zero width", [](File& f) { f.width = 0; }},
        {"width over 30000", [](File& f) { f.width = 30001; }},
        {"16 bits", [](File& f) { f.depth = 16; }, kPsdUnsupportedDepth},
        {"32 bits", [](File& f) { f.depth = 32; }, kPsdUnsupportedDepth},
        {"12 bits", [](File& f) { f.depth = 12; }},
        {"Lab mode", [](File& f) { f.mode = 9; }, kPsdUnsupportedMode},
        {"mode 5", [](File& f) { f.mode = 5; }},
        {"bitmap at 8 bits", [](File& f) { f.mode = kPsdModeBitmap; }},
        {"short palette", [](File& f) {
             // A palette needs 768 bytes, three times 256; this one is a single byte short.
             f.mode = kPsdModeIndexed;
             f.colorData = Bytes(767);
         }},
        {"inverted rectangle", [](File& f) { std::swap(f.records[0].left, f.records[0].right); }},
        {"record wider than 30000", [](File& f) { f.records[0].right = f.records[0].left + 30001; }},
        {"record blend signature", [](File& f) { f.records[2].signature = "MIB8"; }},
        {"extra data past the layer info", [](File& f) { f.records[5].extraLengthOverride = 1 << 20; }},
        {"channel length past the layer info",
         [](File& f) { f.records[5].channels[1].lengthOverride = 1 << 20; }},
        {"channel shorter than its rows", [](File& f) { f.records[0].channels[1].lengthOverride = 6; }},
        {"compression 2", [](File& f) {
             // The compression value itself is a supported one. What fails is the data: six zero
             // bytes are not a zlib stream.
             f.records[0].channels[1].compression = 2;
             f.records[0].channels[1].rawData = Bytes(6, 0);
         }},
        {"packed row overrunning its row", [](File& f) {
             // Count 4 per row for rows of 3: a literal of four.
             f.records[0].channels[1].rawData = {0, 4, 0, 4, 3, 1, 1, 1, 1, 3, 1, 1, 1, 1};
         }},
        {"too many records", [](File& f) { f.recordCountOverride = 2049; }},
        {"records past the layer info", [](File& f) { f.recordCountOverride = 9; }},
    };
    // The file is built anew for each case, so no edit reaches the next one.
    for (const Case& c : cases) {
        File f = layeredFile();
        c.edit(f);
        TestDoc doc;
        prepareMarked(*doc);
        const std::string before = markOf(*doc);
        TPsdReadOption options;
        // Set beforehand to show that the reader clears it: a caller that reuses its options must
        // not see the outcome of an earlier file.
        options.complete = 1;
        EXPECT_FALSE(readBytes(f.build(), *doc, options)) << c.what;
        EXPECT_EQ(options.complete, 0) << c.what;
        EXPECT_EQ(options.unsupported, c.unsupported) << c.what;
        // The depth is reported along with the reason, so 16 and 32 bits can be told apart
        // although they share one code.
        if (c.unsupported == kPsdUnsupportedDepth) {
            EXPECT_EQ(options.depth, f.depth) << c.what;
        }
        EXPECT_EQ(markOf(*doc), before) << c.what;
    }
}

// A header's size is not believed before the data: a few bytes cannot
// hold the merged image of a 20000 by 20000 file in any compression, so
// the flat layer is never made (nor its tiles made opaque).
TEST(PsdReader, AHugeFlatFileWithoutItsDataIsRefusedBeforeItsLayerIsMade)
{
    for (int compression : {0, 1, 2}) {
        SCOPED_TRACE(compression);
        // 20000 is below the 30000 limit on a side, so the header alone is acceptable and the
        // refusal has to come from the amount of data. The three raw planes would take 1.2 GB.
        File f;
        f.width = 20000;
        f.height = 20000;
        f.mode = kPsdModeRgb;
        f.channels = 3;
        f.merged = {planeOf({1, 2}), planeOf({3, 4}), planeOf({5, 6})};
        f.mergedRowBytes = 2;
        f.mergedCompression = compression;
        TestDoc doc;
        prepareMarked(*doc);
        const std::string before = markOf(*doc);
        TPsdReadOption options;
        // Opened after the marked document is made, so that document is not counted, while the
        // bytes from build() are. The limit of 16 MiB is far above what this small file needs and
        // far below a layer of 20000 by 20000.
        test::CLargestAllocationScope allocations;
        EXPECT_FALSE(readBytes(f.build(), *doc, options));
        EXPECT_LT(allocations.totalRequested(), size_t(16) << 20) << "allocated for data the file cannot hold";
        EXPECT_EQ(markOf(*doc), before);
    }
}

TEST(PsdReader, LengthFieldsPastTheirSectionsFail)
{
    // Patches the 4-byte field at the offset to 0x7FFFFFFF.
    const Bytes good = layeredFile().build();
    // The offsets hold only while layeredFile has no colour data and no resources: the header is
    // 26 bytes, and two empty sections take just their 4-byte lengths. Offset 38 is the length of
    // the layer info inside the layer section. Adding either kind of data to layeredFile would
    // move the later fields.
    const size_t colourLength = 26, resourcesLength = 30, layerLength = 34;
    for (size_t at : {colourLength, resourcesLength, layerLength, layerLength + 4}) {
        Bytes bad = good;
        bad[at] = 0x7F, bad[at + 1] = 0xFF, bad[at + 2] = 0xFF, bad[at + 3] = 0xFF;
        TestDoc doc;
        prepareMarked(*doc);
        TPsdReadOption options;
        EXPECT_FALSE(readBytes(bad, *doc, options)) << at;
        EXPECT_EQ(doc->layerCount(), 1) << at;
    }
}

TEST(PsdReader, OversizedCountsInsideBlocksAreCapped)
{
    File f = layeredFile();
    // A luni count far beyond its block, then a guide count beyond its data.
    Bytes luni;
    // The block is 8 bytes: the count of characters and two 16-bit characters. The count claims
    // far more, so the reader must stop at the block's end, which leaves "OK". That name also
    // replaces the legacy "red".
    putText(luni, "8BIMluni");
    put32(luni, 8);
    put32(luni, 0x7FFFFFFF);
    put16(luni, 'O');
    put16(luni, 'K');
    f.records[0].blocks = luni;
    // The count is 0xFFFFFFFF but a single five-byte guide follows, with position 32, or 1.0
    // pixel. The guide that fits is kept and the read goes on.
    Bytes guides = {0, 0, 0, 1, 0, 0, 2, 0x40, 0, 0, 2, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 32, 0};
    putBytes(f.resources, resourceBlock(kPsdResGuides, guides));
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    EXPECT_EQ(doc->layerAt(0)->name(), L"OK");
    ASSERT_EQ(doc->guides().size(), 1u);
    EXPECT_DOUBLE_EQ(doc->guides()[0].pos, 1.0);
}

TEST(PsdReader, EveryTruncationFailsCleanlyOrLoadsAnIncompleteFile)
{
    for (const Bytes& whole : {layeredFile().build(), [] {
             File flat = layeredFile();
             flat.layerSection = false;
             flat.mergedCompression = 1;
             return flat.build();
         }()}) {
        TestDoc doc;
        // Starts at 0, where the vector is empty and data() may be null, and stops one byte short
        // of the sound file, so complete can never rightly be 1.
        for (size_t n = 0; n < whole.size(); ++n) {
            const Bytes part(whole.begin(), whole.begin() + long(n));
            prepareMarked(*doc);
            const std::string before = markOf(*doc);
            TPsdReadOption options;
            // The check for five layers also covers the flat file: cut short it must fail, because
            // a success would give one layer and break the expectation.
            if (readBytes(part, *doc, options)) {
                // Only the merged image of a layered file may be cut.
                EXPECT_EQ(options.complete, 0) << n;
                // The document is reused for the next length, so prepareMarked has to reset it at
                // the start of each round, whatever this one left in it.
                EXPECT_EQ(doc->layerCount(), 5) << n;
            } else {
                EXPECT_EQ(markOf(*doc), before) << n;
            }
        }
    }
}

TEST(PsdReader, LineArtTurnsPixelsIntoBlackCoverage)
{
    // Both pixels are opaque, one black and one white. With lineArt set, darkness becomes the
    // alpha of a black pixel: 0, 0, 0 gives 0xFF000000, and 255, 255, 255 gives full transparency.
    File f;
    f.width = 2;
    f.height = 1;
    f.layerSection = true;
    f.records = {solidRecord(0, 0, 2, 1, {{-1, 255}, {0, 255}, {1, 255}, {2, 255}})};
    f.records[0].channels[1].plane = planeOf({0, 255});
    f.records[0].channels[2].plane = planeOf({0, 255});
    f.records[0].channels[3].plane = planeOf({0, 255});
    f.merged = {Bytes(2), Bytes(2), Bytes(2)};
    TestDoc doc;
    TPsdReadOption options;
    options.lineArt = 1;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(0, 0), 0xFF000000u) << "black stays";
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(1, 0), 0u) << "white vanishes";
}

TEST(PsdReader, RgbProfileReachesTheColourManager)
{
    // Little CMS's built-in sRGB profile as file bytes.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    ASSERT_NE(profile, nullptr);
    // The first call, without a buffer, only reports the size; the second fills the buffer of that
    // size.
    cmsUInt32Number size = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
    Bytes srgb(size);
    ASSERT_TRUE(cmsSaveProfileToMem(profile, srgb.data(), &size));
    cmsCloseProfile(profile);

    File f = layeredFile();
    putBytes(f.resources, resourceBlock(kPsdResIccProfile, srgb));
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readBytes(f.build(), *doc, options));
    EXPECT_TRUE(doc->colorManager()->hasRgbProfile());
    EXPECT_TRUE(doc->colorManager()->isEnabled());
    // The profile must be kept byte for byte, not opened and written out again, which could change
    // its bytes.
    EXPECT_EQ(doc->colorManager()->rgbProfileData(), srgb);
}

// Gives the tests a temporary folder through path(). It needs a suite name of its own, since
// googletest does not allow TEST and TEST_F to share one.
class PsdReaderFile : public TempFolderTest {};

TEST_F(PsdReaderFile, ReadsFromAPathAndRefusesAMissingFile)
{
    const Bytes bytes = layeredFile().build();
    // The cast is needed because QByteArray takes char pointers; the constructor copies the bytes.
    writeAll(path("doc.psd"), QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    TestDoc doc;
    TPsdReadOption options;
    ASSERT_TRUE(readPsd(path("doc.psd"), *doc, options, nullptr));
    EXPECT_EQ(options.complete, 1);
    EXPECT_EQ(doc->layerCount(), 5);
    TPsdReadOption missing;
    // Uses the document that was just loaded, so a missing file must leave its five layers alone.
    EXPECT_FALSE(readPsd(path("missing.psd"), *doc, missing, nullptr));
    EXPECT_EQ(doc->layerCount(), 5);
}

// A file read ahead is taken by the first open of its path, with the pixels
// and outcome of reading it then; a changed file, other options and a file
// that does not read are read by the open itself.
TEST_F(PsdReaderFile, AReadAheadGivesWhatTheOpenWouldRead)
{
    // Writes to one fixed path on purpose: the read ahead is matched to an open by path, so a
    // change has to happen under the same name.
    auto write = [&](const File& f) {
        const Bytes b = f.build();
        writeAll(path("ahead.psd"), QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size())));
    };
    // Puts the outcome, parents, opacities, every canvas pixel and one mask sample into a string,
    // since markOf alone would not notice different pixels.
    auto stateOf = [](CMangaDoc& doc, const TPsdReadOption& o) {
        std::string s = markOf(doc) + " complete " + std::to_string(o.complete);
        for (int i = 0; i < doc.layerCount(); ++i) {
            const CMangaLayer* layer = doc.layerAt(i);
            s += " | " + std::to_string(layer->parentId()) + " " + std::to_string(layer->opacity());
            for (int y = 0; y < doc.height(); ++y)
                for (int x = 0; x < doc.width(); ++x)
                    s += " " + std::to_string(layer->grid32.getPixel(x, y));
            if (layer->mask())
                s += " mask " + std::to_string(layer->mask()->image.getPixel(2, 1));
        }
        return s;
    };
    // The options are taken by value, so what the read writes into them stays out of the caller's
    // copy.
    auto plainRead = [&](TPsdReadOption options = TPsdReadOption()) {
        TestDoc doc;
        EXPECT_TRUE(readPsd(path("ahead.psd"), *doc, options, nullptr));
        return stateOf(*doc, options);
    };
    File first = layeredFile();
    first.trailing = {0}; // the outcome travels too: the file is incomplete
    File second = layeredFile();
    // Drops the blue layer. Together with the missing trailing byte this makes a file that differs
    // from the first in its layers and in complete.
    second.records.pop_back();

    // The reference is read before the read ahead starts. The other way round, plainRead would be
    // the first open of the path and could take the result the test wants to see used.
    write(first);
    const std::string expected = plainRead();
    startPsdPreread(path("ahead.psd"));
    TestDoc ahead;
    TPsdReadOption options;
    ASSERT_TRUE(readPsd(path("ahead.psd"), *ahead, options, nullptr));
    EXPECT_EQ(stateOf(*ahead, options), expected);
    // Pixels alone do not show this: layers that were read ahead must name as owner the document
    // passed to readPsd.
    for (int i = 0; i < ahead->layerCount(); ++i)
        EXPECT_EQ(ahead->layerAt(i)->owner(), ahead.doc.get());

    // Changed after the read began: the open reads the new file.
    write(second);
    const std::string changed = plainRead();
    EXPECT_NE(changed, expected);
    write(first);
    startPsdPreread(path("ahead.psd"));
    // Without the wait the background read might begin only after the second file is written, and
    // then there would be no outdated result to reject.
    waitForPsdPreread(); // the first file is read
    write(second);
    {
        TestDoc doc;
        TPsdReadOption o;
        ASSERT_TRUE(readPsd(path("ahead.psd"), *doc, o, nullptr));
        EXPECT_EQ(stateOf(*doc, o), changed);
    }

    // Other options are not the read ahead's.
    TPsdReadOption lineArt;
    lineArt.lineArt = 1;
    // The second file is still on disk, so this reference and the open below both read that one.
    // The read ahead between them runs without lineArt, and its pixels would be wrong here.
    const std::string drawn = plainRead(lineArt);
    startPsdPreread(path("ahead.psd"));
    {
        TestDoc doc;
        TPsdReadOption o;
        o.lineArt = 1;
        ASSERT_TRUE(readPsd(path("ahead.psd"), *doc, o, nullptr));
        EXPECT_EQ(stateOf(*doc, o), drawn);
    }
    // Ends the read ahead, which the open with other options had no use for, before the path is
    // written again.
    endPsdPreread();

    // A file that does not read leaves the document as it was.
    File broken = layeredFile();
    // The read ahead fails on the signature in the background, where nobody sees the result. The
    // open must still return false itself and leave the marked document as it was.
    broken.signature = "8BPX";
    write(broken);
    startPsdPreread(path("ahead.psd"));
    TestDoc marked;
    prepareMarked(*marked);
    const std::string before = markOf(*marked);
    TPsdReadOption o;
    EXPECT_FALSE(readPsd(path("ahead.psd"), *marked, o, nullptr));
    EXPECT_EQ(markOf(*marked), before);
}

} // namespace

} // namespace
} // namespace MARROWLARK_UNITY_ID
