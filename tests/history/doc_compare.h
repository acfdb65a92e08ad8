// Bit-for-bit comparison of two documents, and a deep copy to compare with
// later. The comparison covers what an edit can change, the history puts
// back and a document file keeps: the document's settings, every layer's
// property block, size, every pixel grid (tile presence, tile pixels and the
// fill values of absent tiles), its mask (size, offset, enabled flag,
// pixels), edge effect, materials (kind, placement, line, pixels), text (every field and the
// position), vector objects (properties with the comic page, placement,
// points, content tiles and pixels, source bytes and name, text, 3D view and
// scene) and pen strokes (samples,
// colours, brush, seed, bounds), and every selection's mask and mode.
// Derived data (levels, thumbnails, outlines, caches, collected dabs) is not
// compared.
//
// A pen layer's pixels are a rendering of its strokes: while either layer's
// render is still running they are not compared (the strokes are), and a
// stroke's bounds only once both strokes have collected their dabs.
//
// The result is a description of the first difference, empty when the
// documents are equal, so a failing test says where.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/pen_layer_strokes.h"
#include "formats/kvp/brush_xml.h"
#include "image/tile_image.h"
#include "objects/camera3d.h"
#include "objects/scene3d.h"
#include "objects/text_info.h"
#include "objects/vector_object.h"

#include <tinyxml.h>

#include <cstring>
#include <sstream>
#include <string>

namespace vemo::test {

struct TDocCompareOptions {
    bool currentLayer = false; // also the current layer index
};

template <class T>
std::string compareGrids(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    std::ostringstream s;
    if (a.width != b.width || a.height != b.height) {
        s << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
        return s.str();
    }
    if (a.defaultFill != b.defaultFill)
        return "default fill";
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c) {
            const T* ta = a.tile(c, r);
            const T* tb = b.tile(c, r);
            if (!ta != !tb) {
                s << "tile (" << c << "," << r << ") present in " << (ta ? "first" : "second")
                  << " only";
                return s.str();
            }
            if (ta) {
                if (ta->byteCount() != tb->byteCount()
                    || std::memcmp(ta->data, tb->data, ta->byteCount()) != 0) {
                    s << "tile (" << c << "," << r << ") pixels";
                    return s.str();
                }
            } else if (a.fillValue(c, r) != b.fillValue(c, r)) {
                s << "fill (" << c << "," << r << ") " << uint64_t(a.fillValue(c, r)) << " vs "
                  << uint64_t(b.fillValue(c, r));
                return s.str();
            }
        }
    return {};
}

// The pixels alone: a uniform tile and a stored tile of the same pixels are
// equal here.
template <class T>
std::string compareGridPixels(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    std::ostringstream s;
    if (a.width != b.width || a.height != b.height) {
        s << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
        return s.str();
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y)) {
                s << "pixel (" << x << "," << y << ")";
                return s.str();
            }
    return {};
}

// Object contents, whose stored form is rows rather than tiles: which tiles
// are present and the fill values of the absent ones (what the content costs
// in memory), then the pixels inside the picture. What a stored edge tile
// holds past the picture is no content and is not compared.
template <class T>
std::string compareContentGrids(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    std::ostringstream s;
    if (a.width != b.width || a.height != b.height) {
        s << "size " << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
        return s.str();
    }
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.cols; ++c) {
            const bool pa = a.tile(c, r) != nullptr, pb = b.tile(c, r) != nullptr;
            if (pa != pb) {
                s << "tile (" << c << "," << r << ") present in " << (pa ? "first" : "second")
                  << " only";
                return s.str();
            }
            if (!pa && a.fillValue(c, r) != b.fillValue(c, r)) {
                s << "fill (" << c << "," << r << ") " << uint64_t(a.fillValue(c, r)) << " vs "
                  << uint64_t(b.fillValue(c, r));
                return s.str();
            }
        }
    return compareGridPixels(a, b);
}

