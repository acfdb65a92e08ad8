/*
 * Checks how a layer's mask is written as a "LayerMask" child of its "Layer" element plus a pixel
 * chunk, and how the two are read back into a layer. Tests either let writeKvpLayerMask produce
 * both parts or build them by hand with maskElement and maskRow, which allows records the writer
 * would not make. The fixture supplies the chunk file, and a test that uses both sides writes its
 * chunks before it asks for the reader. Whole masks are compared as text, so that a failed read
 * can be shown to have changed nothing.
 */
#include "formats/kvp/mask_records.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "formats/kvp/row_blocks.h"
#include "kvp_chunk_test_support.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

namespace vemo {
namespace {

using test::TBytes;
using test::appendInt32;
using test::gridState;

// The default size spans several 128 pixel tiles and differs from the mask sizes used in most
// tests, so a mask size taken from the layer would be noticed.
std::unique_ptr<CMangaLayer> makeLayer(int w = 300, int h = 200)
{
    auto layer = std::make_unique<CMangaLayer>();
    layer->initAs(kLayerType32Bit, w, h, nullptr);
    return layer;
}

// The attribute names of an element in their order.
std::vector<std::string> attributeNames(const TiXmlElement* e)
{
    std::vector<std::string> names;
    // A null element gives an empty list, so a missing "LayerMask" shows as a failed comparison
    // and not as a crash.
    for (const TiXmlAttribute* a = e ? e->FirstAttribute() : nullptr; a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

// Everything readKvpLayerMask may change.
std::string maskState(const CMangaLayer& layer)
{
    // A layer without a mask has a state of its own, "none", so a failed read that created a mask
    // is noticed as well.
    const CLayerMask* m = layer.mask();
    if (!m)
        return "none";
    // The link flag and the edit target belong to the layer and not to the mask, but reading a
    // mask record can change them, so they are part of the state.
    return gridState(m->image) + " at " + std::to_string(m->offsetX()) + ","
           + std::to_string(m->offsetY()) + " enabled " + std::to_string(m->enabled) + " link "
           + std::to_string(layer.isMaskLinked()) + " target " + std::to_string(layer.editTarget());
}

// The mask element is wrapped in a "Layer" because the reader is handed the layer's element and
// looks for the child itself. InsertEndChild stores a copy, so the local mask element may go away.
TiXmlElement maskElement(const std::vector<std::pair<const char*, std::string>>& attributes)
{
    TiXmlElement layer("Layer");
    TiXmlElement mask("LayerMask");
    for (const auto& a : attributes)
        mask.SetAttribute(a.first, a.second);
    layer.InsertEndChild(mask);
    return layer;
}

// binType 1 rows of a mask w wide: y, then 2 x roundup(w, 64) bytes.
TBytes maskRow(int w, int32_t y, uint16_t value)
{
    TBytes b;
    appendInt32(b, y);
    // Rows are padded to whole groups of 64 pixels. A mask 100 wide gives (100 + 63) / 64 * 64 =
    // 128 pixels, so a row takes 4 + 256 = 260 bytes.
    const size_t pixels = (size_t(w) + 63) / 64 * 64;
    for (size_t x = 0; x < pixels; ++x) {
        // The low byte goes first, so 0x1234 is stored as 34 12.
        b.push_back(uint8_t(value));
        b.push_back(uint8_t(value >> 8));
    }
    return b;
}

using KvpMaskRecords = test::KvpChunkTest;

TEST_F(KvpMaskRecords, DefaultMaskWritesOnlySizeAndChunk)
{
    auto layer = makeLayer();
    // The argument of createMask is the edit target: 0 keeps edits on the layer, 1 sends them to
    // the mask.
    ASSERT_NE(layer->createMask(0), nullptr);
    TiXmlElement e("Layer");
    // A child that is already there, to show that the mask element goes behind it and replaces
    // nothing.
    e.InsertEndChild(TiXmlElement("Material"));
    ASSERT_TRUE(writeKvpLayerMask(*layer, &e, writer(), "layer0mask", TKvpSaveParam()));
    const TiXmlElement* m = e.FirstChildElement("LayerMask");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(e.FirstChildElement(), e.FirstChildElement("Material")); // appended after
    // A mask at offset 0, 0 that is linked and enabled needs no attribute for any of that.
    EXPECT_EQ(attributeNames(m), (std::vector<std::string>{"width", "height", "binType", "bin"}));
    // Asked with a std::string name, TinyXML returns a pointer to a std::string. Dereferencing it
    // compares the text, where the other overload would give a bare char pointer.
    EXPECT_EQ(*m->Attribute(std::string("width")), "300");
    EXPECT_EQ(*m->Attribute(std::string("height")), "200");
    EXPECT_EQ(*m->Attribute(std::string("binType")), "2");
    EXPECT_EQ(*m->Attribute(std::string("bin")), "layer0mask");
    EXPECT_TRUE(hasChunk("layer0mask"));
}

TEST_F(KvpMaskRecords, PixelsOffsetAndFlagsComeBackWithZlibAndSnappy)
{
    // The layers and elements outlive the first loop because the second one reads them back and
    // compares against the sources. Both chunks go into the file before the reader is used.
    std::unique_ptr<CMangaLayer> sources[2];
    TiXmlElement elements[2] = {TiXmlElement("Layer"), TiXmlElement("Layer")};
    for (int zlib = 0; zlib < 2; ++zlib) {
        auto& layer = sources[zlib];
        layer = makeLayer();
        CLayerMask* mask = layer->createMask(0);
        ASSERT_NE(mask, nullptr);
        // 260 by 150 makes three tile columns and two tile rows, with partial tiles at the right
        // and bottom edges.
        ASSERT_TRUE(mask->image.resize(260, 150));
        // Every third column gets one pixel with a value of its own, and the row wraps at 150. At
        // x = 153 that is row 3 with the value 0x1000 + 153.
        for (int x = 0; x < 260; x += 3)
            mask->image.setPixel(x, x % 150, uint16_t(0x1000 + x));
        // One tile of a single value, so the round trip covers a fill value beside tiles with
        // separate pixels.
        mask->image.setTileUniform(2, 1, 0xFFFF);
        mask->setOffset(-5, 3);
        mask->enabled = 0;
        layer->setMaskLinked(false);

        TKvpSaveParam param;
        param.zlibTiles = uint8_t(zlib);
        TiXmlElement& e = elements[zlib];
        ASSERT_TRUE(writeKvpLayerMask(*layer, &e, writer(), "layer" + std::to_string(zlib) + "mask",
                                      param));
        const TiXmlElement* m = e.FirstChildElement("LayerMask");
        EXPECT_EQ(attributeNames(m), (std::vector<std::string>{"width", "height", "ofsx", "ofsy",
                                                                "link", "enabled", "binType",
                                                                "bin"}));
        EXPECT_EQ(*m->Attribute(std::string("ofsx")), "-5");
        EXPECT_EQ(*m->Attribute(std::string("ofsy")), "3");
        EXPECT_EQ(*m->Attribute(std::string("link")), "false");
        EXPECT_EQ(*m->Attribute(std::string("enabled")), "false");
    }
    for (int zlib = 0; zlib < 2; ++zlib) {
        auto back = makeLayer();
        // No chunk is called "unused". The pixels come back because the "bin" attribute names the
        // chunk and takes precedence over the name passed in.
        ASSERT_TRUE(readKvpLayerMask(*back, &elements[zlib], reader(), "unused"));
        ASSERT_TRUE(back->hasMask());
        EXPECT_EQ(gridState(back->mask()->image), gridState(sources[zlib]->mask()->image));
        EXPECT_EQ(back->mask()->offsetX(), -5);
        EXPECT_EQ(back->mask()->offsetY(), 3);
        EXPECT_FALSE(back->mask()->enabled);
        EXPECT_FALSE(back->isMaskLinked());
        EXPECT_EQ(back->editTarget(), 0);
        // The record holds no reduced levels, so reading has to build them from the pixels. Level
        // 1 is half as wide: 260 / 2 = 130.
        EXPECT_TRUE(back->mask()->mipmap.level(1)->hasContent());
        EXPECT_EQ(back->mask()->mipmap.level(1)->width, 130);
    }
}

TEST_F(KvpMaskRecords, EditsAimedAtTheMaskComeBackSo)
{
    auto layer = makeLayer();
    ASSERT_NE(layer->createMask(1), nullptr);
    ASSERT_EQ(layer->editTarget(), 1);
    TiXmlElement e("Layer");
    ASSERT_TRUE(writeKvpLayerMask(*layer, &e, writer(), "layer0mask", TKvpSaveParam()));
    const TiXmlElement* m = e.FirstChildElement("LayerMask");
    // Last, after everything a reader of the plain record knows.
    EXPECT_EQ(attributeNames(m), (std::vector<std::string>{"width", "height", "binType", "bin",
                                                            kMaskEditTargetAttribute}));
    EXPECT_EQ(*m->Attribute(std::string(kMaskEditTargetAttribute)), "1");
    auto back = makeLayer();
    ASSERT_TRUE(readKvpLayerMask(*back, &e, reader(), "unused"));
    EXPECT_EQ(back->editTarget(), 1);
    EXPECT_TRUE(back->isEditingMask());

    // Read into a layer whose edits go to its enabled mask already.
    const struct {
        const char* target;
        const char* enabled;
        int expected;
    } cases[] = {
        {"1", "true", 1},
        {"1", "false", 0}, // a disabled mask is never the edit target
        {"0", "true", 0},
        {"mask", "true", 1}, // unknown: the layer's stays
        {"", "true", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.enabled);
        auto into = makeLayer();
        ASSERT_NE(into->createMask(1), nullptr);
        std::vector<std::pair<const char*, std::string>> attributes = {{"enabled", c.enabled}};
        // An empty target in the table means the attribute is left out, not written with empty
        // text.
        if (*c.target)
            attributes.emplace_back(kMaskEditTargetAttribute, c.target);
        const TiXmlElement record = maskElement(attributes);
        // These records name no chunk, so they can be read without a reader.
        ASSERT_TRUE(readKvpLayerMask(*into, &record, nullptr, "layer0mask"));
        EXPECT_EQ(into->editTarget(), c.expected);
    }
}

TEST_F(KvpMaskRecords, FlagsOtherThanFalseReadAsOn)
{
    auto layer = makeLayer();
    // Neither value is the exact text "false", and that is what it takes to switch a flag off.
    // "TRUE" in capitals therefore reads as on.
    const TiXmlElement e = maskElement({{"link", "yes"}, {"enabled", "TRUE"}});
    ASSERT_TRUE(readKvpLayerMask(*layer, &e, nullptr, "layer0mask"));
    ASSERT_TRUE(layer->hasMask());
    EXPECT_TRUE(layer->isMaskLinked());
    EXPECT_TRUE(layer->mask()->enabled);
    // Without width and height the mask is 1 by 1.
    EXPECT_EQ(layer->mask()->width(), 1);
    EXPECT_EQ(layer->mask()->height(), 1);
}

TEST_F(KvpMaskRecords, NoMaskElementLeavesTheLayerAlone)
{
    auto bare = makeLayer();
    TiXmlElement e("Layer");
    // A layer without a mask is normal, so the missing element counts as success and creates
    // nothing.
    EXPECT_TRUE(readKvpLayerMask(*bare, &e, nullptr, "layer0mask"));
    EXPECT_FALSE(bare->hasMask());

    auto masked = makeLayer();
    masked->createMask(0)->image.setPixel(3, 3, 77);
    const std::string before = maskState(*masked);
    EXPECT_TRUE(readKvpLayerMask(*masked, &e, nullptr, "layer0mask"));
    // An existing mask is not removed either: no element means no change, not an empty mask.
    EXPECT_EQ(maskState(*masked), before);

    TiXmlElement out("Layer");
    EXPECT_TRUE(writeKvpLayerMask(*bare, &out, writer(), "layer0mask", TKvpSaveParam()));
    // Writing follows the same rule and adds no element for a layer without a mask.
    EXPECT_EQ(out.FirstChildElement(), nullptr);
}

TEST_F(KvpMaskRecords, OlderRowBlocksFillTheirRowsAndFoldUniformTiles)
{
    // A 100 by 200 mask: blocks of 4 + 256 bytes.
    ASSERT_EQ(maskRow(100, 0, 0).size(), 260u);
    TBytes rows;
    auto add = [&rows](const TBytes& b) { rows.insert(rows.end(), b.begin(), b.end()); };
    // Tiles are 128 high, so y = 130 lies in tile row 130 / 128 = 1, at row 130 - 128 = 2 inside
    // it.
    add(maskRow(100, 130, 0x0042)); // tile row 1, row 2
    // Rows -1 and 200 lie just outside a mask 200 high. They are passed over and the read still
    // succeeds.
    add(maskRow(100, -1, 0x0101));
    add(maskRow(100, 200, 0x0101));
    add(maskRow(100, 5, 0));        // zero over an absent default tile
    addChunk("rows", rows, kPacZlib);

    auto layer = makeLayer();
    const TiXmlElement e = maskElement({{"width", "100"}, {"height", "200"}, {"binType", "1"},
                                        {"bin", "rows"}});
    ASSERT_TRUE(readKvpLayerMask(*layer, &e, reader(), "layer0mask"));
    const CImageTile16& g = layer->mask()->image;
    // The zero row at y = 5 falls in this tile. Zero is what an absent tile already reads as, so
    // no tile is made for it.
    EXPECT_EQ(g.tile(0, 0), nullptr);
    ASSERT_NE(g.tile(0, 1), nullptr);
    EXPECT_EQ(g.getPixel(10, 130), 0x0042);
    // Column 99 is the last of the mask, although the stored row runs on to 128 pixels.
    EXPECT_EQ(g.getPixel(99, 130), 0x0042);
    EXPECT_EQ(g.getPixel(10, 131), 0);
    EXPECT_EQ(g.getPixel(10, 199), 0);

    // A tile whose every pixel ends up 0x1234 folds into its fill value.
    TBytes uniform;
    // All 128 rows of a 128 wide mask, so the one tile is covered completely and has no pixel left
    // at another value.
    for (int y = 0; y < 128; ++y) {
        const TBytes b = maskRow(128, y, 0x1234);
        uniform.insert(uniform.end(), b.begin(), b.end());
    }
    CPacWriter second;
    ASSERT_TRUE(second.open(path("second.bin")));
    ASSERT_TRUE(second.writeChunk(uniform.data(), uniform.size(), "u", kPacStored));
    // The file is closed before r2 opens it, so the reader finds it complete.
    ASSERT_TRUE(second.close());
    CPacReader r2;
    ASSERT_TRUE(r2.open(path("second.bin")));
    auto folded = makeLayer();
    const TiXmlElement f = maskElement({{"width", "128"}, {"height", "128"}, {"binType", "1"},
                                        {"bin", "u"}});
    ASSERT_TRUE(readKvpLayerMask(*folded, &f, &r2, "layer0mask"));
    // A folded tile has no pixel storage. Its value is found through fillValue, so code that looks
    // at tile alone would take it for empty.
    EXPECT_EQ(folded->mask()->image.tile(0, 0), nullptr);
    EXPECT_EQ(folded->mask()->image.fillValue(0, 0), 0x1234);
}

TEST_F(KvpMaskRecords, MissingChunkOrUnknownKindGivesAClearMaskOfTheRecordSize)
{
    addChunk("other", TBytes{1, 2, 3, 4, 5});
    const TiXmlElement missing = maskElement({{"width", "40"}, {"height", "30"}, {"binType", "2"},
                                              {"bin", "nothing"}});
    // The chunk exists, but without a "binType" its bytes are not read as pixels.
    const TiXmlElement unknown = maskElement({{"width", "40"}, {"height", "30"}, {"bin", "other"}});
    for (const TiXmlElement* e : {&missing, &unknown}) {
        auto layer = makeLayer();
        // An old pixel that must be gone afterwards: unlike a damaged record, these two replace
        // the mask with a clear one of 40 by 30.
        layer->createMask(0)->image.setPixel(1, 1, 5);
        ASSERT_TRUE(readKvpLayerMask(*layer, e, reader(), "layer0mask"));
        EXPECT_EQ(layer->mask()->width(), 40);
        EXPECT_EQ(layer->mask()->height(), 30);
        EXPECT_FALSE(layer->mask()->image.hasContent());
    }
}

TEST_F(KvpMaskRecords, DamagedRecordsFailAndLeaveTheLayerAsItWas)
{
    addChunk("short", TBytes{5, 0, 0, 0, 128, 0, 0, 0}); // five records announced, none there
    TBytes cut = maskRow(100, 0, 7);
    // Two bytes short of the 260 a row needs, so the single row block is incomplete.
    cut.resize(cut.size() - 2);
    addChunk("cut", cut);
    TBytes outside;
    // A mask 100 wide has tile column 0 and no other, so a record in column 9 cannot belong to it.
    for (int32_t v : {1, 128, 9, 0, 0, 0}) // one record in column 9
        appendInt32(outside, v);
    addChunk("outside", outside);

    using TAttrs = std::vector<std::pair<const char*, std::string>>;
    // The first seven fail on an attribute: text that is no whole number, a size of zero or below,
    // or a number too large. The last three have good attributes and fail on the chunk.
    const TAttrs cases[] = {
        {{"width", "abc"}},
        {{"width", "0"}},
        {{"height", "-4"}},
        {{"width", "70000"}},
        {{"ofsx", "1e3"}},
        {{"ofsy", "99999999"}},
        {{"binType", "two"}},
        {{"width", "100"}, {"height", "10"}, {"binType", "1"}, {"bin", "cut"}},
        {{"width", "100"}, {"height", "10"}, {"binType", "2"}, {"bin", "outside"}},
        {{"width", "100"}, {"height", "10"}, {"binType", "2"}, {"bin", "short"}},
    };
    // Run without a mask, a failure must not create one. Run with one, its pixel, offset and edit
    // target must all survive, so a record has to be checked before the layer is touched.
    for (bool withMask : {false, true}) {
        for (const TAttrs& attrs : cases) {
            auto layer = makeLayer();
            if (withMask) {
                CLayerMask* m = layer->createMask(1);
                m->image.setPixel(9, 9, 900);
                m->setOffset(4, 4);
            }
            const std::string before = maskState(*layer);
            const TiXmlElement e = maskElement(attrs);
            EXPECT_FALSE(readKvpLayerMask(*layer, &e, reader(), "layer0mask"))
                << attrs.front().first << "=" << attrs.front().second << " " << attrs.back().second;
            EXPECT_EQ(maskState(*layer), before) << attrs.back().second;
        }
    }
}

TEST_F(KvpMaskRecords, ChunkIsLeftToTheCallerWhenItIsNotDue)
{
    struct TCase {
        const char* name;
        bool pixels, changedOnly, changed, stored;
    };
    // Two ways for a chunk not to be due: layer pixels are switched off although the layer
    // changed, or only changed layers are wanted and this one did not change.
    const TCase cases[] = {
        {"pixelsOff", false, false, true, true},
        {"unchanged", true, true, false, false},
    };
    for (const TCase& c : cases) {
        auto layer = makeLayer();
        layer->createMask(0);
        // Set after createMask, so the flags have the values of the case whatever creating the
        // mask did to them.
        layer->setChanged(c.changed);
        layer->setStored(c.stored);
        TKvpSaveParam param;
        param.writeLayerPixels = c.pixels;
        param.changedLayersOnly = c.changedOnly;
        TiXmlElement e("Layer");
        ASSERT_TRUE(writeKvpLayerMask(*layer, &e, writer(), c.name, param));
        const TiXmlElement* m = e.FirstChildElement("LayerMask");
        ASSERT_NE(m, nullptr);
        // The element still names its chunk although none was written, so the caller has to see to
        // it that a chunk of that name gets into the file.
        EXPECT_EQ(*m->Attribute(std::string("bin")), c.name);
    }
    auto layer = makeLayer();
    layer->createMask(0);
    // Kind 1 can be read but is not written, and a layer without a mask has nothing to write. Both
    // calls report success, so true does not mean that a chunk exists.
    EXPECT_TRUE(writeKvpMaskChunk(writer(), 1, "kindOne", *layer, TKvpSaveParam()));
    EXPECT_TRUE(writeKvpMaskChunk(writer(), 2, "noMask", *makeLayer(), TKvpSaveParam()));
    for (const char* name : {"pixelsOff", "unchanged", "kindOne", "noMask"})
        EXPECT_FALSE(hasChunk(name)) << name;
}

} // namespace
} // namespace vemo
