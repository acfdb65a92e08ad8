// Fuzz target: the readers of a layer's pixel chunk, mask record and
// material records of a kvp document, and the row-block decoders.
//
// Input: byte 0 picks the reader (value mod 4: 0 layer pixels, 1 mask,
// 2 materials, 3 bare row blocks), byte 1 the layer kind or pixel depth,
// bytes 2-3 the length L (little-endian) of the XML text that follows, whose
// root element stands for the "Layer" element; the rest is the chunk file.
// For the layer pixels the root's "bin", "binType", "width" and "height"
// are what the layer record would pass (300 by 200 when missing).
//
// A failed read must leave what it was given as it was: the layer's pixels
// empty, its mask or material list unchanged, a row-block target untouched.
#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "core/pac_container.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/layer_chunks.h"
#include "formats/kvp/mask_records.h"
#include "formats/kvp/material_records.h"
#include "formats/kvp/row_blocks.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace vemo;

template <class Grid>
std::string gridState(const Grid& g)
{
    std::string s = std::to_string(g.width) + "x" + std::to_string(g.height);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const auto* t = const_cast<Grid&>(g).tile(c, r);
            const auto fill = g.fillValue(c, r);
            s.push_back(t ? 'T' : '-');
            s.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
            if (t)
                s.append(reinterpret_cast<const char*>(t->data), t->byteCount());
        }
    return s;
}

std::string maskState(const CMangaLayer& layer)
{
    const CLayerMask* m = layer.mask();
    if (!m)
        return "none";
    return gridState(m->image) + std::to_string(m->offsetX()) + "," + std::to_string(m->offsetY())
           + std::to_string(m->enabled) + std::to_string(layer.isMaskLinked())
           + std::to_string(layer.editTarget());
}

std::string materialState(const CMangaLayer& layer)
{
    const CMaterialList& list = layer.materials();
    std::string s = std::to_string(list.count());
    for (int i = 0; i < list.count(); ++i) {
        const CMaterial& m = *list.items.at(i);
        s += std::to_string(m.kind) + std::to_string(m.placement.x) + gridState(m.pixels);
    }
    return s;
}

// A private file for the chunk bytes, made once per process and removed
// when it ends.
std::string& chunkFileName()
{
    static std::string name;
    return name;
}

void removeChunkFile()
{
    (void)unlink(chunkFileName().c_str());
}

const std::wstring& chunkFilePath()
{
    static std::wstring path;
    if (path.empty()) {
        const char* dir = std::getenv("TMPDIR");
        std::string& name = chunkFileName();
        name = std::string(dir && *dir ? dir : "/tmp") + "/fuzz_kvp_chunks_XXXXXX";
        const int fd = mkstemp(&name[0]);
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit(removeChunkFile);
        path.assign(name.begin(), name.end());
    }
    return path;
}

bool writeChunkFile(const uint8_t* data, size_t size)
{
    const std::wstring& path = chunkFilePath();
    FILE* f = openFileW(path, L"wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

bool layerPixelsEmpty(const CMangaLayer& l)
{
    return !l.grid64.hasContent() && !l.grid32.hasContent() && !l.grid16.hasContent()
           && !l.grid8.hasContent() && !l.grid1.hasContent();
}

void readPixels(const TiXmlElement* e, int kindPick, CPacReader& reader)
{
    const int kinds[] = {kLayerType1Bit, kLayerType8Bit, kLayerType16Bit,
                         kLayerType32Bit, kLayerType64Bit, kLayerTypeText};
    const int kind = kinds[kindPick % 6];
    int w = 300, h = 200;
    if (!readKvpInt(e, "width", 300, w) || !readKvpInt(e, "height", 200, h))
        return;
    CMangaLayer layer;
    // Only sizes a record may carry get a canvas, as the layer reader checks.
    layer.initAs(kind, isKvpPlaneSizeValid(w, h) && int64_t(w) * h <= 4096 * 4096 ? w : 300,
                 isKvpPlaneSizeValid(w, h) && int64_t(w) * h <= 4096 * 4096 ? h : 200, nullptr);
    TKvpLoadParam load;
    if (!readLayerTiles(layer, w, h, xmlAttr(e, "bin"), xmlAttr(e, "binType"), &reader, load,
                        true)) {
        if (!layerPixelsEmpty(layer) || load.missingLayers.empty())
            std::abort();
    }
}

void readMask(const TiXmlElement* e, CPacReader& reader)
{
    CMangaLayer layer;
    layer.initAs(kLayerType32Bit, 300, 200, nullptr);
    CLayerMask* m = layer.createMask(1);
    if (!m)
        return;
    m->image.setPixel(7, 9, 1234);
    m->setOffset(3, -2);
    const std::string before = maskState(layer);
    if (!readKvpLayerMask(layer, e, &reader, "layer0mask") && maskState(layer) != before)
        std::abort();
}

void readMaterials(const TiXmlElement* e, CPacReader& reader)
{
    CMangaLayer layer;
    layer.initAs(kLayerType32Bit, 300, 200, nullptr);
    TMaterialPlacement p;
    (void)layer.materials().add(p, true, false);
    const std::string before = materialState(layer);
    if (!readKvpMaterials(layer, e, &reader, "layer0overlay") && materialState(layer) != before)
        std::abort();
}

template <class Grid, class Decode>
void decodeBare(const uint8_t* data, size_t size, Decode decode)
{
    Grid g(300, 200);
    g.setPixel(5, 5, typename Grid::Pixel(1));
    const std::string before = gridState(g);
    if (!decode(g, data, size) && gridState(g) != before)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int mode = data[0] % 4;
    const int pick = data[1];
    const size_t xmlLength = size_t(data[2]) | size_t(data[3]) << 8;
    if (xmlLength > size - 4)
        return 0;
    const uint8_t* rest = data + 4 + xmlLength;
    const size_t restSize = size - 4 - xmlLength;

    if (mode == 3) {
        switch (pick % 5) {
        case 0: decodeBare<CImageTile1>(rest, restSize, decodeRowBlocks1); break;
        case 1: decodeBare<CImageTile8>(rest, restSize, decodeRowBlocks8); break;
        case 2: decodeBare<CImageTile16>(rest, restSize, decodeRowBlocks16); break;
        case 3: decodeBare<CImageTile32>(rest, restSize, decodeRowBlocks32); break;
        default: decodeBare<CImageTile64>(rest, restSize, decodeRowBlocks64); break;
        }
        return 0;
    }

    const std::string xml(reinterpret_cast<const char*>(data + 4), xmlLength);
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    const TiXmlElement* root = doc.RootElement();
    if (!root || !writeChunkFile(rest, restSize))
        return 0;
    CPacReader reader;
    if (!reader.open(chunkFilePath()))
        return 0;
    switch (mode) {
    case 0: readPixels(root, pick, reader); break;
    case 1: readMask(root, reader); break;
    default: readMaterials(root, reader); break;
    }
    return 0;
}
