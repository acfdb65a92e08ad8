/*
 * Round-trips a layer's materials through "Material" elements and binary chunks. Most tests fill a
 * layer from makeLayer, pass it to writeKvpMaterials, then give the same element and chunk prefix
 * to readKvpMaterials on a fresh layer. The others build elements with layerWith, some with raw
 * chunks put into the fixture's file first. A bitmap's pixels travel in a chunk named by the
 * prefix plus the element's index, while frames live in attributes alone, so the element and the
 * chunk file must be kept in step. listState turns a whole list into text for before and after
 * comparisons.
 */
#include "formats/kvp/material_records.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_layer.h"
#include "formats/kvp/row_blocks.h"
#include "kvp_chunk_test_support.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::TBytes;
using test::appendBytes;
using test::appendInt32;
using test::gridState;

using TAttrs = std::vector<std::pair<const char*, std::string>>;

// A new layer on each call, so a test that reads into one cannot pass on materials left from the
// layer it wrote.
std::unique_ptr<CMangaLayer> makeLayer()
{
    auto layer = std::make_unique<CMangaLayer>();
    layer->initAs(kLayerType32Bit, 400, 300, nullptr);
    return layer;
}

// The solid fill gives each row content, and the marks make a shifted row or column show in a
// comparison. h must be above zero because of the modulo.
CImage32 picture(int w, int h, uint32_t color)
{
    CImage32 img(w, h);
    img.fill(color);
    // With h = 40, column 45 is marked in row 45 % 40 = 5 with 0xFF00002D, so the mark's low bits
    // name its column.
    for (int x = 0; x < w; x += 5)
        img.setPixel(x, x % h, 0xFF000000u | uint32_t(x));
    return img;
}

// Scale 1 and rotation 0, so position is the one thing that varies. Whole coordinates are used
// with it, because fractions do not survive a write.
TMaterialPlacement at(double x, double y)
{
    TMaterialPlacement p;
    p.setTransform(x, y, 1.0, 1.0, 0.0);
    return p;
}

// Names come in document order, so comparing the vectors also pins the order of the attributes. A
// null element gives an empty list, and the comparison fails without a crash.
std::vector<std::string> attributeNames(const TiXmlElement* e)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

std::string attr(const TiXmlElement* e, const char* name)
{
    const std::string* v = e ? e->Attribute(std::string(name)) : nullptr;
    return v ? *v : std::string("<none>");
}

// The order of the sets matters: the position of a set becomes the element index that chunk names
// are built from.
TiXmlElement layerWith(const std::vector<TAttrs>& materials)
{
    TiXmlElement layer("Layer");
    for (const TAttrs& attrs : materials) {
        TiXmlElement m("Material");
        for (const auto& a : attrs)
            m.SetAttribute(a.first, a.second);
        // InsertEndChild stores a clone, so m may go out of scope at the end of each round.
        layer.InsertEndChild(m);
    }
    return layer;
}

// Kinds, placements and pictures of the whole list.
std::string listState(const CMangaLayer& layer)
{
    // Two limits of this text: std::to_string prints six decimals, so smaller differences vanish,
    // and a polygon shows just the number of its points. Tests that care about the coordinates
    // compare them separately.
    const CMaterialList& list = layer.materials();
    std::string s = std::to_string(list.count()) + ":";
    for (int i = 0; i < list.count(); ++i) {
        const CMaterial& m = *list.items.at(i);
        const TMaterialPlacement& p = m.placement;
        s += std::to_string(m.kind) + "/" + std::to_string(p.x) + "," + std::to_string(p.y) + ","
             + std::to_string(p.mulx) + "," + std::to_string(p.muly) + "," + std::to_string(p.rot)
             + "/" + std::to_string(p.x0) + "," + std::to_string(p.y0) + "," + std::to_string(p.x1)
             + "," + std::to_string(p.y1) + "/" + std::to_string(p.fw) + "/"
             + std::to_string(p.color) + "/" + std::to_string(p.points.size()) + "/"
             + gridState(m.pixels) + ";";
    }
    return s;
}

using KvpMaterialRecords = test::KvpChunkTest;

