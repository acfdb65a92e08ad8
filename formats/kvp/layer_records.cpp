#include "formats/kvp/layer_records.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_modes.h"
#include "core/pac_container.h"
#include "core/progress.h"
#include "core/text_convert.h"
#include "core/timer.h"
#include "core/xml_helpers.h"
#include "formats/kvp/layer_chunks.h"
#include "formats/kvp/mask_records.h"
#include "formats/kvp/material_records.h"
#include "formats/kvp/pen_stroke_records.h"
#include "formats/kvp/row_blocks.h"
#include "formats/kvp/text_attributes.h"
#include "formats/kvp/vector_records.h"
#include "history/layer_extent.h"
#include "image/tile_blocks.h"
#include "core/thread_start.h"

#include <tinyxml.h>

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace vemo {

namespace {

struct TLayerRecordsKindName {
    int type;
    const char* name;
};

constexpr TLayerRecordsKindName kLayerRecordsKindNames[] = {
    {kLayerType1Bit, "1bpp"},   {kLayerType8Bit, "8bpp"},     {kLayerType16Bit, "16bpp"},
    {kLayerType32Bit, "32bpp"}, {kLayerType64Bit, "64bpp"},   {kLayerTypeFolder, "folder"},
    {kLayerTypeVector, "vector"}, {kLayerTypeText, "text"},   {kLayerTypePen, "pen"},
    {kLayerTypeAdjust, "adjust"},
};

constexpr const char* kHalftoneNames[] = {"none", "circle", "xline", "yline"};
static_assert(std::size(kHalftoneNames) == kHalftoneYLine + 1, "one name per halftone type");

constexpr int kBlendAdd = 3;

void layerRecordsSetText(TiXmlElement* e, const char* name, const std::string& value)
{
    e->SetAttribute(name, value.c_str());
}

void layerRecordsSetInt(TiXmlElement* e, const char* name, int value)
{
    layerRecordsSetText(e, name, intToString(value));
}

void layerRecordsSetBool(TiXmlElement* e, const char* name, bool value)
{
    layerRecordsSetText(e, name, boolToString(value));
}

std::string colorText(uint32_t color)
{
    return toHex(color, 8);
}

bool isRasterKind(int type)
{
    return type >= kLayerType1Bit && type <= kLayerType64Bit;
}

// ---- Writing

// The text attributes of a text layer go on the "Layer" element itself,
// but "type" must stay the element's last attribute: they are written into
// a scratch element first and copied over without it.
void appendTextAttributes(TiXmlElement* e, const CTextInfo& text)
{
    TiXmlElement scratch("Layer");
    writeTextInfo(&scratch, text);
    for (const TiXmlAttribute* a = scratch.FirstAttribute(); a; a = a->Next())
        if (std::string(a->Name()) != "type")
            e->SetAttribute(a->Name(), a->Value());
    for (const TiXmlNode* child = scratch.FirstChild(); child; child = child->NextSibling())
        e->InsertEndChild(*child);
}

// The pixel chunk now, or on the caller's list.
bool writePixels(CPacWriter& writer, const std::string& name, CMangaLayer& layer,
                 const TKvpSaveParam& param, std::vector<TKvpPendingPixels>* pending)
{
    if (pending) {
        try {
            pending->push_back({&layer, name});
            return true;
        } catch (const std::bad_alloc&) {
            // Written now instead.
        }
    }
    return writeLayerPixelChunk(writer, name, layer, param);
}

bool writeLayer(CMangaLayer& layer, int index, TiXmlElement* layers, CPacWriter& writer,
                const TKvpSaveParam& param, std::vector<TKvpPendingPixels>* pending)
{
    const int type = layer.type();
    TiXmlElement e("Layer");
    xmlSetAttrW(&e, "name", layer.name());
    layerRecordsSetInt(&e, "width", layer.width());
    layerRecordsSetInt(&e, "height", layer.height());
    layerRecordsSetText(&e, "mode", blendModeName(layer.blendMode()));
    layerRecordsSetInt(&e, "alpha", layer.opacity());
    layerRecordsSetInt(&e, "id", layer.id());
    layerRecordsSetInt(&e, "parentId", layer.parentId());
    if (!layer.isVisible())
        layerRecordsSetBool(&e, "visible", false);
    if (layer.offsetX() != 0)
        layerRecordsSetInt(&e, "ofsx", layer.offsetX());
    if (layer.offsetY() != 0)
        layerRecordsSetInt(&e, "ofsy", layer.offsetY());
    if (layer.isProtectAlpha())
        layerRecordsSetBool(&e, "protectAlpha", true);
    if (layer.isLocked())
        layerRecordsSetBool(&e, "locked", true);
    if (layer.isClipping())
        layerRecordsSetBool(&e, "clipping", true);
    if (layer.isMasking()) {
        layerRecordsSetBool(&e, "masking", true);
        layerRecordsSetInt(&e, "maskingType", layer.maskingType());
    }
    if (layer.isDraft())
        layerRecordsSetBool(&e, "draft", true);
    // The flag only means something in add mode, where it is always
    // written; elsewhere only a set flag is, so that it reads back as it was.
    if (layer.blendMode() == kBlendAdd || layer.isLuminous())
        layerRecordsSetBool(&e, "lumi", layer.isLuminous());
    if (layer.frameNum() != 1)
        layerRecordsSetInt(&e, "frameNum", layer.frameNum());
    if (layer.isFolder())
        layerRecordsSetBool(&e, "folderOpen", layer.isFolderOpen());
    if (layer.effect().isEnabled()) {
        layerRecordsSetText(&e, "effect", layer.effect().type() == CLayerEffect::kWcEdge2 ? "wcEdge2" : "wcEdge");
        layerRecordsSetInt(&e, "wcEdgePx", layer.effect().width());
        layerRecordsSetInt(&e, "wcEdgeAlpha", layer.effect().alpha());
    }
    if (layer.isVector()) {
        layerRecordsSetInt(&e, "vectorCount", layer.vectorObjects().objectCounter());
        layerRecordsSetText(&e, "aa", vectorAaModeName(layer.property().aa));
    }

    bool ok = true;
    if (layer.materials().hasMaterials())
        ok = writeKvpMaterials(layer, &e, writer, layerChunkName(index, "overlay")) && ok;
    if (layer.hasMask())
        ok = writeKvpLayerMask(layer, &e, writer, layerChunkName(index, "mask"), param) && ok;

    const std::string bin = layerChunkName(index, "img");
    layerRecordsSetInt(&e, "binType", 2);
    layerRecordsSetText(&e, "bin", bin);

    if (isRasterKind(type)) {
        ok = writePixels(writer, bin, layer, param, pending) && ok;
        if (layer.is8bpp()) {
            layerRecordsSetText(&e, "color", colorText(layer.color()));
            const std::string halftone = halftoneTypeName(layer.halftoneType());
            if (!halftone.empty())
                layerRecordsSetText(&e, "halftoneType", halftone);
            layerRecordsSetInt(&e, "halftoneLine", layer.halftoneLines());
            const TLayerProperty& p = layer.property();
            if (p.halftoneDensityFixed == 1) {
                layerRecordsSetText(&e, "halftoneDensityType", "fixed");
                layerRecordsSetInt(&e, "halftoneDensityValue", p.halftoneDensityValue);
            } else if (p.halftoneDensityFixed == 0
                       && p.halftoneDensityValue != kDefaultHalftoneDensity) {
                // The plain records keep a density only with the fixed type;
                // this one rides beside them so that it is not lost.
                layerRecordsSetInt(&e, kUnfixedDensityAttribute, p.halftoneDensityValue);
            }
        } else if (layer.is1bpp()) {
            layerRecordsSetText(&e, "color", colorText(layer.color()));
        }
    } else if (layer.isVector()) {
        ok = writeVectorObjects(layer, &e, &writer, layerChunkName(index, "vector")) && ok;
    } else if (layer.isText()) {
        const CTextInfo& text = layer.textData().text();
        appendTextAttributes(&e, text);
        layerRecordsSetInt(&e, "tofsx", layer.textData().x());
        layerRecordsSetInt(&e, "tofsy", layer.textData().y());
        layerRecordsSetBool(&e, "taa", text.antialias);
        layerRecordsSetText(&e, "color", colorText(text.color));
        ok = writePixels(writer, bin, layer, param, pending) && ok;
    } else if (layer.isPen()) {
        TiXmlElement pen("Pen");
        writeKvpPenStrokes(layer, &pen);
        e.InsertEndChild(pen);
    }
    layerRecordsSetText(&e, "type", layerKindName(type));
    layers->InsertEndChild(e);
    return ok;
}

// ---- Reading

enum class TRead { kAdded, kSkipped, kFailed };

CMangaLayer* addLayerOfKind(CMangaDoc& doc, int type)
{
    int pos = 0;
    switch (type) {
    case kLayerType1Bit: return doc.addLayer1(pos, false);
    case kLayerType8Bit: return doc.addLayer8(pos, false, 0);
    case kLayerType16Bit: return doc.addLayer16(pos, false, 0);
    case kLayerType32Bit: return doc.addLayer32(pos, false, false);
    case kLayerType64Bit: return doc.addLayer64(pos, false, false);
    case kLayerTypeFolder: return doc.addFolder(pos, false);
    case kLayerTypeVector: return doc.addVectorLayer(pos, false);
    case kLayerTypeText: return doc.addTextLayer(pos, false);
    case kLayerTypePen: return doc.addPenLayer(pos, false);
    case kLayerTypeAdjust: return doc.addAdjustLayer(pos, false);
    default: return nullptr;
    }
}

// The edge effect of a 32-bit layer's record; true when one was set.
bool readEffect(CMangaLayer& layer, const TiXmlElement* e, bool& ok)
{
    const std::string effect = xmlAttr(e, "effect");
    const int type = effect == "wcEdge" ? CLayerEffect::kWcEdge
                     : effect == "wcEdge2" ? CLayerEffect::kWcEdge2
                                           : CLayerEffect::kNone;
    if (type == CLayerEffect::kNone)
        return false;
    int width = layer.effect().width();
    int alpha = layer.effect().alpha();
    if (!readKvpInt(e, "wcEdgePx", width, width) || !readKvpInt(e, "wcEdgeAlpha", alpha, alpha)) {
        ok = false;
        return false;
    }
    layer.effect().setType(type);
    layer.effect().setWidth(width);
    layer.effect().setAlpha(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
    return true;
}

// An integer with a fallback of its own for text that is not a number.
int intOrFallback(const TiXmlElement* e, const char* name, int emptyValue, int badValue)
{
    const std::string text = xmlAttr(e, name);
    if (text.empty())
        return emptyValue;
    int v = badValue;
    return parseKvpInt(text, v) ? v : badValue;
}

// The 8-bit layer's colour and halftone screen.
bool read8BitExtras(CMangaLayer& layer, const TiXmlElement* e)
{
    layer.setColor(parseHex(xmlAttr(e, "color")));
    const int lines = intOrFallback(e, "halftoneLine", 0, 60);
    const int halftone = halftoneTypeFromName(xmlAttr(e, "halftoneType"));
    const std::string density = xmlAttr(e, "halftoneDensityType");
    if (density == "fixed" || density == "step") {
        TLayerProperty p = layer.property();
        p.halftoneDensityFixed = 1;
        p.halftoneDensityValue = intOrFallback(e, "halftoneDensityValue", 0, 10);
        layer.setProperty(p);
    } else if (layer.property().halftoneDensityFixed == 0) {
        // The value alone: the type stays. Text that is not a number keeps
        // the layer's value.
        int value = 0;
        if (parseKvpInt(xmlAttr(e, kUnfixedDensityAttribute), value)) {
            TLayerProperty p = layer.property();
            p.halftoneDensityValue = value;
            layer.setProperty(p);
        }
    }
    if (halftone >= 0)
        layer.setHalftone(halftone, lines, true);
    return true;
}

// Re-fits an imported layer to the canvas it now belongs to when its grid
// is placed or sized otherwise; raster content is kept whole.
void fitToCanvas(CMangaLayer& layer, int width, int height)
{
    if (layer.isAtOrigin() && layer.width() == width && layer.height() == height)
        return;
    if (isRasterKind(layer.type()))
        fitLayerExtent(layer, 0, 0);
    else if (!layer.isText())
        layer.setCanvasSize(width, height);
}

// The tile positions the layer elements ask for, counted before any layer
// is made, so that an oversized file is refused before memory goes to it.
int64_t describedTilePositions(const TiXmlElement* layers)
{
    int64_t sum = 0;
    int count = 0;
    for (const TiXmlElement* e = layers ? layers->FirstChildElement("Layer") : nullptr;
         e && count < CMangaDoc::kMaxLayers; e = e->NextSiblingElement("Layer")) {
        int w = 0, h = 0;
        if (!parseKvpInt(xmlAttr(e, "width"), w) || !parseKvpInt(xmlAttr(e, "height"), h) || w <= 0
            || h <= 0 || layerKindFromName(xmlAttr(e, "type")) == 0)
            continue;
        sum += ((int64_t(w) + 127) / 128) * ((int64_t(h) + 127) / 128);
        ++count;
    }
    return sum;
}

TRead readLayer(CMangaDoc& doc, const TiXmlElement* e, int index, CPacReader* reader,
                TKvpLoadParam& param, int idBase, TKvpLayersRead& result,
                std::vector<TKvpLayerChunks>* chunks, CLayerPixelReads& pixels)
{
    const uint32_t start = uint32_t(elapsedMs());
    int id = 0;
    int parentId = -1;
    if (!readKvpInt(e, "id", 0, id) || !readKvpInt(e, "parentId", -1, parentId))
        return TRead::kFailed;
    const int fileId = id;
    const bool visible = readKvpBool(e, "visible", true);
    bool buildCaches = param.buildCaches;

    // A size that is not a number, or 0, skips the element as it always
    // did; one that cannot be real is a damaged file.
    int width = 0, height = 0;
    if (!parseKvpInt(xmlAttr(e, "width"), width) || !parseKvpInt(xmlAttr(e, "height"), height)
        || width == 0 || height == 0)
        return TRead::kSkipped;
    if (!isKvpPlaneSizeValid(width, height))
        return TRead::kFailed;

    const int type = layerKindFromName(xmlAttr(e, "type"));
    if (type == 0)
        return TRead::kSkipped;
    const int64_t positions = ((int64_t(width) + 127) / 128) * ((int64_t(height) + 127) / 128);
    if (result.tilePositions + positions > kKvpMaxDocumentTiles)
        return TRead::kFailed;
    CMangaLayer* added = addLayerOfKind(doc, type);
    if (!added)
        return TRead::kSkipped;
    result.tilePositions += positions;
    CMangaLayer& layer = *added;
    // Named at once, so that a missing chunk is reported under the name the
    // user knows.
    layer.setName(xmlAttrW(e, "name"));

    const std::string bin = xmlAttr(e, "bin");
    const std::string binType = xmlAttr(e, "binType");
    bool ok = true;
    if (isRasterKind(type)) {
        layer.setCanvasSize(width, height);
        if (layer.is32bpp() && readEffect(layer, e, ok))
            buildCaches = true;
        ok = ok
             && readLayerTiles(layer, width, height, bin, binType, reader, param, buildCaches,
                               &pixels);
        if (ok && layer.is8bpp())
            ok = read8BitExtras(layer, e);
        else if (layer.is1bpp())
            layer.setColor(parseHex(xmlAttr(e, "color")));
    } else {
        // Folders, vector, pen and adjustment layers report the canvas size
        // they were given; keep the stored one.
        if (!layer.isText() && (layer.width() != width || layer.height() != height))
            layer.setCanvasSize(width, height);
        switch (type) {
        case kLayerTypeText:
            ok = readLayerTiles(layer, width, height, bin, binType, reader, param, buildCaches);
            readTextInfo(e, layer.textData().text());
            layer.textData().text().color = parseHex(xmlAttr(e, "color"));
            break;
        case kLayerTypeVector: {
            ok = readVectorObjects(layer, e, reader, layerChunkName(index, "vector"), nullptr);
            int counter = layer.vectorObjects().objects().count();
            ok = ok && readKvpInt(e, "vectorCount", counter, counter);
            layer.vectorObjects().setObjectCounter(counter);
            break;
        }
        case kLayerTypeFolder:
            layer.setFolderOpen(readKvpBool(e, "folderOpen", true));
            break;
        case kLayerTypePen:
            ok = readKvpPenStrokes(layer, e);
            break;
        default:
            break;
        }
    }
    if (!ok)
        return TRead::kFailed;

    // The part every kind shares.
    if (!readKvpMaterials(layer, e, reader, layerChunkName(index, "overlay"))
        || !readKvpLayerMask(layer, e, reader, layerChunkName(index, "mask")))
        return TRead::kFailed;
    int ofsx = 0, ofsy = 0, opacity = 255, maskingType = 0, frameNum = 1;
    if (!readKvpInt(e, "ofsx", 0, ofsx) || !readKvpInt(e, "ofsy", 0, ofsy)
        || !isKvpOffsetValid(ofsx) || !isKvpOffsetValid(ofsy)
        || !readKvpInt(e, "alpha", 255, opacity) || !readKvpInt(e, "maskingType", 0, maskingType)
        || !readKvpInt(e, "frameNum", 1, frameNum))
        return TRead::kFailed;
    layer.setOffset(ofsx, ofsy);
    // Re-fitting moves pixels: this layer's cannot wait for the others.
    const bool refits = !layer.isTileAligned() || param.importLayers;
    if (refits && !pixels.runNow(layer)) {
        param.noMemory = true; // runNow fails only when memory ran out
        return TRead::kFailed;
    }
    if (!layer.isTileAligned())
        fitLayerExtent(layer, 0, 0);
    layer.setName(xmlAttrW(e, "name"));
    layer.setBlendMode(blendModeFromName(xmlAttr(e, "mode")));
    layer.setOpacity(opacity & 0xFF);
    layer.setVisible(visible);
    layer.setProtectAlpha(readKvpBool(e, "protectAlpha", false));
    layer.setLocked(readKvpBool(e, "locked", false));
    {
        TLayerProperty p = layer.property();
        p.aa = vectorAaModeFromName(xmlAttr(e, "aa"));
        layer.setProperty(p);
    }
    layer.setClipping(readKvpBool(e, "clipping", false));
    layer.setMasking(readKvpBool(e, "masking", false));
    layer.setMaskingType(maskingType);
    layer.setDraft(readKvpBool(e, "draft", false));
    layer.setFrameNum(frameNum);
    // Add mode reads a missing flag as set; other modes keep a new layer's.
    layer.setLuminous(readKvpBool(e, "lumi", layer.blendMode() == kBlendAdd || layer.isLuminous()));
    if (!param.importLayers)
        layer.setStored(false);
    if (layer.isText()) {
        int tx = 0, ty = 0;
        if (!readKvpInt(e, "tofsx", 0, tx) || !readKvpInt(e, "tofsy", 0, ty)
            || !isKvpOffsetValid(tx) || !isKvpOffsetValid(ty))
            return TRead::kFailed;
        layer.textData().setPosition(tx, ty);
        layer.textData().text().antialias = readKvpBool(e, "taa", true);
    }

    if (param.importLayers) {
        id = int(int64_t(id) + idBase);
        if (parentId != -1)
            parentId = int(int64_t(parentId) + idBase);
        fitToCanvas(layer, doc.width(), doc.height());
        result.lastImportedId = id;
    }
    layer.setId(id);
    layer.setParentId(parentId);
    layer.setHistogramStale(true);
    ++result.importedCount;
    if (chunks) {
        TKvpLayerChunks names;
        names.id = fileId;
        names.image = bin;
        if (layer.hasMask()) {
            names.mask = xmlAttr(e->FirstChildElement("LayerMask"), "bin");
            if (names.mask.empty())
                names.mask = layerChunkName(index, "mask");
        }
        chunks->push_back(names);
    }
    param.layerTimes.emplace_back(int32_t(uint32_t(elapsedMs()) - start), layer.name());
    return TRead::kAdded;
}

} // namespace

std::string layerChunkName(int index, const char* suffix)
{
    return "layer" + intToString(index) + suffix;
}

std::string layerKindName(int type)
{
    for (const TLayerRecordsKindName& k : kLayerRecordsKindNames)
        if (k.type == type)
            return k.name;
    return {};
}

int layerKindFromName(const std::string& name)
{
    for (const TLayerRecordsKindName& k : kLayerRecordsKindNames)
        if (name == k.name)
            return k.type;
    return 0;
}

std::string halftoneTypeName(int type)
{
    return type >= kHalftoneNone && type <= kHalftoneYLine ? kHalftoneNames[type] : std::string();
}

int halftoneTypeFromName(const std::string& name)
{
    for (int i = kHalftoneNone; i <= kHalftoneYLine; ++i)
        if (name == kHalftoneNames[i])
            return i;
    return -1;
}

void cleanLayerTiles(CMangaLayer& layer)
{
    // CMangaLayer::compactTiles on several threads: the grid of the kind.
    visitGrid(layer.isText() ? layer.kindGrid() : layer.rasterGrid(), [](auto& grid) {
        pickByDepth<TPlainImageOf<decltype(grid)>>(compactTileImage1, compactTileImage8,
                                                   compactTileImage16, compactTileImage32,
                                                   compactTileImage64)(grid);
    });
}

bool writeLayerPixelChunk(CPacWriter& writer, const std::string& name, CMangaLayer& layer,
                          const TKvpSaveParam& param)
{
    if (!param.writeLayerPixels || (param.changedLayersOnly && !layer.needsChunksWritten()))
        return true;
    cleanLayerTiles(layer);
    return writeLayerTiles(writer, name, layer, param);
}

namespace {

// Puts a file's data on disk on a thread of its own each time it is asked,
// while the file is still being written. The flush that comes before the
// finished file is put in place then has only the last of the data and the
// file's records left: the disk can take a large file as fast as it is
// compressed, but not all of it in one wait at the end. A flush that fails
// is told by that last flush too, which sees every write error of the
// file, so these report nothing.
class CDataFlusher {
public:
    explicit CDataFlusher(int fd) : m_fd(fd)
    {
        if (m_fd < 0)
            return;
        // Without it the last flush does it all, as it would anyway.
        (void)tryStartThread(m_thread, [this] { run(); });
    }
    ~CDataFlusher()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    CDataFlusher(const CDataFlusher&) = delete;
    CDataFlusher& operator=(const CDataFlusher&) = delete;

    // What was handed to the system so far goes to the disk soon; asks
    // made while a flush runs are one more flush.
    void flushSoon()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_wanted = true;
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_wanted || m_stop; });
            if (!m_wanted)
                return;
            m_wanted = false;
            hold.unlock();
            (void)::fdatasync(m_fd);
            hold.lock();
        }
    }

    int m_fd = -1;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace

