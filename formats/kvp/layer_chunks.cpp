#include "formats/kvp/layer_chunks.h"

#include "_manga/manga_layer.h"
#include "core/pac_container.h"
#include "core/profiler.h"
#include "formats/kvp/row_blocks.h"
#include "image/tile_blocks.h"

#include <cstdlib>

namespace vemo {

namespace {

// Profiler slots of the document reader and writer.
constexpr unsigned kSlotDecodePixels = 38;
constexpr unsigned kSlotEncodePixels = 39;
constexpr unsigned kSlotBuildCaches = 40;

bool writeBlock(const CImageTile64& g, CFileStream& out, bool zlib) { return writeTileBlock64(g, out, zlib); }
bool writeBlock(const CImageTile32& g, CFileStream& out, bool zlib) { return writeTileBlock32(g, out, zlib); }
bool writeBlock(const CImageTile16& g, CFileStream& out, bool zlib) { return writeTileBlock16(g, out, zlib); }
bool writeBlock(const CImageTile8& g, CFileStream& out, bool zlib) { return writeTileBlock8(g, out, zlib); }
bool writeBlock(const CImageTile1& g, CFileStream& out, bool zlib) { return writeTileBlock1(g, out, zlib); }

bool readBlock(CImageTile64& g, const uint8_t* d, size_t n) { return readTileBlock64(g, d, n); }
bool readBlock(CImageTile32& g, const uint8_t* d, size_t n) { return readTileBlock32(g, d, n); }
bool readBlock(CImageTile16& g, const uint8_t* d, size_t n) { return readTileBlock16(g, d, n); }
bool readBlock(CImageTile8& g, const uint8_t* d, size_t n) { return readTileBlock8(g, d, n); }
bool readBlock(CImageTile1& g, const uint8_t* d, size_t n) { return readTileBlock1(g, d, n); }

bool decodeRows(CImageTile64& g, const void* d, size_t n) { return decodeRowBlocks64(g, d, n); }
bool decodeRows(CImageTile32& g, const void* d, size_t n) { return decodeRowBlocks32(g, d, n); }
bool decodeRows(CImageTile16& g, const void* d, size_t n) { return decodeRowBlocks16(g, d, n); }
bool decodeRows(CImageTile8& g, const void* d, size_t n) { return decodeRowBlocks8(g, d, n); }
bool decodeRows(CImageTile1& g, const void* d, size_t n) { return decodeRowBlocks1(g, d, n); }

// Calls f(grid, levels) with the grid of the layer's kind and its pyramid;
// false for a kind without pixels.
template <class Layer, class F>
bool withKindGrid(Layer& layer, F&& f)
{
    switch (layer.type()) {
    case kLayerType64Bit:
        f(layer.grid64, layer.mip64);
        return true;
    case kLayerType32Bit:
    case kLayerTypeText:
        f(layer.grid32, layer.mip32);
        return true;
    case kLayerType16Bit:
        f(layer.grid16, layer.mip16);
        return true;
    case kLayerType8Bit:
        f(layer.grid8, layer.mip8);
        return true;
    case kLayerType1Bit:
        f(layer.grid1, layer.mip1);
        return true;
    default:
        return false;
    }
}

// Frees a chunk block of the PAC reader when the read is done.
struct TChunkData {
    void* data = nullptr;
    ~TChunkData() { std::free(data); }
};

enum class TChunkRead { kFound, kMissing, kBroken };

// The chunk's bytes: found with data, missing (or without data), or present
// but unreadable.
TChunkRead readPixelChunk(CPacReader* reader, const std::string& name, TChunkData& chunk,
                          size_t& size)
{
    size = 0;
    TPacHeader header;
    if (!reader || name.empty() || !reader->findChunk(name, header))
        return TChunkRead::kMissing;
    if (!reader->readChunk(name, header, chunk.data))
        return TChunkRead::kBroken;
    if (!chunk.data)
        return TChunkRead::kMissing;
    size = header.rawSize;
    return TChunkRead::kFound;
}

} // namespace

bool writeLayerTiles(CPacWriter& writer, const std::string& name, const CMangaLayer& layer,
                     const TKvpSaveParam& param)
{
    if (!param.writeLayerPixels)
        return true;
    if (param.changedLayersOnly && !layer.isChanged() && !layer.isStored())
        return true;
    bool ok = true;
    const bool zlib = param.zlibTiles != 0;
    withKindGrid(layer, [&](const auto& grid, const auto&) {
        CProfiler* prof = profiler();
        prof->begin(kSlotEncodePixels);
        int64_t offset = 0;
        ok = writer.reserveHeader(offset);
        const int64_t start = writer.position();
        ok = ok && writeBlock(grid, writer, zlib);
        ok = ok && writer.patchHeader(offset, writer.position() - start, name);
        prof->end(kSlotEncodePixels);
    });
    return ok;
}

bool readLayerTiles(CMangaLayer& layer, int width, int height, const std::string& bin,
                    const std::string& binType, CPacReader* reader, TKvpLoadParam& param,
                    bool buildCaches)
{
    if (!param.loadPixels)
        return true;
    const bool text = layer.isText();
    bool ok = true;
    const bool hasGrid = withKindGrid(layer, [&](auto& grid, auto& levels) {
        if (!isKvpPlaneSizeValid(width, height)) {
            ok = false;
        } else if (text) {
            // Text layers get no canvas size of their own: their grid
            // follows the record.
            ok = grid.resize(width, height);
            (void)levels.resizeLevels();
        } else {
            ok = grid.width == width && grid.height == height;
        }
        TChunkData chunk;
        size_t size = 0;
        const TChunkRead got = ok ? readPixelChunk(reader, bin, chunk, size) : TChunkRead::kBroken;
        if (got == TChunkRead::kFound) {
            CProfiler* prof = profiler();
            if (!text)
                prof->begin(kSlotDecodePixels);
            // Both decoders leave the grid as it was when they fail.
            ok = binType == "2" ? readBlock(grid, static_cast<const uint8_t*>(chunk.data), size)
                                : decodeRows(grid, chunk.data, size);
            if (!text)
                prof->end(kSlotDecodePixels);
        } else if (got == TChunkRead::kBroken) {
            ok = false;
        }
        if (got != TChunkRead::kFound || !ok)
            param.missingLayers.push_back(layer.name());
    });
    if (!hasGrid)
        return true;
    resetLayerLevels(layer);
    if (buildCaches) {
        CProfiler* prof = profiler();
        if (!text)
            prof->begin(kSlotBuildCaches);
        rebuildLayerLevels(layer);
        if (!text)
            prof->end(kSlotBuildCaches);
    }
    return ok;
}

void resetLayerLevels(CMangaLayer& layer)
{
    (void)withKindGrid(layer, [](auto&, auto& levels) { (void)levels.resizeLevels(); });
}

void rebuildLayerLevels(CMangaLayer& layer)
{
    const bool hasGrid = withKindGrid(layer, [&layer](auto& grid, auto& levels) {
        levels.rebuildFull();
        levels.compactLevels(0, 0, grid.width, grid.height);
        layer.contentBounds = grid.tileBounds();
    });
    if (!hasGrid)
        layer.contentBounds = TRect();
    layer.updateEffect(nullptr);
}

} // namespace vemo