// Truncation goes toward zero: 12.75 becomes 12 and -3.5 becomes -3, where rounding down would
// give -4. The scales and the rotation keep their fractions.
TEST_F(KvpMaterialRecords, BitmapIsStoredWithItsPositionTruncatedAndReadsBack)
{
    auto layer = makeLayer();
    TMaterialPlacement p;
    p.setTransform(12.75, -3.5, 2.0, 0.5, 0.25);
    ASSERT_NE(layer->materials().addImage(picture(150, 40, 0xFF336699u), p, false), nullptr);
    TiXmlElement e("Layer");
    // The attributes go into e and the pixels into the chunk writer. The prefix "layer3overlay"
    // and index 0 give the chunk name "layer3overlay0".
    ASSERT_TRUE(writeKvpMaterials(*layer, &e, writer(), "layer3overlay"));

    const TiXmlElement* m = e.FirstChildElement("Material");
    EXPECT_EQ(attributeNames(m), (std::vector<std::string>{"type", "width", "height", "bpp", "x",
                                                            "y", "mulx", "muly", "rot", "bin"}));
    EXPECT_EQ(attr(m, "type"), "bitmap");
    EXPECT_EQ(attr(m, "width"), "150");
    EXPECT_EQ(attr(m, "height"), "40");
    EXPECT_EQ(attr(m, "bpp"), "32");
    EXPECT_EQ(attr(m, "x"), "12");
    EXPECT_EQ(attr(m, "y"), "-3");
    EXPECT_EQ(attr(m, "mulx"), "2");
    EXPECT_EQ(attr(m, "muly"), "0.5");
    EXPECT_EQ(attr(m, "rot"), "0.25");
    EXPECT_EQ(attr(m, "bin"), "layer3overlay0");
    TPacHeader h;
    ASSERT_TRUE(reader()->findChunk("layer3overlay0", h));
    EXPECT_EQ(h.compression, kPacZlib);

    auto back = makeLayer();
    // The prefix must be the one used for writing, since the chunk is looked up by prefix and
    // index.
    ASSERT_TRUE(readKvpMaterials(*back, &e, reader(), "layer3overlay"));
    ASSERT_EQ(back->materials().count(), 1);
    const CMaterial& got = *back->materials().items.at(0);
    EXPECT_EQ(got.kind, kMaterialBitmap);
    // The fraction is gone for good, which is why this test compares fields and not the listState
    // of both layers.
    EXPECT_EQ(got.placement.x, 12.0);
    EXPECT_EQ(got.placement.y, -3.0);
    EXPECT_EQ(got.placement.mulx, 2.0);
    EXPECT_EQ(got.placement.muly, 0.5);
    EXPECT_EQ(got.placement.rot, 0.25);
    EXPECT_EQ(gridState(got.pixels), gridState(layer->materials().items.at(0)->pixels));
    // Reading also builds the levels of the picture; the test makes no call of its own for that.
    EXPECT_TRUE(got.levels.level(1)->hasContent());
}

// A row is stored as a 4-byte row number followed by W pixels of 4 bytes, where W is the width
// rounded up to a multiple of 64.
TEST_F(KvpMaterialRecords, OnlyRowsWithContentAreStoredAsWholeBlocks)
{
    auto layer = makeLayer();
    CMaterialList& list = layer->materials();
    (void)list.addImage(picture(100, 50, 0xFF112233u), at(0, 0), false); // W = 128
    (void)list.addImage(picture(64, 10, 0xFF112233u), at(0, 0), false);  // W = 64
    // Zero pixels in all 30 rows, so no row qualifies for storing.
    CImage32 clear(30, 30);
    clear.fill(0u);
    (void)list.addImage(clear, at(0, 0), false); // nothing to store
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeKvpMaterials(*layer, &e, writer(), "p"));
    TPacHeader h;
    TBytes bytes;
    ASSERT_TRUE(chunk("p0", h, bytes));
    // Width 100 rounds up to 128 pixels, or 512 bytes, so 50 rows take 50 * 516 = 25800 bytes. The
    // next picture is exactly 64 wide and takes 10 * 260 = 2600.
    EXPECT_EQ(bytes.size(), 50u * (4 + 512));
    ASSERT_TRUE(chunk("p1", h, bytes));
    EXPECT_EQ(bytes.size(), 10u * (4 + 256));
    // An empty picture still gets its chunk, with a raw size of zero.
    ASSERT_TRUE(reader()->findChunk("p2", h));
    EXPECT_EQ(h.rawSize, 0u);

    auto back = makeLayer();
    ASSERT_TRUE(readKvpMaterials(*back, &e, reader(), "p"));
    ASSERT_EQ(back->materials().count(), 3);
    // The material keeps its place in the list, but its grid comes back 0 by 0 and not 30 by 30.
    const CImageTile32& empty = back->materials().items.at(2)->pixels;
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
}