bool writeLayerPixelChunks(CPacWriter& writer, const std::vector<TKvpPendingPixels>& pending,
                           const TKvpSaveParam& param)
{
    if (!param.writeLayerPixels)
        return true;
    std::vector<TTileGridRef> planes;
    std::vector<size_t> of; // the pending entry of each plane
    try {
        for (size_t i = 0; i < pending.size(); ++i) {
            CMangaLayer& layer = *pending[i].layer;
            if (param.changedLayersOnly && !layer.needsChunksWritten())
                continue;
            const TTileGridRef grid = layer.isText() ? layer.kindGrid() : layer.rasterGrid();
            if (visitGrid(grid, [](auto&) {})) {
                planes.push_back(grid);
                of.push_back(i);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    int64_t header = 0, start = 0;
    CDataFlusher flusher(writer.handle() ? ::fileno(writer.handle()) : -1);
    return writeTileBlocks(planes, writer, param.zlibTiles != 0, [&](size_t p, bool end) {
        const TKvpPendingPixels& chunk = pending[of[p]];
        if (!end) {
            (void)reportProgressCount(param.progress, int(of[p]), int(pending.size()));
            const bool reserved = writer.reserveHeader(header);
            start = writer.position();
            return reserved;
        }
        const bool patched = writer.patchHeader(header, writer.position() - start, chunk.name);
        // Handed to the disk at once, so that the flush before the file is
        // put in place finds little to do.
        writer.startWriteback();
        flusher.flushSoon();
        return patched;
    });
}

bool writeKvpLayers(CMangaDoc& doc, TiXmlElement* parent, CPacWriter& writer,
                    const TKvpSaveParam& param, std::vector<TKvpPendingPixels>* pending)
{
    TiXmlElement layers("Layers");
    layerRecordsSetInt(&layers, "active", doc.currentIndexOrNone());
    const int count = doc.layerCount();
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        if (!pending)
            (void)reportProgressCount(param.progress, i, count);
        if (CMangaLayer* layer = doc.layerAt(i))
            ok = writeLayer(*layer, i, &layers, writer, param, pending) && ok;
    }
    parent->InsertEndChild(layers);
    return ok;
}

namespace {

// What is drawn from the pixels once they are all in: the objects of vector
// layers into their grid (the view shows its levels), the halftone screens
// of 8-bit layers, and every layer's thumbnails.
void finishLayerCaches(CMangaDoc& doc, int first)
{
    for (int i = first; i < doc.layerCount(); ++i) {
        CMangaLayer* layer = doc.layerAt(i);
        if (!layer)
            continue;
        if (layer->isVector())
            layer->renderVectorObjects();
        else if (layer->is8bpp() && layer->halftoneType() != kHalftoneNone)
            layer->updateHalftonePreview();
        layer->updateThumbnail();
    }
}

} // namespace

bool readKvpLayers(CMangaDoc& doc, const TiXmlElement* layers, CPacReader* reader,
                   TKvpLoadParam& param, int idBase, TProgressFunc progress,
                   TKvpLayersRead& result, std::vector<TKvpLayerChunks>* chunks)
{
    result.active = intOrFallback(layers, "active", 0, 0);
    if (describedTilePositions(layers) > kKvpMaxDocumentTiles)
        return false;
    const int n = xmlChildCount(layers, "Layer");
    // Until the pixels are counted: a 32-bit plane per layer, levels too.
    const uint64_t plane = uint64_t(std::max(doc.width(), 0)) * uint64_t(std::max(doc.height(), 0)) * 4;
    param.neededBytes = std::max(param.neededBytes, (plane + plane / 3) * uint64_t(std::max(n, 0)));
    // The records first, one after the other; the layers' pixels then all
    // together, on as many threads as they can share.
    CLayerPixelReads pixels;
    const int first = doc.layerCount();
    // Siblings are walked in one pass: looking each element up by its index
    // would make a file of many elements quadratic.
    int i = 0;
    for (const TiXmlElement* e = layers ? layers->FirstChildElement("Layer") : nullptr; e;
         e = e->NextSiblingElement("Layer"), ++i) {
        (void)reportProgressCount(progress, i, n);
        if (readLayer(doc, e, i, reader, param, idBase, result, chunks, pixels) == TRead::kFailed)
            return false;
    }
    if (!pixels.runAll(param))
        return false;
    if (param.buildCaches)
        finishLayerCaches(doc, first);
    return true;
}

} // namespace vemo
