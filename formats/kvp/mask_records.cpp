/*
 * Moves a layer's mask between memory and a kvp document, with the settings in a "LayerMask"
 * element and the pixels in a separate chunk. Reading runs in stages: the element is parsed into a
 * plain record, the chunk is decoded into a local grid, and only then is the layer touched, so a
 * damaged record changes nothing. Writing builds the element and hands the pixels to
 * writeKvpMaskChunk, which can also be called alone. Settings left out on writing are those whose
 * defaults the parser fills back in.
 */
#include "formats/kvp/mask_records.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "core/pac_container.h"
#include "core/profiler.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/row_blocks.h"
#include "image/tile_blocks.h"

#include <tinyxml.h>

#include <cstdlib>
#include <utility>

namespace vemo {

namespace {

constexpr unsigned kMaskRecordsSlotDecodePixels = 38;
constexpr int kMaskRowBlocks = 1;
constexpr int kMaskTileBlock = 2;

// The settings of one "LayerMask" element, checked before the layer is
// touched.
struct TMaskRecord {
    // Stays -1 when the attribute is absent, which matches neither decoder, so the mask keeps its
    // size and settings but gets no pixels.
    int binType = -1;
    int width = 1;
    int height = 1;
    int offsetX = 0;
    int offsetY = 0;
    bool linked = true;
    bool enabled = true;
    int editTarget = -1; // -1 not stored: the layer's stays
    std::string bin;
};

bool parseMaskRecord(const TiXmlElement* e, TMaskRecord& r)
{
    if (!readKvpInt(e, "binType", -1, r.binType) || !readKvpInt(e, "width", 1, r.width)
        || !readKvpInt(e, "height", 1, r.height) || !readKvpInt(e, "ofsx", 0, r.offsetX)
        || !readKvpInt(e, "ofsy", 0, r.offsetY))
        return false;
    // Checked before the caller sizes a grid from these numbers.
    if (!isKvpPlaneSizeValid(r.width, r.height) || !isKvpOffsetValid(r.offsetX)
        || !isKvpOffsetValid(r.offsetY))
        return false;
    r.linked = readKvpBool(e, "link", true);
    r.enabled = readKvpBool(e, "enabled", true);
    r.bin = xmlAttr(e, "bin");
    // A value other than these two keeps the layer's, as an unknown keyword
    // would.
    const std::string target = xmlAttr(e, kMaskEditTargetAttribute);
    // The text is compared exactly: "01" or "true" matches neither case and leaves -1.
    if (target == "1")
        r.editTarget = 1;
    else if (target == "0")
        r.editTarget = 0;
    return true;
}

// Fills grid from the chunk: true when the chunk is missing or decoded
// (binType 1 or 2) or ignored (other kinds); false when it is damaged.
bool readMaskChunk(CImageTile16& grid, CPacReader* reader, const std::string& name, int binType)
{
    TPacHeader header;
    if (!reader || name.empty() || !reader->findChunk(name, header))
        return true;
    void* data = nullptr;
    if (!reader->readChunk(name, header, data))
        return false;
    // A successful read may still yield no buffer; that counts as an empty chunk, and the decoders
    // never see a null pointer.
    if (!data)
        return true;
    // Starts true so that a kind with no decoder falls through both branches as a success.
    bool ok = true;
    CProfiler* prof = profiler();
    prof->begin(kMaskRecordsSlotDecodePixels);
    if (binType == kMaskRowBlocks)
        ok = decodeRowBlocks16(grid, data, header.rawSize);
    else if (binType == kMaskTileBlock)
        ok = readTileBlock16(grid, static_cast<const uint8_t*>(data), header.rawSize);
    prof->end(kMaskRecordsSlotDecodePixels);
    // The buffer belongs to this function once read, and is released whether or not decoding
    // succeeded.
    std::free(data);
    return ok;
}

} // namespace

bool readKvpLayerMask(CMangaLayer& layer, const TiXmlElement* layerElement, CPacReader* reader,
                      const std::string& chunkName)
{
    const TiXmlElement* e = layerElement ? layerElement->FirstChildElement("LayerMask") : nullptr;
    if (!e)
        return true;
    TMaskRecord record;
    if (!parseMaskRecord(e, record))
        return false;

    // The pixels go into a grid of their own first, so that a damaged chunk
    // leaves the layer's mask as it was.
    CImageTile16 grid;
    if (!grid.resize(record.width, record.height))
        return false;
    if (!readMaskChunk(grid, reader, record.bin.empty() ? chunkName : record.bin, record.binType))
        return false;

    // Created only after parsing and decoding have succeeded; past this point nothing returns
    // false.
    CLayerMask* mask = layer.createMask(0);
    if (!mask)
        return false;
    mask->image = std::move(grid);
    // The base must point at the mask's own image, since the local grid ends with this function.
    // The levels are then allocated for the new size before they are refilled.
    mask->mipmap.base = &mask->image;
    mask->allocMipmaps();
    mask->updateMipmap();
    mask->setOffset(record.offsetX, record.offsetY);
    mask->enabled = record.enabled ? 1 : 0;
    layer.setMaskLinked(record.linked);
    // A disabled mask is never the edit target.
    layer.setEditTarget(record.editTarget >= 0 ? record.editTarget : layer.editTarget());
    return true;
}

bool writeKvpMaskChunk(CPacWriter& writer, int kind, const std::string& chunkName,
                       const CMangaLayer& layer, const TKvpSaveParam& param)
{
    if (!param.writeLayerPixels)
        return true;
    if (param.changedLayersOnly && !layer.needsChunksWritten())
        return true;
    const CLayerMask* mask = layer.mask();
    if (!mask || kind != kMaskTileBlock)
        return true;
    int64_t offset = 0;
    if (!writer.reserveHeader(offset))
        return false;
    const int64_t start = writer.position();
    if (!writeTileBlock16(mask->image, writer, param.zlibTiles != 0))
        return false;
    // The block's length is known only once it is written, so the header reserved ahead of it is
    // filled in last. With start at 1000 and the writer now at 1500, the size is 500, header
    // excluded.
    return writer.patchHeader(offset, writer.position() - start, chunkName);
}

bool writeKvpLayerMask(const CMangaLayer& layer, TiXmlElement* layerElement, CPacWriter& writer,
                       const std::string& chunkName, const TKvpSaveParam& param)
{
    const CLayerMask* mask = layer.mask();
    if (!mask || !layerElement)
        return true;
    TiXmlElement element("LayerMask");
    element.SetAttribute("width", intToString(mask->width()));
    element.SetAttribute("height", intToString(mask->height()));
    // An offset of (12, 0) writes ofsx="12" and no "ofsy", which reads back as 0.
    if (mask->offsetX() != 0)
        element.SetAttribute("ofsx", intToString(mask->offsetX()));
    if (mask->offsetY() != 0)
        element.SetAttribute("ofsy", intToString(mask->offsetY()));
    if (!layer.isMaskLinked())
        element.SetAttribute("link", boolToString(false));
    if (!mask->enabled)
        element.SetAttribute("enabled", boolToString(false));
    element.SetAttribute("binType", intToString(kMaskTileBlock));
    element.SetAttribute("bin", chunkName);
    // Only what a reader would take: edits never go to a disabled mask.
    if (layer.isMaskEnabled() && layer.editTarget() == 1)
        element.SetAttribute(kMaskEditTargetAttribute, "1");
    const bool ok = writeKvpMaskChunk(writer, kMaskTileBlock, chunkName, layer, param);
    // TinyXML inserts a copy of the element, so every attribute has to be set before this call.
    layerElement->InsertEndChild(element);
    return ok;
}

} // namespace vemo