// The number in a chunk name is the element's index and not a count of bitmaps. The frame at index
// 1 leaves a gap, and the second bitmap is stored under 2.
TEST_F(KvpMaterialRecords, ChunksFollowTheIndexOfEachElement)
{
    auto layer = makeLayer();
    CMaterialList& list = layer->materials();
    (void)list.addImage(picture(20, 20, 0xFF0000FFu), at(5, 5), false);
    TMaterialPlacement frame;
    // Corners first, then the frame width.
    frame.setFrameRect(1, 2, 3, 4, 2);
    (void)list.add(frame, true, false);
    (void)list.addImage(picture(30, 10, 0xFF00FF00u), at(7, 7), false);
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeKvpMaterials(*layer, &e, writer(), "layer0overlay"));
    EXPECT_TRUE(hasChunk("layer0overlay0"));
    EXPECT_FALSE(hasChunk("layer0overlay1"));
    EXPECT_TRUE(hasChunk("layer0overlay2"));

    auto back = makeLayer();
    ASSERT_TRUE(readKvpMaterials(*back, &e, reader(), "layer0overlay"));
    // Positions 5,5 and 7,7 are whole numbers, so truncation changes nothing and the full states
    // can match.
    EXPECT_EQ(listState(*back), listState(*layer));
    // The list's composite is ready after the read, with no further call from the test.
    EXPECT_TRUE(back->materials().composite.hasContent());
}

// Unlike bitmap positions, frame corners keep fractions such as 10.5 and 220.25.
TEST_F(KvpMaterialRecords, FramesKeepTheirGeometryWidthAndColour)
{
    auto layer = makeLayer();
    CMaterialList& list = layer->materials();
    TMaterialPlacement rect;
    rect.setFrameRect(10.5, 20, 110, 220.25, 2);
    // Red, green and blue are stored without alpha, and a frame is read back opaque. Both colours
    // here have alpha FF, so the states can be equal.
    rect.color = 0xFFFF0000u;
    (void)list.add(rect, true, false);
    TMaterialPlacement poly;
    poly.setPolygon({{0, 0}, {10, 0}, {5, 8}}, 3);
    poly.color = 0xFF102030u;
    (void)list.add(poly, false, false);
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeKvpMaterials(*layer, &e, writer(), "p"));

    const TiXmlElement* r = e.FirstChildElement("Material");
    EXPECT_EQ(attributeNames(r), (std::vector<std::string>{"type", "x0", "y0", "x1", "y1", "fw",
                                                            "red", "green", "blue"}));
    EXPECT_EQ(attr(r, "type"), "frameRect");
    EXPECT_EQ(attr(r, "x0"), "10.5");
    EXPECT_EQ(attr(r, "fw"), "2");
    EXPECT_EQ(attr(r, "red"), "255");
    EXPECT_EQ(attr(r, "green"), "0");
    EXPECT_EQ(attr(r, "blue"), "0");
    const TiXmlElement* q = r->NextSiblingElement("Material");
    // "num" stands before the numbered coordinate pairs and tells the reader how many to expect.
    EXPECT_EQ(attributeNames(q), (std::vector<std::string>{"type", "num", "x0", "y0", "x1", "y1",
                                                            "x2", "y2", "fw", "red", "green",
                                                            "blue"}));
    EXPECT_EQ(attr(q, "x2"), "5");
    EXPECT_EQ(attr(q, "y2"), "8");

    auto back = makeLayer();
    // Frames have no chunks, so a null reader is enough here.
    ASSERT_TRUE(readKvpMaterials(*back, &e, nullptr, "p"));
    EXPECT_EQ(listState(*back), listState(*layer));
    const CMaterial& p = *back->materials().items.at(1);
    // listState holds the number of points and not their coordinates, so the last point is checked
    // by hand.
    ASSERT_EQ(p.placement.points.size(), 3u);
    EXPECT_EQ(p.placement.points[2].x, 5.0);
    EXPECT_EQ(p.placement.points[2].y, 8.0);
}

