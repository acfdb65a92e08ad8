/*
 * Stores a layer's materials as XML elements plus picture chunks, and builds them again from
 * there. Writing goes once through the list and hands each bitmap's rows to the chunk writer under
 * a name made of the prefix and the list index. Reading has two stages: elements are first parsed
 * into staged records, and the layer's list changes only after that walk has succeeded. Both
 * directions share the type words, attribute names and defaults, so a change on one side needs its
 * match on the other.
 */
#include "formats/kvp/material_records.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_layer.h"
#include "core/memory_stream.h"
#include "core/pac_container.h"
#include "core/text_convert.h"
#include "core/xml_helpers.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/row_blocks.h"
#include "image/tile_blocks.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace vemo {

namespace {

constexpr const char* kTypeBitmap = "bitmap";
constexpr const char* kTypeFrameRect = "frameRect";
constexpr const char* kTypeFramePoly = "framePoly";

// Row blocks are gathered in memory before they are deflated; a large step
// keeps a big picture from growing the buffer row by row.
constexpr uint32_t kRowStreamStep = 64 * 1024;
// Far more corners than any frame drawn by hand; a larger count is damage.
constexpr int kMaxPolygonPoints = 65536;
// A frame line wider than any canvas is damage too.
constexpr int kMaxFrameWidth = kKvpMaxSide;

// What a writer stores for a value that has no text form a reader accepts.
double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// A bitmap's stored position: truncated toward zero, kept inside int.
int truncatedInt(double v)
{
    // The tests come before the cast because converting a NaN or a double outside int's range is
    // undefined. -3.7 becomes -3, 3e9 becomes INT_MAX and NaN becomes 0.
    if (!std::isfinite(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

// Callers pass as fallback the number the reader assumes for a missing attribute, so a NaN in "x1"
// is stored as 100.
void setDouble(TiXmlElement& e, const char* name, double v, double fallback)
{
    e.SetAttribute(name, doubleToString(finiteOr(v, fallback)));
}

void setInt(TiXmlElement& e, const char* name, int v)
{
    e.SetAttribute(name, intToString(v));
}

// The bitmap material's rows deflated into a chunk; false when they could
// not be gathered or the chunk could not be made.
bool writeBitmapChunk(const CMaterial& material, CPacWriter& writer, const std::string& name)
{
    CMemoryStream rows(kRowStreamStep);
    // Padding can only be cleared in rows already gathered, and outOfMemory is asked last so that
    // it covers both steps. A failure ends here, before any chunk is written.
    if (!writeTileRows32(material.pixels, rows)
        || !clearRowBlockPadding(rows, material.pixels.width, 32) || rows.outOfMemory())
        return false;
    return writer.writeChunk(rows.data(), size_t(rows.length()), name, kPacZlib);
}

// Takes the channels from 0xAARRGGBB: 0xFF336699 gives 51, 102 and 153.
void setColorChannels(TiXmlElement& e, uint32_t color)
{
    setInt(e, "red", int((color >> 16) & 0xFF));
    setInt(e, "green", int((color >> 8) & 0xFF));
    setInt(e, "blue", int(color & 0xFF));
}

// One material read from its element, waiting until every element has
// been checked.
struct TStagedMaterial {
    int kind = kMaterialBitmap;
    TMaterialPlacement placement;
    // Filled only for a bitmap with a decoded chunk, and moved into the list's material at the
    // end.
    CImageTile32 pixels;
};

// Must run before the caller sets the shape, since setFrameRect and setPolygon are given the width
// stored here. The placement changes only when all four numbers were read and the width lies in
// 0..kMaxFrameWidth.
bool readFrameStyle(const TiXmlElement* e, TMaterialPlacement& p)
{
    int fw = 4, red = 0, green = 0, blue = 0;
    if (!readKvpInt(e, "fw", 4, fw) || !readKvpInt(e, "red", 0, red)
        || !readKvpInt(e, "green", 0, green) || !readKvpInt(e, "blue", 0, blue))
        return false;
    if (fw < 0 || fw > kMaxFrameWidth)
        return false;
    p.fw = fw;
    // A channel outside 0..255 wraps instead of failing the read: 300 is 0x12C and keeps 0x2C,
    // which is 44, and -1 becomes 255.
    p.color = 0xFF000000u | (uint32_t(red) & 0xFF) << 16 | (uint32_t(green) & 0xFF) << 8
              | (uint32_t(blue) & 0xFF);
    return true;
}

bool readBitmap(const TiXmlElement* e, CPacReader* reader, const std::string& chunkName,
                TStagedMaterial& s)
{
    int w = 0, h = 0;
    // The size is checked before the chunk is looked up, so a bad one fails the read even without
    // a picture, and the resize below never sees it.
    if (!readKvpInt(e, "width", 0, w) || !readKvpInt(e, "height", 0, h)
        || !isKvpPlaneSizeValid(w, h, true))
        return false;
    double x = 0.0, y = 0.0, mulx = 1.0, muly = 1.0, rot = 0.0;
    if (!readKvpDouble(e, "x", 0.0, x) || !readKvpDouble(e, "y", 0.0, y)
        || !readKvpDouble(e, "mulx", 1.0, mulx) || !readKvpDouble(e, "muly", 1.0, muly)
        || !readKvpDouble(e, "rot", 0.0, rot))
        return false;
    s.placement.setTransform(x, y, mulx, muly, rot);

    TPacHeader header;
    if (!reader || !reader->findChunk(chunkName, header))
        return true; // no picture: the material keeps an empty one
    void* data = nullptr;
    if (!reader->readChunk(chunkName, header, data))
        return false;
    if (!data)
        return true;
    // The result is kept in ok so that the buffer, which readChunk left to this function, is freed
    // on success and on failure alike.
    const bool ok = s.pixels.resize(w, h) && decodeRowBlocks32(s.pixels, data, header.rawSize);
    std::free(data);
    return ok;
}

bool readFrameRect(const TiXmlElement* e, TStagedMaterial& s)
{
    double x0 = 0.0, y0 = 0.0, x1 = 100.0, y1 = 100.0;
    if (!readKvpDouble(e, "x0", 0.0, x0) || !readKvpDouble(e, "y0", 0.0, y0)
        || !readKvpDouble(e, "x1", 100.0, x1) || !readKvpDouble(e, "y1", 100.0, y1))
        return false;
    if (!readFrameStyle(e, s.placement))
        return false;
    s.placement.setFrameRect(x0, y0, x1, y1, s.placement.fw);
    return true;
}

// False for damage; skip is set for a polygon without points, which adds
// nothing.
bool readFramePoly(const TiXmlElement* e, TStagedMaterial& s, bool& skip)
{
    int num = 0;
    if (!readKvpInt(e, "num", 0, num))
        return false;
    if (num <= 0) {
        skip = true;
        return true;
    }
    // Tested before the vector is sized, so a number from the file cannot ask for more than 65536
    // points.
    if (num > kMaxPolygonPoints)
        return false;
    std::vector<TPointD> points(static_cast<size_t>(num));
    for (int k = 0; k < num; ++k) {
        // Corners count from 0: with "num" 3 the names run from x0, y0 to x2, y2.
        const std::string index = intToString(k);
        if (!readKvpDouble(e, ("x" + index).c_str(), 0.0, points[size_t(k)].x)
            || !readKvpDouble(e, ("y" + index).c_str(), 0.0, points[size_t(k)].y))
            return false;
    }
    if (!readFrameStyle(e, s.placement))
        return false;
    s.placement.setPolygon(points, s.placement.fw);
    return true;
}

} // namespace

bool writeKvpMaterials(const CMangaLayer& layer, TiXmlElement* layerElement, CPacWriter& writer,
                       const std::string& prefix)
{
    const CMaterialList& list = layer.materials();
    // Without an element nothing can be stored, which is a success only for an empty list.
    if (!layerElement)
        return list.count() == 0;
    bool ok = true;
    for (int m = 0; m < list.count(); ++m) {
        const CMaterial* material = list.items.at(m);
        if (!material)
            continue;
        const TMaterialPlacement& p = material->placement;
        TiXmlElement e("Material");
        switch (material->kind) {
        case kMaterialBitmap: {
            const std::string name = prefix + intToString(m);
            e.SetAttribute("type", kTypeBitmap);
            setInt(e, "width", material->pixels.width);
            setInt(e, "height", material->pixels.height);
            e.SetAttribute("bpp", "32");
            setInt(e, "x", truncatedInt(p.x));
            setInt(e, "y", truncatedInt(p.y));
            setDouble(e, "mulx", p.mulx, 1.0);
            setDouble(e, "muly", p.muly, 1.0);
            setDouble(e, "rot", p.rot, 0.0);
            e.SetAttribute("bin", name);
            // A failed chunk does not stop the loop; the remaining materials are still written.
            if (!writeBitmapChunk(*material, writer, name))
                ok = false;
            break;
        }
        case kMaterialFrameRect:
            e.SetAttribute("type", kTypeFrameRect);
            setDouble(e, "x0", p.x0, 0.0);
            setDouble(e, "y0", p.y0, 0.0);
            setDouble(e, "x1", p.x1, 100.0);
            setDouble(e, "y1", p.y1, 100.0);
            setInt(e, "fw", p.fw);
            setColorChannels(e, p.color);
            break;
        case kMaterialFramePoly:
            e.SetAttribute("type", kTypeFramePoly);
            setInt(e, "num", int(p.points.size()));
            for (size_t j = 0; j < p.points.size(); ++j) {
                const std::string index = intToString(int(j));
                setDouble(e, ("x" + index).c_str(), p.points[j].x, 0.0);
                setDouble(e, ("y" + index).c_str(), p.points[j].y, 0.0);
            }
            setInt(e, "fw", p.fw);
            setColorChannels(e, p.color);
            break;
        default:
            break;
        }
        // InsertEndChild links a copy, so the local element may end with this pass.
        layerElement->InsertEndChild(e);
    }
    return ok;
}

bool readKvpMaterials(CMangaLayer& layer, const TiXmlElement* layerElement, CPacReader* reader,
                      const std::string& prefix)
{
    CMaterialList& list = layer.materials();
    // How many materials can still be added: with 1020 of 1024 in place, a fifth staged record is
    // not kept.
    const size_t room = size_t(list.items.capacity() - list.count());
    std::vector<TStagedMaterial> staged;
    int m = 0;
    // The index m also advances past elements of unknown type, because continue still runs the
    // loop's step. For a bitmap, an unknown element and a bitmap, the chunks looked up are the
    // prefix with 0 and with 2.
    for (const TiXmlElement* e = layerElement ? layerElement->FirstChildElement("Material") : nullptr;
         e; e = e->NextSiblingElement("Material"), ++m) {
        const std::string type = xmlAttr(e, "type");
        TStagedMaterial s;
        s.placement.init();
        bool ok = true, skip = false;
        if (type == kTypeBitmap) {
            s.kind = kMaterialBitmap;
            // The chunk name comes from the element's position; "bin" is not read. Once the room
            // is used up a picture is no longer decoded, as it would be dropped below anyway.
            if (staged.size() < room)
                ok = readBitmap(e, reader, prefix + intToString(m), s);
        } else if (type == kTypeFrameRect) {
            s.kind = kMaterialFrameRect;
            ok = readFrameRect(e, s);
        } else if (type == kTypeFramePoly) {
            s.kind = kMaterialFramePoly;
            ok = readFramePoly(e, s, skip);
        } else {
            continue;
        }
        // The staged records go with the vector, and the list has not been touched yet.
        if (!ok)
            return false;
        // Beyond the list's capacity an element adds nothing.
        if (!skip && staged.size() < room)
            staged.push_back(std::move(s));
    }

    for (TStagedMaterial& s : staged) {
        if (s.kind != kMaterialBitmap) {
            (void)list.add(s.placement, s.kind == kMaterialFrameRect, false);
            continue;
        }
        // addImage wants an image, so a transparent 1 by 1 picture holds the place until the
        // decoded one moves in.
        CImage32 blank(1, 1);
        blank.fill(0u);
        if (CMaterial* material = list.addImage(blank, s.placement, false)) {
            // The decoded grid becomes the picture as it is (also 0 by 0),
            // without a detour through a plain image of its full size.
            material->pixels = std::move(s.pixels);
            // The levels must refer to the picture inside the list's material, whose content has
            // just been replaced. They are sized for it first and then rebuilt.
            material->levels.base = &material->pixels;
            (void)material->levels.resizeLevels();
            (void)material->levels.rebuild();
        }
    }
    // One redraw after the last addition covers all the new materials.
    list.render();
    return true;
}

} // namespace vemo