inline std::string compareProperties(const TLayerProperty& a, const TLayerProperty& b)
{
#define VEMO_CMP(f)                                                                                \
    if (!(a.f == b.f))                                                                             \
        return "property " #f;
    VEMO_CMP(id)
    VEMO_CMP(parentId)
    VEMO_CMP(type)
    VEMO_CMP(blend)
    VEMO_CMP(lumi)
    VEMO_CMP(visible)
    VEMO_CMP(opacity)
    VEMO_CMP(color)
    VEMO_CMP(draft)
    VEMO_CMP(locked)
    VEMO_CMP(clipping)
    VEMO_CMP(protectAlpha)
    VEMO_CMP(frameNum)
    VEMO_CMP(folderOpen)
    VEMO_CMP(editTarget)
    VEMO_CMP(maskLink)
    VEMO_CMP(offsetX)
    VEMO_CMP(offsetY)
    VEMO_CMP(moveDeltaX)
    VEMO_CMP(moveDeltaY)
    VEMO_CMP(savedMoveX)
    VEMO_CMP(savedMoveY)
    VEMO_CMP(masking)
    VEMO_CMP(maskingType)
    VEMO_CMP(halftoneType)
    VEMO_CMP(halftoneLine)
    VEMO_CMP(halftoneDensityFixed)
    VEMO_CMP(halftoneDensityValue)
    VEMO_CMP(aa)
    VEMO_CMP(name)
#undef VEMO_CMP
    return {};
}

// The comparisons below return at the first field that differs.
#define VEMO_CMP(f)                                                                                \
    if (!(a.f == b.f))                                                                             \
        return #f;

inline std::string compareTextInfo(const CTextInfo& a, const CTextInfo& b)
{
    VEMO_CMP(face)
    VEMO_CMP(charset)
    VEMO_CMP(bold)
    VEMO_CMP(italic)
    VEMO_CMP(strikeOut)
    VEMO_CMP(underline)
    VEMO_CMP(vertical)
    VEMO_CMP(unit)
    VEMO_CMP(size)
    VEMO_CMP(charSpacing)
    VEMO_CMP(lineSpacing)
    VEMO_CMP(align)
    VEMO_CMP(antialias)
    VEMO_CMP(color)
    VEMO_CMP(rotation)
    VEMO_CMP(edgeColor[0])
    VEMO_CMP(edgeColor[1])
    VEMO_CMP(edgeWidth[0])
    VEMO_CMP(edgeWidth[1])
    VEMO_CMP(lines)
    return {};
}

// ---- Pen strokes

inline std::string compareDabColors(const TDabColor& a, const TDabColor& b)
{
    VEMO_CMP(foreground)
    VEMO_CMP(background)
    VEMO_CMP(erase)
    VEMO_CMP(antiAlias)
    VEMO_CMP(pressureExponent)
    VEMO_CMP(radius)
    VEMO_CMP(opacity)
    return {};
}

// The brush's record as a brush file keeps it, name and group included.
inline std::string brushRecordText(const CBrushInfo& brush)
{
    TiXmlElement e("Brush");
    writeBrushXml(&e, brush, true, true);
    TiXmlPrinter printer;
    e.Accept(&printer);
    return printer.CStr();
}

// The brush fields a stroke keeps: its record, and exactly the values the
// record rounds or leaves out.
inline std::string compareStrokeBrushes(const CBrushInfo& a, const CBrushInfo& b)
{
    VEMO_CMP(curR)
    VEMO_CMP(R)
    VEMO_CMP(alpha)
    VEMO_CMP(sizeExponent)
    VEMO_CMP(opacityExponent)
    VEMO_CMP(interpolation)
    VEMO_CMP(name)
    VEMO_CMP(group)
    if (brushRecordText(a) != brushRecordText(b))
        return "record";
    return {};
}

inline std::string comparePenSamples(const TPenSample& a, const TPenSample& b)
{
    VEMO_CMP(x)
    VEMO_CMP(y)
    VEMO_CMP(pressure)
    VEMO_CMP(timeMs)
    VEMO_CMP(altitude)
    VEMO_CMP(twist)
    VEMO_CMP(azimuth)
    VEMO_CMP(extra)
    return {};
}

inline std::string comparePenStrokes(const TPenLayerStroke& a, const TPenLayerStroke& b)
{
    VEMO_CMP(seed)
    VEMO_CMP(samples.isCurved())
    VEMO_CMP(samples.windowSize())
    VEMO_CMP(samples.averagePosition())
    VEMO_CMP(samples.averagePressure())
    // A stroke draws with its own brush, never with the one it was copied from.
    if (a.samples.brushConst() != &a.brush || b.samples.brushConst() != &b.brush)
        return "samples draw with another brush";
    std::string d = compareDabColors(a.colors, b.colors);
    if (!d.empty())
        return "colours " + d;
    if (!(d = compareStrokeBrushes(a.brush, b.brush)).empty())
        return "brush " + d;
    if (a.samples.count() != b.samples.count())
        return "sample count " + std::to_string(a.samples.count()) + " vs "
               + std::to_string(b.samples.count());
    for (int i = 0; i < a.samples.count(); ++i)
        if (!(d = comparePenSamples(a.samples.sample(i), b.samples.sample(i))).empty())
            return "sample " + std::to_string(i) + " " + d;
    if (!a.rebuild && !b.rebuild && a.bounds != b.bounds)
        return "bounds";
    return {};
}