// The defaults are the square from 0,0 to 100,100, width 4 and opaque black.
TEST_F(KvpMaterialRecords, MissingFrameAttributesTakeTheirDefaults)
{
    const TiXmlElement e = layerWith({
        {{"type", "frameRect"}},
        {{"type", "frameRect"}, {"red", "300"}, {"green", "-1"}},
        {{"type", "framePoly"}, {"num", "2"}, {"x1", "4"}},
    });
    auto layer = makeLayer();
    ASSERT_TRUE(readKvpMaterials(*layer, &e, nullptr, "p"));
    ASSERT_EQ(layer->materials().count(), 3);
    const TMaterialPlacement& a = layer->materials().items.at(0)->placement;
    EXPECT_EQ(a.x0, 0.0);
    EXPECT_EQ(a.y0, 0.0);
    EXPECT_EQ(a.x1, 100.0);
    EXPECT_EQ(a.y1, 100.0);
    EXPECT_EQ(a.fw, 4);
    EXPECT_EQ(a.color, 0xFF000000u);
    // Out of range channels wrap and are not clamped: 300 is 256 + 44, which leaves 0x2C, and -1
    // leaves 0xFF. The missing blue is 0.
    EXPECT_EQ(layer->materials().items.at(1)->placement.color, 0xFF2CFF00u); // low 8 bits
    const TMaterialPlacement& c = layer->materials().items.at(2)->placement;
    // "num" decides the point count even when coordinates are absent; the y1 that was not given
    // reads as 0.
    ASSERT_EQ(c.points.size(), 2u);
    EXPECT_EQ(c.points[1].x, 4.0);
    EXPECT_EQ(c.points[1].y, 0.0);
    EXPECT_EQ(c.fw, 4);
}

TEST_F(KvpMaterialRecords, UnknownTypesAndEmptyPolygonsAddNothingButCountForChunkNames)
{
    // The bitmap is the second element, so its chunk is p1.
    TBytes rows;
    // One block for row 0. The width of 10 rounds up to 64 pixels, so the block is 4 + 256 = 260
    // bytes.
    appendInt32(rows, 0);
    // resize fills just the new bytes, so the row number stays 0 and the 64 pixels become opaque
    // white.
    rows.resize(4 + 64 * 4, 0xFF);
    addChunk("p1", rows, kPacZlib);
    // Type names are case sensitive, so "Bitmap" is unknown. It is skipped without an error, as
    // are a polygon with no "num" or a negative one and an empty type.
    const TiXmlElement e = layerWith({
        {{"type", "Bitmap"}},
        {{"type", "bitmap"}, {"width", "10"}, {"height", "2"}},
        {{"type", "framePoly"}},
        {{"type", "framePoly"}, {"num", "-2"}},
        {{"type", ""}},
    });
    auto layer = makeLayer();
    ASSERT_TRUE(readKvpMaterials(*layer, &e, reader(), "p"));
    ASSERT_EQ(layer->materials().count(), 1);
    const CImageTile32& g = layer->materials().items.at(0)->pixels;
    EXPECT_EQ(g.width, 10);
    // Column 9 is the last inside the width. Row 1 has no block in the chunk and therefore reads
    // as zero.
    EXPECT_EQ(g.getPixel(9, 0), 0xFFFFFFFFu);
    EXPECT_EQ(g.getPixel(9, 1), 0u);
}

// The pixels have alpha 0 but white colour bits. Reading must reduce such a tile to plain zero, so
// that it counts as empty.
TEST_F(KvpMaterialRecords, TransparentUniformTilesBecomeZeroOnReading)
{
    TBytes rows;
    for (int y = 0; y < 128; ++y) {
        appendInt32(rows, y);
        const std::vector<uint32_t> row(128, 0x00FFFFFFu);
        appendBytes(rows, row.data(), row.size() * 4);
    }
    addChunk("p0", rows, kPacZlib);
    const TiXmlElement e = layerWith({{{"type", "bitmap"}, {"width", "128"}, {"height", "128"}}});
    auto layer = makeLayer();
    ASSERT_TRUE(readKvpMaterials(*layer, &e, reader(), "p"));
    const CImageTile32& g = layer->materials().items.at(0)->pixels;
    // A uniform tile has no pixel storage of its own: its pointer is null and fillValue gives the
    // one colour.
    EXPECT_EQ(g.tile(0, 0), nullptr);
    EXPECT_EQ(g.fillValue(0, 0), 0u);
}

