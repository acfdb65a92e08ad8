/*
 * Writes layer pixels as chunks with writeLayerTiles, reads them back with readLayerTiles, and
 * compares the grids, the reduced levels, the content bounds and the list of missing layers. The
 * helpers at the top pick the one grid a layer kind uses, so a test can run the same steps over
 * several kinds. Each test finishes writing to the fixture's file before it first reads from it;
 * tests that need a damaged chunk edit the bytes of a good one and put them in a second file. A
 * true return means only that the load may go on: lost pixels show in missingLayers, so most
 * checks look at both.
 */
#include "formats/kvp/layer_chunks.h"

#include "_manga/manga_layer.h"
#include "formats/kvp/row_blocks.h"
#include "core/parallel_for.h"
#include "kvp_chunk_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vemo {
namespace {

using test::TBytes;
using test::appendInt32;
using test::gridState;

// The name is built from the kind number, so tests that expect L4 in missingLayers are looking for
// a layer of kind kLayerType32Bit.
std::unique_ptr<CMangaLayer> makeLayer(int kind, int w, int h)
{
    auto layer = std::make_unique<CMangaLayer>();
    layer->initAs(kind, w, h, nullptr);
    layer->setName(L"L" + std::to_wstring(kind));
    return layer;
}

// A pattern, a uniform opaque position and a uniform transparent one in
// the grid of the layer's kind.
template <class Grid>
void paint(Grid& g)
{
    using Pixel = typename Grid::Pixel;
    // One-byte pixels take 1 as their opaque value, since a 1 bit grid has no other set value;
    // wider pixels take all bits set.
    const Pixel on = sizeof(Pixel) == 1 ? Pixel(1) : Pixel(~Pixel(0));
    for (int y = 0; y < g.height; y += 3)
        for (int x = y % 4; x < g.width; x += 3)
            g.setPixel(x, y, Pixel(((uint64_t(x) * 40503u + y) | 1) | (uint64_t(on) & ~uint64_t(0xFFFF))));
    // The uniform tiles are set after the pattern because they replace what it drew there; the
    // other way round the pattern would break them up again. A grid of one column or one row has
    // no such position and is left with the pattern alone.
    if (g.cols > 1)
        g.setTileUniform(1, 0, on);
    if (g.rows > 1)
        g.setTileUniform(0, 1, 0);
}

// State of the grid of the layer's kind; empty for kinds without pixels.
std::string kindGridState(const CMangaLayer& l)
{
    // A text layer keeps its pixels in the 32 bit grid. Kinds without pixels give an empty string,
    // so two of them compare equal whatever they hold.
    switch (l.type()) {
    case kLayerType64Bit: return gridState(l.grid64);
    case kLayerType32Bit:
    case kLayerTypeText: return gridState(l.grid32);
    case kLayerType16Bit: return gridState(l.grid16);
    case kLayerType8Bit: return gridState(l.grid8);
    case kLayerType1Bit: return gridState(l.grid1);
    default: return std::string();
    }
}

bool firstLevelHasContent(const CMangaLayer& l)
{
    // Levels count from 1, which is half the size of the layer; the full size pixels are in the
    // grid itself.
    switch (l.type()) {
    case kLayerType64Bit: return l.mip64.level(1)->hasContent();
    case kLayerType32Bit:
    case kLayerTypeText: return l.mip32.level(1)->hasContent();
    case kLayerType16Bit: return l.mip16.level(1)->hasContent();
    case kLayerType8Bit: return l.mip8.level(1)->hasContent();
    case kLayerType1Bit: return l.mip1.level(1)->hasContent();
    default: return false;
    }
}

// The first reduced levels of the layer's kind, tile for tile.
std::string levelsState(const CMangaLayer& l)
{
    std::string s;
    // A kind that is not listed adds nothing, so comparing two such layers here would prove
    // nothing. The callers use 64, 32, 8 and 1 bit layers only.
    for (unsigned k = 1; k <= 3; ++k) {
        switch (l.type()) {
        case kLayerType64Bit: s += gridState(*l.mip64.level(k)); break;
        case kLayerType32Bit: s += gridState(*l.mip32.level(k)); break;
        case kLayerType8Bit: s += gridState(*l.mip8.level(k)); break;
        case kLayerType1Bit: s += gridState(*l.mip1.level(k)); break;
        default: break;
        }
    }
    return s;
}

void paintKindGrid(CMangaLayer& l)
{
    switch (l.type()) {
    case kLayerType64Bit: paint(l.grid64); break;
    case kLayerType32Bit:
    case kLayerTypeText: paint(l.grid32); break;
    case kLayerType16Bit: paint(l.grid16); break;
    case kLayerType8Bit: paint(l.grid8); break;
    case kLayerType1Bit: paint(l.grid1); break;
    default: break;
    }
}

class KvpLayerChunks : public test::KvpChunkTest {
protected:
    // Writes a PAC header for compression 1 followed by bytes that are no
    // zlib stream.
    void addBrokenDeflatedChunk(const std::string& name)
    {
        const TBytes junk = {0x78, 0x9c, 0xff, 0xff, 0xff, 0x00, 'j', 'u', 'n', 'k'};
        TPacHeader h;
        ASSERT_TRUE(makePacHeader(h, name, kPacZlib));
        // The sizes are filled in by hand so that the header agrees with the file: 10 stored
        // bytes, and a chunk size that also counts the header. Only the content is bad, so the
        // failure comes from inflating and not from finding the chunk.
        h.storedSize = uint32_t(junk.size());
        h.rawSize = 4096;
        h.chunkSize = h.storedSize + kPacHeaderSize;
        ASSERT_TRUE(writer().write(&h, kPacHeaderSize));
        ASSERT_TRUE(writer().write(junk.data(), int64_t(junk.size())));
    }
};

TEST_F(KvpLayerChunks, EveryPixelKindComesBackTileForTileWithZlibAndSnappy)
{
    const int kinds[] = {kLayerType1Bit, kLayerType8Bit, kLayerType16Bit, kLayerType32Bit,
                         kLayerType64Bit, kLayerTypeText};
    // The sources are kept until the second pass, which compares each with what was read back.
    std::vector<std::unique_ptr<CMangaLayer>> sources;
    for (int zlib = 0; zlib < 2; ++zlib)
        for (int kind : kinds) {
            auto src = makeLayer(kind, 300, 140);
            paintKindGrid(*src);
            if (kind != kLayerTypeText)
                src->compactTiles();
            TKvpSaveParam param;
            param.zlibTiles = uint8_t(zlib);
            const std::string name = "k" + std::to_string(kind) + "z" + std::to_string(zlib);
            ASSERT_TRUE(writeLayerTiles(writer(), name, *src, param)) << name;
            sources.push_back(std::move(src));
        }

    // This index follows the order in which the first pass pushed the layers, so both pairs of
    // loops must run over zlib and kinds in the same order.
    size_t i = 0;
    for (int zlib = 0; zlib < 2; ++zlib)
        for (int kind : kinds) {
            const CMangaLayer& src = *sources[i++];
            const std::string name = "k" + std::to_string(kind) + "z" + std::to_string(zlib);
            TPacHeader header;
            ASSERT_TRUE(reader()->findChunk(name, header));
            // The chunk as a whole is stored uncompressed with either setting, because the
            // compression is applied to each tile inside the block.
            EXPECT_EQ(header.compression, kPacStored) << name;

            // A text layer's grid follows the record, not the canvas.
            auto dst = makeLayer(kind, kind == kLayerTypeText ? 20 : 300, kind == kLayerTypeText ? 20 : 140);
            TKvpLoadParam load;
            // The last argument asks for the reduced levels to be filled as well. Without it they
            // are only given their sizes, and the check of the first level below would fail.
            ASSERT_TRUE(readLayerTiles(*dst, 300, 140, name, "2", reader(), load, true)) << name;
            EXPECT_TRUE(load.missingLayers.empty()) << name;
            EXPECT_EQ(kindGridState(*dst), kindGridState(src)) << name;
            EXPECT_TRUE(firstLevelHasContent(*dst)) << name;
            EXPECT_FALSE(dst->contentBounds.isNull()) << name;
        }
}

TEST_F(KvpLayerChunks, TransparentLayerIsStoredAsCountZeroAlone)
{
    auto layer = makeLayer(kLayerType32Bit, 300, 140);
    // Tile buffers each holding one transparent colour, the rest uniform 0.
    layer->grid32.getOrCreateTile(1, 0)->fill(0x00FFFFFFu);
    layer->grid32.getOrCreateTile(0, 1)->fill(0x00123456u);
    layer->compactTiles();
    ASSERT_TRUE(writeLayerTiles(writer(), "layer0img", *layer, TKvpSaveParam()));
    TPacHeader h;
    TBytes bytes;
    ASSERT_TRUE(chunk("layer0img", h, bytes));
    // A block without records is the four byte count and nothing more. The tile side that follows
    // the count in other blocks is absent, so a reader must not expect eight bytes here.
    EXPECT_EQ(bytes, (TBytes{0, 0, 0, 0}));
}

TEST_F(KvpLayerChunks, OpaqueFilledLayerStoresOneFullTilePerPosition)
{
    auto layer = makeLayer(kLayerType32Bit, 300, 140);
    layer->grid32.fill(0xFF203040u);
    layer->compactTiles();
    ASSERT_TRUE(writeLayerTiles(writer(), "layer0img", *layer, TKvpSaveParam()));
    TPacHeader h;
    TBytes bytes;
    ASSERT_TRUE(chunk("layer0img", h, bytes));
    ASSERT_GE(bytes.size(), 8u);
    // With tiles of 128 pixels, 300 needs 3 columns and 140 needs 2 rows. The numbers are
    // little-endian, so the first byte of each is enough to check these small values.
    EXPECT_EQ(bytes[0], 6); // 3 by 2 positions
    EXPECT_EQ(bytes[4], 128);

    auto back = makeLayer(kLayerType32Bit, 300, 140);
    TKvpLoadParam load;
    ASSERT_TRUE(readLayerTiles(*back, 300, 140, "layer0img", "2", reader(), load, false));
    // The bottom right tile has only 44 by 12 pixels inside the layer. It still comes back as a
    // uniform position with no buffer, which needs the whole stored tile, outer part included, to
    // be of one colour.
    EXPECT_EQ(back->grid32.tile(2, 1), nullptr);
    EXPECT_EQ(back->grid32.fillValue(2, 1), 0xFF203040u);
}

TEST_F(KvpLayerChunks, TransparentTileOfMixedColoursReadsBackAsUniformZero)
{
    auto layer = makeLayer(kLayerType32Bit, 128, 128);
    for (int x = 0; x < 128; ++x)
        layer->grid32.setPixel(x, 0, 0x00000001u * uint32_t(x + 1));
    layer->compactTiles();
    ASSERT_TRUE(writeLayerTiles(writer(), "l", *layer, TKvpSaveParam()));
    auto back = makeLayer(kLayerType32Bit, 128, 128);
    TKvpLoadParam load;
    ASSERT_TRUE(readLayerTiles(*back, 128, 128, "l", "2", reader(), load, false));
    EXPECT_EQ(back->grid32.tile(0, 0), nullptr);
    EXPECT_EQ(back->grid32.fillValue(0, 0), 0u);
}

TEST_F(KvpLayerChunks, SaveOptionsDecideWhichLayersAreWritten)
{
    struct TCase {
        const char* name;
        bool changed, stored, changedOnly, pixels, written;
    };
    // The rows amount to this rule: pixels are written when writeLayerPixels is on and either
    // every layer is asked for or the layer is changed or marked stored. The names also serve as
    // chunk names, so they must differ.
    const TCase cases[] = {
        {"full save", false, false, false, true, true},
        {"unchanged layer read from a file", false, false, true, true, false},
        {"new layer", false, true, true, true, true},
        {"changed layer", true, false, true, true, true},
        {"pixels off", true, true, false, false, false},
    };
    for (const TCase& c : cases) {
        auto layer = makeLayer(kLayerType8Bit, 64, 64);
        layer->grid8.setPixel(1, 1, 200);
        layer->setChanged(c.changed); // clears the pending-store flag
        // This has to follow setChanged, which would otherwise clear the flag again and turn the
        // new layer case into an unchanged one.
        layer->setStored(c.stored);
        TKvpSaveParam param;
        param.changedLayersOnly = c.changedOnly;
        param.writeLayerPixels = c.pixels;
        // Skipping a layer is a success too, so the return value cannot tell whether a chunk was
        // written; hasChunk answers that below.
        ASSERT_TRUE(writeLayerTiles(writer(), c.name, *layer, param)) << c.name;
    }
    for (const TCase& c : cases)
        EXPECT_EQ(hasChunk(c.name), c.written) << c.name;
}

TEST_F(KvpLayerChunks, KindsWithoutPixelsWriteAndReadNothing)
{
    for (int kind : {kLayerTypeFolder, kLayerTypeVector, kLayerTypePen, kLayerTypeAdjust}) {
        auto layer = makeLayer(kind, 64, 64);
        ASSERT_TRUE(writeLayerTiles(writer(), "k" + std::to_string(kind), *layer, TKvpSaveParam()));
    }
    for (int kind : {kLayerTypeFolder, kLayerTypeVector, kLayerTypePen, kLayerTypeAdjust}) {
        EXPECT_FALSE(hasChunk("k" + std::to_string(kind)));
        auto layer = makeLayer(kind, 64, 64);
        TKvpLoadParam load;
        // No chunk of this name exists. For a layer with pixels that would add it to
        // missingLayers, but a kind that has none is not missing anything.
        EXPECT_TRUE(readLayerTiles(*layer, 64, 64, "k", "2", reader(), load, true));
        EXPECT_TRUE(load.missingLayers.empty());
    }
}

TEST_F(KvpLayerChunks, MissingOrEmptyChunkLeavesTheLayerEmptyAndListsIt)
{
    addChunk("empty", TBytes());
    auto layer = makeLayer(kLayerType32Bit, 300, 140);
    TKvpLoadParam load;
    // Three ways to have no data: no chunk of that name, a chunk of length zero, and no reader at
    // all. Each counts as a load that may go on.
    EXPECT_TRUE(readLayerTiles(*layer, 300, 140, "layer0img", "2", reader(), load, true));
    EXPECT_TRUE(readLayerTiles(*layer, 300, 140, "empty", "2", reader(), load, true));
    EXPECT_TRUE(readLayerTiles(*layer, 300, 140, "layer0img", "2", nullptr, load, true));
    // The same layer was read three times and is listed three times, so the list does not drop
    // duplicates.
    EXPECT_EQ(load.missingLayers, (std::vector<std::wstring>(3, L"L4")));
    EXPECT_FALSE(layer->grid32.hasContent());
}

// A chunk of which nothing can be read leaves the layer empty and names it;
// the load goes on. A size out of range or unlike the grid's still fails.
TEST_F(KvpLayerChunks, UnreadableChunksListTheLayerAndLeaveItEmpty)
{
    auto good = makeLayer(kLayerType32Bit, 300, 140);
    paint(good->grid32);
    ASSERT_TRUE(writeLayerTiles(writer(), "good", *good, TKvpSaveParam()));
    addBrokenDeflatedChunk("junk");
    TBytes rows;
    appendInt32(rows, 0);
    // Row 0 is announced with a number, then its data ends 10 bytes early, so not even one row is
    // complete.
    rows.resize(rows.size() + rowBlockSize(300, 32) - 10, 0xFF);
    addChunk("shortRows", rows, kPacZlib);
    TBytes outside;
    // One record by hand: the count, the tile side, then column, row, one more number and the data
    // length, here 0.
    appendInt32(outside, 1);
    appendInt32(outside, 128);
    appendInt32(outside, 7); // column outside the 3 by 2 grid
    appendInt32(outside, 0);
    appendInt32(outside, 0);
    appendInt32(outside, 0);
    addChunk("outside", outside);
    struct TCase {
        const char* chunkName;
        const char* binType;
        int width, height;
        bool loads;
    };
    const TCase cases[] = {
        {"junk", "2", 300, 140, true},
        {"shortRows", "1", 300, 140, true},
        {"outside", "2", 300, 140, true},
        {"good", "2", 301, 140, false},  // not the grid's size
        {"good", "2", 0, 140, false},    // out of range
        {"good", "2", 70000, 140, false},
    };
    for (const TCase& c : cases) {
        auto layer = makeLayer(kLayerType32Bit, 300, 140);
        TKvpLoadParam load;
        EXPECT_EQ(readLayerTiles(*layer, c.width, c.height, c.chunkName, c.binType, reader(), load,
                                 true),
                  c.loads)
            << c.chunkName << " " << c.width;
        // The layer is named in every case, also when the call returns false.
        EXPECT_EQ(load.missingLayers, (std::vector<std::wstring>{L"L4"})) << c.chunkName;
        EXPECT_FALSE(layer->grid32.hasContent()) << c.chunkName;
    }
}

// Cut short inside its last record: every record before the cut is kept.
TEST_F(KvpLayerChunks, TruncatedTileBlockKeepsTheTilesBeforeTheCut)
{
    auto good = makeLayer(kLayerType64Bit, 300, 140);
    paint(good->grid64);
    ASSERT_TRUE(writeLayerTiles(writer(), "good", *good, TKvpSaveParam()));
    TPacHeader h;
    TBytes block;
    ASSERT_TRUE(chunk("good", h, block));

    CPacWriter second;
    const std::wstring cutPath = path("cut.bin");
    ASSERT_TRUE(second.open(cutPath));
    // Data is padded to four bytes, so at most 3 of the 7 bytes taken off are padding and the cut
    // reaches into the last tile's data. The count at the start still includes that record.
    ASSERT_TRUE(second.writeChunk(block.data(), block.size() - 7, "cut", kPacStored));
    ASSERT_TRUE(second.close());
    CPacReader cut;
    ASSERT_TRUE(cut.open(cutPath));
    auto layer = makeLayer(kLayerType64Bit, 300, 140);
    TKvpLoadParam load;
    EXPECT_TRUE(readLayerTiles(*layer, 300, 140, "cut", "2", &cut, load, true));
    EXPECT_EQ(load.missingLayers, (std::vector<std::wstring>{layer->name()}));
    // The records go row by row: the last is the bottom right tile.
    good->grid64.setTileUniform(good->grid64.cols - 1, good->grid64.rows - 1, 0);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long state strings.
    EXPECT_TRUE(gridState(layer->grid64) == gridState(good->grid64));
}

// Offsets of a tile block's records: position, and where its data lies.
struct TRecordAt {
    int col, row;
    size_t data, n;
};
// Walks an intact block and does no bounds checks. After the count and the tile side, each record
// has 16 bytes of numbers and then its data, padded to a multiple of 4: with n = 5 the data takes
// 8 bytes and the next record starts 24 after this one. A block with count 0 gives an empty list,
// and only its first four bytes are read.
std::vector<TRecordAt> recordsOf(const TBytes& block)
{
    auto word = [&](size_t at) {
        return uint32_t(block[at]) | uint32_t(block[at + 1]) << 8 | uint32_t(block[at + 2]) << 16
               | uint32_t(block[at + 3]) << 24;
    };
    std::vector<TRecordAt> out;
    size_t pos = 8;
    for (uint32_t i = 0, count = word(0); i < count; ++i) {
        const size_t n = word(pos + 12);
        out.push_back({int(word(pos)), int(word(pos + 4)), pos + 16, n});
        pos += 16 + (n + 3) / 4 * 4;
    }
    return out;
}

// One damaged tile among good ones, at every depth and on both roads a
// load takes (at once; later, shared out with the others): the layer loads
// and is named, every other tile exact, the damaged position as it was, and
// the reduced levels are those its pixels give.
TEST_F(KvpLayerChunks, ADamagedTileLosesOnlyItsOwnPixels)
{
    struct TDamage {
        const char* name;
        void (*apply)(TBytes& block, const TRecordAt& r);
    };
    const TDamage damages[] = {
        {"checksum", [](TBytes& b, const TRecordAt& r) { b[r.data + r.n - 1] ^= 0x01; }},
        {"deflate data", [](TBytes& b, const TRecordAt& r) { b[r.data + 2] = 0xFF; }}, // reserved block type
    };
    const int kinds[] = {kLayerType64Bit, kLayerType32Bit, kLayerType8Bit, kLayerType1Bit};
    for (int kind : kinds) {
        auto good = makeLayer(kind, 300, 140);
        paintKindGrid(*good);
        const std::string name = "good" + std::to_string(kind);
        ASSERT_TRUE(writeLayerTiles(writer(), name, *good, TKvpSaveParam()));
    }
    CPacWriter damaged;
    const std::wstring damagedPath = path("damaged.bin");
    ASSERT_TRUE(damaged.open(damagedPath));
    for (int kind : kinds)
        for (const TDamage& d : damages) {
            TPacHeader h;
            TBytes block;
            // The block is read afresh for each damage, so that no chunk carries two of them.
            ASSERT_TRUE(chunk("good" + std::to_string(kind), h, block));
            const std::vector<TRecordAt> records = recordsOf(block);
            ASSERT_GE(records.size(), 3u);
            // Records go row by row, so the second one is the tile at column 1, row 0, which paint
            // made uniformly opaque. With three or more records there are good tiles on both sides
            // of it.
            d.apply(block, records[1]);
            ASSERT_TRUE(damaged.writeChunk(block.data(), block.size(), std::to_string(kind) + d.name, kPacStored));
        }
    ASSERT_TRUE(damaged.close());
    CPacReader in;
    ASSERT_TRUE(in.open(damagedPath));

    for (int kind : kinds)
        for (const TDamage& d : damages)
            for (const bool later : {false, true}) {
                const std::string what = std::to_string(kind) + " " + d.name + (later ? " later" : " at once");
                TPacHeader h;
                TBytes block;
                ASSERT_TRUE(chunk("good" + std::to_string(kind), h, block));
                const TRecordAt lost = recordsOf(block)[1];

                // What the layer should hold: the original without that tile.
                auto expected = makeLayer(kind, 300, 140);
                TKvpLoadParam plain;
                ASSERT_TRUE(readLayerTiles(*expected, 300, 140, "good" + std::to_string(kind), "2",
                                           reader(), plain, true));
                // The tile is cleared before the levels are rebuilt; in the other order they would
                // still show its pixels. Starting from a load of the good chunk puts both layers
                // through the same reading code.
                visitGrid(expected->rasterGrid(), [&](auto& g) { g.setTileUniform(lost.col, lost.row, 0); });
                rebuildLayerLevels(*expected);

                auto layer = makeLayer(kind, 300, 140);
                TKvpLoadParam load;
                CLayerPixelReads reads;
                // With a null last argument the tiles are read within the call. Otherwise the work
                // is collected in reads, and the layer is complete only after runAll, so nothing
                // is checked before that.
                ASSERT_TRUE(readLayerTiles(*layer, 300, 140, std::to_string(kind) + d.name, "2", &in,
                                           load, true, later ? &reads : nullptr))
                    << what;
                if (later) {
                    ASSERT_TRUE(reads.runAll(load)) << what;
                }
                EXPECT_EQ(load.missingLayers, (std::vector<std::wstring>{layer->name()})) << what;
                EXPECT_TRUE(kindGridState(*layer) == kindGridState(*expected)) << what;
                EXPECT_TRUE(levelsState(*layer) == levelsState(*expected)) << what;
                EXPECT_EQ(layer->contentBounds, expected->contentBounds) << what;
            }
}

TEST_F(KvpLayerChunks, NothingIsReadWhilePixelLoadingIsOff)
{
    auto layer = makeLayer(kLayerType32Bit, 300, 140);
    layer->grid32.setPixel(3, 3, 0xFF010203u);
    const std::string before = kindGridState(*layer);
    TKvpLoadParam load;
    load.loadPixels = false;
    EXPECT_TRUE(readLayerTiles(*layer, 300, 140, "layer0img", "2", reader(), load, true));
    // The chunk does not exist, yet the layer is not listed: with loading off nothing was looked
    // for, and the pixel already there stays.
    EXPECT_TRUE(load.missingLayers.empty());
    EXPECT_EQ(kindGridState(*layer), before);
}

TEST_F(KvpLayerChunks, LegacyDeepRowsAreCutIntoTileColumnSegments)
{
    // 256 wide: rows of 2048 bytes, two 1024-byte segments.
    TBytes rows;
    // A row starts with its number, here 4, followed by 256 pixels of 8 bytes, lowest byte first.
    appendInt32(rows, 4);
    for (int x = 0; x < 256; ++x) {
        const uint64_t v = 0xFFFF000000000000ull | uint64_t(x);
        for (int b = 0; b < 8; ++b)
            rows.push_back(uint8_t(v >> (8 * b)));
    }
    ASSERT_EQ(rows.size(), 4u + 2048u);
    addChunk("wide", rows, kPacZlib);
    // 130 wide: rows of 1536 bytes.
    TBytes narrow;
    appendInt32(narrow, 0);
    // 1536 bytes hold 192 pixels, more than the 130 the layer has. The first segment takes 1024 of
    // them and leaves a shorter one of 512, where pixel 129 is the second.
    narrow.resize(4 + 1536, 0x11);
    addChunk("narrow", narrow);

    auto wide = makeLayer(kLayerType64Bit, 256, 10);
    TKvpLoadParam load;
    ASSERT_TRUE(readLayerTiles(*wide, 256, 10, "wide", "0", reader(), load, true));
    EXPECT_EQ(wide->grid64.getPixel(3, 4), 0xFFFF000000000003ull);
    // 200 is 0xC8. The pixel is the one at 72 in the second tile column, so it is right only if
    // the second segment starts at byte 1024 of the row.
    EXPECT_EQ(wide->grid64.getPixel(200, 4), 0xFFFF0000000000C8ull);
    EXPECT_NE(wide->grid64.tile(0, 0), nullptr);
    EXPECT_NE(wide->grid64.tile(1, 0), nullptr);

    auto small = makeLayer(kLayerType64Bit, 130, 10);
    ASSERT_TRUE(readLayerTiles(*small, 130, 10, "narrow", "", reader(), load, true));
    EXPECT_EQ(small->grid64.getPixel(129, 0), 0x1111111111111111ull);
    EXPECT_TRUE(load.missingLayers.empty());
}

TEST_F(KvpLayerChunks, ReducedLevelsAreSizedForTheLayerAndFilledOnlyWithCaches)
{
    auto src = makeLayer(kLayerType32Bit, 1000, 600);
    src->grid32.fill(0xFF00FF00u);
    ASSERT_TRUE(writeLayerTiles(writer(), "big", *src, TKvpSaveParam()));
    auto one = makeLayer(kLayerType32Bit, 1, 1);
    one->grid32.setPixel(0, 0, 0xFF000000u);
    ASSERT_TRUE(writeLayerTiles(writer(), "one", *one, TKvpSaveParam()));

    auto lazy = makeLayer(kLayerType32Bit, 1000, 600);
    TKvpLoadParam load;
    ASSERT_TRUE(readLayerTiles(*lazy, 1000, 600, "big", "2", reader(), load, false));
    // Each size is the full one shifted right by the level and raised to an even number. 1000 >> 3
    // is 125 and becomes 126, while 1000 >> 4 is 62 and stays; halving the 126 of the level before
    // would give 63 instead.
    const int expected[][2] = {{500, 300}, {250, 150}, {126, 76}, {62, 38}};
    for (unsigned k = 1; k <= 4; ++k) {
        EXPECT_EQ(lazy->mip32.level(k)->width, expected[k - 1][0]) << k;
        EXPECT_EQ(lazy->mip32.level(k)->height, expected[k - 1][1]) << k;
    }
    EXPECT_FALSE(lazy->mip32.level(1)->hasContent());

    auto eager = makeLayer(kLayerType32Bit, 1000, 600);
    ASSERT_TRUE(readLayerTiles(*eager, 1000, 600, "big", "2", reader(), load, true));
    EXPECT_EQ(eager->mip32.level(2)->getPixel(100, 100), 0xFF00FF00u);
    // The bounds end at the layer's edge, not at that of its 8 by 5 tiles, which cover 1024 by
    // 640.
    EXPECT_EQ(eager->contentBounds, TRect(0, 0, 1000, 600));

    auto tiny = makeLayer(kLayerType32Bit, 1, 1);
    ASSERT_TRUE(readLayerTiles(*tiny, 1, 1, "one", "2", reader(), load, true));
    // A side of one pixel stays at 1 on every level checked and never shrinks to 0.
    for (unsigned k = 1; k <= 10; ++k) {
        EXPECT_EQ(tiny->mip32.level(k)->width, 1) << k;
        EXPECT_EQ(tiny->mip32.level(k)->height, 1) << k;
    }
}

// Layers of tens of megabytes read one after another: a later layer may
// read into the block an earlier one read into, longer than its own chunk
// and still holding the earlier bytes past its end. Each reads back as it
// does alone, on one worker (the reuse certain) and on many.
TEST_F(KvpLayerChunks, LargeLayersReadBackWholeInBlocksTheyShare)
{
    constexpr int kW = 1400, kH = 1400;
    // Noise in every tile but a few, so that each chunk stays about as large
    // as its pixels (4 MB and more) and the later ones are smaller.
    const int leftOut[] = {3, 0, 1}; // of every 16 tiles: the second larger than the first
    std::vector<std::string> names;
    for (int n = 0; n < 3; ++n) {
        auto layer = makeLayer(kLayerType32Bit, kW, kH);
        uint32_t seed = 2463534242u + uint32_t(n);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // These shifts never lead from a nonzero seed to 0, where the noise would stop.
                // The seed moves on for pixels that are left out too.
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                if (((x / 128) + (y / 128) * 11) % 16 >= leftOut[n])
                    layer->grid32.setPixel(x, y, seed | 0xFF000000u);
            }
        names.push_back("noise" + std::to_string(n));
        ASSERT_TRUE(writeLayerTiles(writer(), names.back(), *layer, TKvpSaveParam()));
    }
    std::vector<std::string> alone;
    for (const std::string& name : names) {
        TPacHeader h;
        TBytes block;
        ASSERT_TRUE(chunk(name, h, block));
        // Makes sure that the noise did not compress away, since small chunks would not test what
        // this is about.
        ASSERT_GE(h.rawSize, 4u << 20) << name;
        auto layer = makeLayer(kLayerType32Bit, kW, kH);
        TKvpLoadParam load;
        ASSERT_TRUE(readLayerTiles(*layer, kW, kH, name, "2", reader(), load, true));
        ASSERT_TRUE(load.missingLayers.empty()) << name;
        alone.push_back(kindGridState(*layer) + levelsState(*layer));
    }
    for (const bool many : {false, true}) {
        setMultiThreadEnabled(many);
        // The queued reads fill these layers during runAll, so the layers must live until then.
        // Holding them by pointer keeps their addresses when the vector grows.
        std::vector<std::unique_ptr<CMangaLayer>> layers;
        TKvpLoadParam load;
        CLayerPixelReads reads;
        for (const std::string& name : names) {
            layers.push_back(makeLayer(kLayerType32Bit, kW, kH));
            ASSERT_TRUE(readLayerTiles(*layers.back(), kW, kH, name, "2", reader(), load, true, &reads));
        }
        // The result is kept and the threads are switched back on before it is asserted, because a
        // failing ASSERT leaves the test and the setting would carry over to the tests after it.
        const bool ran = reads.runAll(load);
        setMultiThreadEnabled(true);
        ASSERT_TRUE(ran) << many;
        EXPECT_TRUE(load.missingLayers.empty()) << many;
        for (size_t k = 0; k < names.size(); ++k)
            EXPECT_TRUE(kindGridState(*layers[k]) + levelsState(*layers[k]) == alone[k]) << names[k] << " " << many;
    }
}

} // namespace
} // namespace vemo