// ---- Vector objects

inline std::string compareObjectProps(const TVectorObjectProps& a, const TVectorObjectProps& b)
{
    VEMO_CMP(kind)
    VEMO_CMP(visible)
    VEMO_CMP(name)
    VEMO_CMP(color)
    VEMO_CMP(alpha)
    VEMO_CMP(antialias)
    VEMO_CMP(oddEven)
    VEMO_CMP(lineWidth)
    VEMO_CMP(round)
    VEMO_CMP(roundRate)
    VEMO_CMP(pathValue)
    VEMO_CMP(pathFlag)
    VEMO_CMP(dpi)
    VEMO_CMP(zoomX)
    VEMO_CMP(zoomY)
    VEMO_CMP(repeatX)
    VEMO_CMP(repeatY)
    VEMO_CMP(comic.innerWidth)
    VEMO_CMP(comic.innerHeight)
    VEMO_CMP(comic.outerWidth)
    VEMO_CMP(comic.outerHeight)
    VEMO_CMP(comic.cutSize)
    VEMO_CMP(comic.open)
    VEMO_CMP(comic.openOffset)
    return {};
}

inline std::string compareCameras(const T3DCamera& a, const T3DCamera& b)
{
    VEMO_CMP(target)
    VEMO_CMP(distance)
    VEMO_CMP(rx)
    VEMO_CMP(ry)
    VEMO_CMP(rz)
    VEMO_CMP(angle)
    return {};
}

// What a scene object holds but its derived lists: for a mesh the vertex
// positions and the faces too (normals, colours and texture coordinates of
// vertices are derived or unused).
inline std::string compare3DObjects(const C3DObject& a, const C3DObject& b)
{
    VEMO_CMP(kind)
    std::string d = compareCameras(a.camera, b.camera);
    if (!d.empty())
        return "camera " + d;
    VEMO_CMP(defaultCamera)
    for (int i = 0; i < 3; ++i) {
        VEMO_CMP(boxSize[i])
        VEMO_CMP(roofSize[i])
        VEMO_CMP(stairSize[i])
        VEMO_CMP(meshSize[i])
    }
    VEMO_CMP(planeSize[0])
    VEMO_CMP(planeSize[1])
    VEMO_CMP(stage)
    VEMO_CMP(roofRidge)
    VEMO_CMP(stairSteps)
    VEMO_CMP(color)
    VEMO_CMP(visible)
    VEMO_CMP(name)
    VEMO_CMP(position)
    VEMO_CMP(ry)
    VEMO_CMP(rx)
    VEMO_CMP(rz)
    VEMO_CMP(billboard)
    VEMO_CMP(divLong)
    VEMO_CMP(divShort)
    if (a.kind != k3DObjectMesh)
        return {};
    VEMO_CMP(vertices.count())
    for (int i = 0; i < a.vertices.count(); ++i)
        if (!(a.vertices.vertex(i)->position == b.vertices.vertex(i)->position))
            return "vertex " + std::to_string(i);
    VEMO_CMP(faces.count())
    for (int i = 0; i < a.faces.count(); ++i) {
        const T3DFace &fa = *a.faces.face(i), &fb = *b.faces.face(i);
        if (fa.count != fb.count || fa.index[0] != fb.index[0] || fa.index[1] != fb.index[1]
            || fa.index[2] != fb.index[2] || (fa.count == 4 && fa.index[3] != fb.index[3]))
            return "face " + std::to_string(i);
    }
    return {};
}

inline std::string compareScenes(const C3DScene& a, const C3DScene& b)
{
    VEMO_CMP(counters.camera)
    VEMO_CMP(counters.box)
    VEMO_CMP(counters.plane)
    VEMO_CMP(counters.roof)
    VEMO_CMP(counters.stairway)
    VEMO_CMP(count())
    for (int i = 0; i < a.count(); ++i) {
        const C3DObject* oa = a.object(i);
        const C3DObject* ob = b.object(i);
        if (!oa != !ob)
            return "object " + std::to_string(i) + " presence";
        const std::string d = oa ? compare3DObjects(*oa, *ob) : std::string();
        if (!d.empty())
            return "object " + std::to_string(i) + " " + d;
    }
    return {};
}