// Reading is all or nothing: one bad element or chunk makes the call fail, and neither the
// elements before it nor the old list may be touched.
TEST_F(KvpMaterialRecords, DamagedRecordsFailAndLeaveTheListAsItWas)
{
    TBytes cut;
    appendInt32(cut, 0);
    // A full block for width 64 is 260 bytes; this one stops at 257, inside its last pixel. The
    // name ends in 1 because the damaged element comes second in the loop below.
    cut.resize(4 + 64 * 4 - 3, 0xFF);
    addChunk("cut1", cut, kPacZlib);
    {
        // A deflated chunk whose stream is junk.
        const TBytes junk = {0x78, 0x9c, 0xff, 0xff, 0xff, 0x00, 'j'};
        TPacHeader h;
        // Header and payload are written by hand, so the sizes must be filled in here: 7 stored
        // bytes, a promised raw size of 1000, and a chunk size that includes the header.
        ASSERT_TRUE(makePacHeader(h, "junk1", kPacZlib));
        h.storedSize = uint32_t(junk.size());
        h.rawSize = 1000;
        h.chunkSize = h.storedSize + kPacHeaderSize;
        ASSERT_TRUE(writer().write(&h, kPacHeaderSize));
        ASSERT_TRUE(writer().write(junk.data(), int64_t(junk.size())));
    }
    struct TCase {
        const char* prefix;
        TAttrs attrs;
    };
    // The "p" cases carry a bad number, size or count in their attributes. "cut" and "junk" have
    // sound attributes and point at the damaged chunks above.
    const TCase cases[] = {
        {"p", {{"type", "bitmap"}, {"x", "abc"}}},
        {"p", {{"type", "bitmap"}, {"mulx", "nan"}}},
        {"p", {{"type", "bitmap"}, {"rot", "1e999"}}},
        {"p", {{"type", "bitmap"}, {"width", "-1"}}},
        {"p", {{"type", "bitmap"}, {"width", "70000"}, {"height", "1"}}},
        {"p", {{"type", "frameRect"}, {"x1", "1.5.1"}}},
        {"p", {{"type", "frameRect"}, {"fw", "-3"}}},
        {"p", {{"type", "frameRect"}, {"red", "1.5"}}},
        {"p", {{"type", "framePoly"}, {"num", "1000000"}}},
        {"p", {{"type", "framePoly"}, {"num", "2"}, {"y1", "z"}}},
        {"p", {{"type", "framePoly"}, {"num", "x"}}},
        {"cut", {{"type", "bitmap"}, {"width", "64"}, {"height", "4"}}},
        {"junk", {{"type", "bitmap"}, {"width", "64"}, {"height", "4"}}},
    };
    for (const TCase& c : cases) {
        auto layer = makeLayer();
        (void)layer->materials().addImage(picture(8, 8, 0xFF445566u), at(1, 1), false);
        // Taken after a picture has been added, so a read that cleared the list would be noticed
        // too.
        const std::string before = listState(*layer);
        // A good element first: nothing of it may be added either.
        const TiXmlElement e = layerWith({{{"type", "frameRect"}}, c.attrs});
        EXPECT_FALSE(readKvpMaterials(*layer, &e, reader(), c.prefix))
            << c.prefix << " " << c.attrs.back().first << "=" << c.attrs.back().second;
        EXPECT_EQ(listState(*layer), before) << c.attrs.back().second;
    }
}

// The list holds 1024 materials. Of 1030 elements the last 6 are dropped, and the read still
// succeeds.
TEST_F(KvpMaterialRecords, ElementsBeyondTheListsCapacityAddNothing)
{
    TiXmlElement e("Layer");
    TiXmlElement frame("Material");
    frame.SetAttribute("type", "frameRect");
    for (int i = 0; i < 1030; ++i)
        e.InsertEndChild(frame);
    auto layer = makeLayer();
    ASSERT_TRUE(readKvpMaterials(*layer, &e, nullptr, "p"));
    EXPECT_EQ(layer->materials().count(), 1024);

    auto nearlyFull = makeLayer();
    TMaterialPlacement p;
    for (int i = 0; i < 1020; ++i)
        (void)nearlyFull->materials().add(p, true, false);
    // The limit counts what is already there: 1020 materials leave room for 4 of the 1030
    // elements.
    ASSERT_TRUE(readKvpMaterials(*nearlyFull, &e, nullptr, "p"));
    EXPECT_EQ(nearlyFull->materials().count(), 1024);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