inline std::string compareVectorObjects(const CVectorObject& a, const CVectorObject& b)
{
    std::string d = compareObjectProps(a.props, b.props);
    if (!d.empty())
        return "props." + d;
    VEMO_CMP(rect)
    VEMO_CMP(rotation)
    VEMO_CMP(points.size())
    for (size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y)
            return "point " + std::to_string(i);
    VEMO_CMP(pathPoints)
    VEMO_CMP(contentDepth)
    // Grids of depths not in use carry no meaning: a copy leaves them out.
    if (a.contentDepth == 32)
        d = compareContentGrids(a.content32, b.content32);
    else if (a.contentDepth == 8)
        d = compareContentGrids(a.content8, b.content8);
    else if (a.contentDepth == 1)
        d = compareContentGrids(a.content1, b.content1);
    if (!d.empty())
        return "content: " + d;
    VEMO_CMP(sourceData)
    VEMO_CMP(sourceName)
    if (!(d = compareTextInfo(a.text, b.text)).empty())
        return "text " + d;
    if (a.kind() != kVector3D)
        return {};
    if (!(d = compareCameras(a.view3D.cameraRecord(), b.view3D.cameraRecord())).empty())
        return "view " + d;
    VEMO_CMP(view3D.culling)
    VEMO_CMP(view3D.shadowing)
    if (!a.scene != !b.scene)
        return "scene presence";
    if (a.scene && !(d = compareScenes(*a.scene, *b.scene)).empty())
        return "scene " + d;
    return {};
}

#undef VEMO_CMP

// ---- Layers

// Whether both layers have a mask, and where it lies, whether it is on and
// its pixels.
inline std::string compareMasks(const CMangaLayer& a, const CMangaLayer& b)
{
    if (a.hasMask() != b.hasMask())
        return "mask presence";
    if (const CLayerMask* ma = a.mask()) {
        const CLayerMask* mb = b.mask();
        if (ma->offsetX() != mb->offsetX() || ma->offsetY() != mb->offsetY())
            return "mask offset";
        if (ma->enabled != mb->enabled)
            return "mask enabled";
        const std::string d = compareGrids(ma->image, mb->image);
        if (!d.empty())
            return "mask: " + d;
    }
    return std::string();
}

inline std::string compareLayers(const CMangaLayer& a, const CMangaLayer& b)
{
    std::string d = compareProperties(a.property(), b.property());
    if (!d.empty())
        return d;
    if (a.width() != b.width() || a.height() != b.height())
        return "layer size";
    if (!(d = compareGrids(a.grid64, b.grid64)).empty())
        return "grid64: " + d;
    // A pen layer still rendering does not show its strokes yet.
    if (!a.isPenRendering() && !b.isPenRendering()
        && !(d = compareGrids(a.grid32, b.grid32)).empty())
        return "grid32: " + d;
    if (!(d = compareGrids(a.grid16, b.grid16)).empty())
        return "grid16: " + d;
    if (!(d = compareGrids(a.grid8, b.grid8)).empty())
        return "grid8: " + d;
    if (!(d = compareGrids(a.grid1, b.grid1)).empty())
        return "grid1: " + d;
    if (!(d = compareMasks(a, b)).empty())
        return d;
    if (a.effect().type() != b.effect().type() || a.effect().width() != b.effect().width()
        || a.effect().alpha() != b.effect().alpha())
        return "edge effect";
    if (a.materials().count() != b.materials().count())
        return "material count";
    for (int i = 0; i < a.materials().count(); ++i) {
        const CMaterial& ma = *a.materials().items.at(i);
        const CMaterial& mb = *b.materials().items.at(i);
        const TMaterialPlacement& pa = ma.placement;
        const TMaterialPlacement& pb = mb.placement;
        const std::string which = "material " + std::to_string(i) + " ";
        if (ma.kind != mb.kind)
            return which + "kind";
        if (pa.x != pb.x || pa.y != pb.y || pa.mulx != pb.mulx || pa.muly != pb.muly || pa.rot != pb.rot
            || pa.x0 != pb.x0 || pa.y0 != pb.y0 || pa.x1 != pb.x1 || pa.y1 != pb.y1)
            return which + "placement";
        if (pa.points.size() != pb.points.size())
            return which + "point count";
        for (size_t k = 0; k < pa.points.size(); ++k)
            if (pa.points[k].x != pb.points[k].x || pa.points[k].y != pb.points[k].y)
                return which + "points";
        if (pa.color != pb.color || pa.fw != pb.fw)
            return which + "line";
        if (!(d = compareGridPixels(ma.pixels, mb.pixels)).empty())
            return which + "pixels: " + d;
    }

    const TPtrArray<CVectorObject>& oa = a.vectorObjects().objects();
    const TPtrArray<CVectorObject>& ob = b.vectorObjects().objects();
    if (oa.count() != ob.count())
        return "object count";
    for (int i = 0; i < oa.count(); ++i) {
        if (!oa.at(i) != !ob.at(i))
            return "object " + std::to_string(i) + " presence";
        if (oa.at(i) && !(d = compareVectorObjects(*oa.at(i), *ob.at(i))).empty())
            return "object " + std::to_string(i) + " " + d;
    }

    const std::vector<TPenLayerStroke>& sa = a.penStrokes().strokes;
    const std::vector<TPenLayerStroke>& sb = b.penStrokes().strokes;
    if (sa.size() != sb.size())
        return "stroke count";
    for (size_t i = 0; i < sa.size(); ++i)
        if (!(d = comparePenStrokes(sa[i], sb[i])).empty())
            return "stroke " + std::to_string(i) + " " + d;

    if (a.textData().x() != b.textData().x() || a.textData().y() != b.textData().y())
        return "text position";
    if (!(d = compareTextInfo(a.textData().text(), b.textData().text())).empty())
        return "text " + d;
    return {};
}

inline std::string compareDocuments(const CMangaDoc& a, const CMangaDoc& b,
                                    const TDocCompareOptions& options = TDocCompareOptions())
{
    if (a.width() != b.width() || a.height() != b.height())
        return "canvas size";
    if (a.dpi() != b.dpi())
        return "dpi";
    if (a.isCheckerBackground() != b.isCheckerBackground()
        || a.backgroundColor() != b.backgroundColor())
        return "background";
    if (a.layerCount() != b.layerCount())
        return "layer count " + std::to_string(a.layerCount()) + " vs "
               + std::to_string(b.layerCount());
    if (options.currentLayer && a.currentLayerIndex() != b.currentLayerIndex())
        return "current layer";
    for (int i = 0; i < a.layerCount(); ++i) {
        const std::string d = compareLayers(*a.layerAt(i), *b.layerAt(i));
        if (!d.empty())
            return "layer " + std::to_string(i) + ": " + d;
    }
    if (a.selectionCount() != b.selectionCount())
        return "selection count";
    for (int i = 0; i < a.selectionCount(); ++i) {
        const CMangaSelect* sa = a.selectionAt(i);
        const CMangaSelect* sb = b.selectionAt(i);
        if (sa->mode != sb->mode)
            return "selection " + std::to_string(i) + " mode " + std::to_string(sa->mode) + " vs "
                   + std::to_string(sb->mode);
        const std::string d = compareGrids(sa->mask, sb->mask);
        if (!d.empty())
            return "selection " + std::to_string(i) + ": " + d;
    }
    return {};
}

// dst becomes a deep copy of src's settings, layers and selections (dst
// must not share src's layers; its own are deleted first).
inline void copyDocument(const CMangaDoc& src, CMangaDoc& dst)
{
    dst.copySettingsFrom(src);
    dst.layers().deleteAll();
    for (int i = 0; i < src.layerCount(); ++i) {
        auto* layer = new CMangaLayer();
        layer->copyFrom(*src.layerAt(i), &dst);
        // A full copy sizes only the grids of kinds that hold pixels.
        if (layerGridDepth(layer->type()) == kLayerGridNone)
            layer->setCanvasSize(src.layerAt(i)->width(), src.layerAt(i)->height());
        // A text layer's copy takes only the grid of its text; its unused
        // grids get the source's sizes, empty as the source's are.
        if (layer->isText()) {
            const CMangaLayer& from = *src.layerAt(i);
            (void)layer->grid1.resize(from.grid1.width, from.grid1.height);
            (void)layer->grid8.resize(from.grid8.width, from.grid8.height);
            (void)layer->grid16.resize(from.grid16.width, from.grid16.height);
            (void)layer->grid64.resize(from.grid64.width, from.grid64.height);
        }
        // A full copy keeps its own edit target rule; take the source's.
        layer->setProperty(src.layerAt(i)->property());
        (void)dst.layers().insert(layer, dst.layerCount());
    }
    while (dst.selectionCount() < src.selectionCount())
        (void)dst.addSelection(nullptr);
    for (int i = 0; i < src.selectionCount(); ++i)
        (void)dst.selectionAt(i)->copyFrom(*src.selectionAt(i));
    if (src.layerCount())
        dst.layers().setActive(src.currentLayerIndex());
}

} // namespace vemo::test
