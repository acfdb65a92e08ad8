// A document holding something of everything a kvp file stores, for the
// round-trip tests and the benchmark: layers of all ten kinds (every raster
// depth), folders two deep, masks (one moved, one disabled), materials of
// the three kinds, vector objects of every stored kind (shapes, an image with
// its source bytes, a curve with depth values, a comic page, a text object,
// a 3D scene), a text layer, a pen layer with two rendered strokes, an
// adjustment layer, a layer whose edits go to its mask, 8-bit layers with
// fixed and with free halftone density, two selections, a comic guide,
// animation settings, snap rulers, guides and an RGB profile.
//
// Pixels cover the cases the writer treats apart: a uniform tile, scattered
// pixels, a patterned tile, transparent colours, untouched tiles; the image
// object's uniform tile lies on the picture's edge. Numbers
// the file keeps in a short form (object coordinates, 3D and text values)
// are chosen so that the short form holds them exactly; pen samples carry
// values of every kind, as a tablet gives them.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "color/color_manager.h"
#include "formats/kvp/layer_chunks.h"
#include "objects/camera3d.h"
#include "objects/comic_page.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"
#include "support/srgb_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vemo::test {

template <class Grid>
void paintPattern(Grid& g, typename Grid::Pixel a, typename Grid::Pixel b)
{
    if (g.cols > 0 && g.rows > 0)
        g.setTileUniform(0, 0, a);
    for (int y = 0; y < std::min(g.height, 128); y += 3)
        for (int x = 128 + (y % 7); x < std::min(g.width, 256); x += 5)
            g.setPixel(x, y, (x + y) % 2 ? a : b);
    for (int y = 128; y < g.height; ++y)
        for (int x = 256; x < g.width; ++x)
            g.setPixel(x, y, ((x ^ y) & 4) ? a : b);
}

// Drives the render of every pen layer to its end, as the canvas timer
// does; an opened document starts these renders without finishing them.
inline void finishPenRenders(CMangaDoc& doc)
{
    for (int i = 0; i < doc.layerCount(); ++i) {
        CMangaLayer& layer = *doc.layerAt(i);
        for (int guard = 0; guard < 10000 && layer.isPenRendering(); ++guard) {
            TRect rect;
            bool done = false;
            layer.continuePenRender(nullptr, 1000, rect, done);
        }
        EXPECT_FALSE(layer.isPenRendering()) << i;
    }
}

class CSampleDoc {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;
    static constexpr int kLayers = 13;

    CSampleDoc() : doc(std::make_unique<CMangaDoc>(&parts)) { build(); }

    CMangaDoc& operator*() { return *doc; }
    CMangaDoc* operator->() { return doc.get(); }
    CMangaLayer& layer(int i) { return *doc->layerAt(i); }

    TPartsBundle parts; // outlives the document
    std::unique_ptr<CMangaDoc> doc;

private:
    CMangaLayer& add(int kind, int id, int parentId, const wchar_t* name)
    {
        auto* l = new CMangaLayer();
        l->initAs(kind, kWidth, kHeight, doc.get());
        l->setId(id);
        l->setParentId(parentId);
        l->setName(name);
        EXPECT_TRUE(doc->layers().insert(l, doc->layerCount()));
        return *l;
    }

    // Two strokes of different brushes and colours, with every sample field
    // set, then rendered into the layer.
    static void addPenStrokes(CMangaLayer& pen)
    {
        CBrushInfo ink;
        ink.setRadius(5.5, true);
        ink.setCurrentRadius(4.0 / 3.0 + 3.0);
        ink.alpha = 0.9;
        ink.name = L"ink pen";
        ink.control = 0.8;
        CBrushInfo air;
        air.setAirKind();
        air.setRadius(9.25, true);
        air.alpha = 0.6;
        air.group = 2;
        air.sizeExponent = 1.5;

        CPenStroke first;
        first.setBrush(&ink);
        for (int i = 0; i < 12; ++i) {
            TPenSample p;
            p.set(20.0 + 100.0 / 7.0 * i, 30.0 + std::sqrt(2.0) * i * 9, 0.3 + i / 17.0, 0.75,
                  1000 + 9 * i);
            p.twist = 0.03125 * i;
            p.azimuth = 1.0 / 3.0;
            p.extra = 0.01 * i;
            first.addSample(p);
        }
        TDabColor firstColours;
        firstColours.initFromBrush(ink);
        firstColours.foreground = 0xFFC02010u;
        // As the stroke tool adds it after painting: with the area it painted.
        TRect painted(0, 0, 256, 256);
        CDirtyGrid cells(pen.width(), pen.height(), 128);
        cells.markRect(painted);
        pen.penStrokes().addStroke(first, firstColours, painted, cells);

        CPenStroke second;
        second.setBrush(&air);
        second.setCurved(false);
        for (int i = 0; i < 8; ++i) {
            TPenSample p;
            p.set(280.0 - 31.25 * i, 20.0 + 21.0 * i + 0.1, 1.0 - i / 9.0, -0.5, 5000 + 11 * i);
            p.azimuth = 0.6;
            second.addSample(p);
        }
        TDabColor secondColours;
        secondColours.initFromBrush(air);
        secondColours.foreground = 0x801030D0u;
        secondColours.background = 0xFF102030u;
        secondColours.pressureExponent = 0.8125;
        secondColours.antiAlias = 0;
        pen.penStrokes().appendStroke(second, secondColours).seed = -4321;

        pen.redrawPenStrokes();
        for (int guard = 0; guard < 10000 && pen.isPenRendering(); ++guard) {
            TRect rect;
            bool done = false;
            pen.continuePenRender(nullptr, 1000, rect, done);
        }
    }

    // A curve with depth values, an A5 spread, a text object with its
    // pixels and a 3D object with a scene of every solid and a camera.
    static void addObjects(TPtrArray<CVectorObject>& objects)
    {
        CVectorObject* curve = objects.insertNew(objects.count());
        curve->setCurve({{10, 20, 1.5}, {40.25, 60, -2}, {80, 30.125, 0.75}, {120, 90, 0}}, 6,
                        0.375, true);
        curve->props.name = L"path";
        curve->props.color = 0xFF123456u;
        curve->props.alpha = 200;
        curve->props.antialias = true;

        CVectorObject* page = objects.insertNew(objects.count());
        page->setComic(L"page");
        setA5Template(page->props.comic);
        page->props.comic.open = true;
        page->props.comic.openOffset = 0.5;

        CVectorObject* caption = objects.insertNew(objects.count());
        caption->setText(L"Caption");
        CTextInfo& t = caption->text;
        t.face = L"Serif";
        t.lines = {L"Caption", L"z\x00e4hlt"};
        t.unit = 1;
        t.size = 18.5;
        t.charSpacing = 1.5;
        t.lineSpacing = -2;
        t.italic = true;
        t.underline = true;
        t.align = 1;
        t.rotation = 0.25;
        t.edgeWidth[0] = 2;
        t.edgeColor[0] = 0xFFFFFF00u;
        t.edgeWidth[1] = 3;
        t.edgeColor[1] = 0xFF0000FFu;
        // The object's colour and antialiasing are its text's.
        t.color = 0xFFAA0000u;
        t.antialias = true;
        caption->props.color = t.color;
        caption->props.antialias = true;
        {
            CImage32 glyphs(60, 24);
            glyphs.fill(0x00000000u);
            for (int y = 4; y < 20; ++y)
                for (int x = 3 + y % 3; x < 57; x += 4)
                    glyphs.setPixel(x, y, 0xFFAA0000u - uint32_t(y) * 0x01000000u);
            EXPECT_TRUE(caption->setImage(glyphs, kVectorText));
        }
        caption->rect.x = 150;
        caption->rect.y = 12;

        CVectorObject* model = objects.insertNew(objects.count());
        model->set3D(L"room");
        ASSERT_NE(model->scene, nullptr);
        model->rect = TRect(20, 30, 200, 150);
        model->props.color = 0xFF808000u;
        model->view3D.culling = true;
        model->view3D.shadowing = false;
        T3DCamera placement;
        placement.target = TVector3(10, 0, -20);
        placement.distance = 450;
        placement.rx = -0.5;
        placement.ry = 0.25;
        placement.rz = 0.125;
        placement.angle = 60;
        model->view3D.setFromCamera(placement);

        C3DScene& scene = *model->scene;
        C3DObject* stage = addPlaneObject(scene, default3DSecondColor);
        ASSERT_NE(stage, nullptr);
        stage->setPlane(400, 300, 1, 1);
        stage->stage = true;
        stage->name = L"stage";
        C3DObject* box = addBoxObject(scene, 0xFF40FF40u);
        ASSERT_NE(box, nullptr);
        box->setBox(120, 80, 60);
        box->position = TVector3(50, 40, -25);
        box->ry = 0.5;
        box->divLong = 4;
        box->divShort = 2;
        box->name = L"box 1";
        C3DObject* stairs = addStairwayObject(scene, 0xFF0080FFu);
        ASSERT_NE(stairs, nullptr);
        stairs->setStairway(90, 15, 25, 7);
        stairs->billboard = true;
        stairs->visible = false;
        C3DObject* roof = addRoofObject(scene, 0xFFFF8000u);
        ASSERT_NE(roof, nullptr);
        roof->setRoof(100, 30, 40, 0.25);
        roof->rx = -0.125;
        roof->rz = 1.5;
        C3DObject* mesh = scene.addObject();
        ASSERT_NE(mesh, nullptr);
        C3DVertexList vertices;
        vertices.addVertex(0, 0, 0);
        vertices.addVertex(10, 0, 0);
        vertices.addVertex(0, 10.5, 0);
        vertices.addVertex(0, 0, -10);
        C3DFaceList faces;
        faces.addTriangle(0, 1, 2);
        faces.addQuad(0, 1, 3, 2);
        EXPECT_EQ(mesh->setMesh(vertices, faces, 30, 31.5, 30), 0);
        mesh->color = 0xFF00FFFFu;
        mesh->position = TVector3(-40, 0, 10.5);
        mesh->name = L"tetra";
        C3DObject* camera = scene.addObject();
        ASSERT_NE(camera, nullptr);
        {
            T3DCamera other;
            other.target = TVector3(0, 50, 0);
            other.distance = 800;
            other.rx = -0.75; // the default pitch has no short exact form
            other.ry = -1.25;
            C3DView view;
            view.setFromCamera(other);
            camera->setCamera(view);
        }
        camera->name = L"camera 1";
        scene.setDefaultCamera(scene.count() - 1);
        scene.counters.camera = 1;
        scene.counters.box = 1;
        scene.counters.plane = 1;
        scene.counters.roof = 1;
        scene.counters.stairway = 1;
        // As the editor leaves it after any change to the scene.
        model->render3DImage();
    }

    // Bytes of every value, as an image file's would be.
    static std::vector<uint8_t> sourceBytes()
    {
        std::vector<uint8_t> bytes(3000);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + (i >> 8));
        return bytes;
    }

    void build()
    {
        CMangaDoc& d = *doc;
        d.resetWithSize(kWidth, kHeight);
        d.setDpi(350);
        d.setBackgroundColor(0xFF336699u);
        d.setCheckerBackground(false);
        d.setCheckerDark(true);
        d.setCreateTime(1600000000);
        d.setSaveRevision(4);

        // Folder A (id 10) holds 1-, 8-bit layers and folder B (id 11),
        // which holds the 16- and 64-bit layers.
        CMangaLayer& ink = add(kLayerType1Bit, 1, 10, L"ink \x00e9");
        ink.setColor(0xFF102030u);
        paintPattern(ink.grid1, 1, 0);
        CLayerMask* inkMask = ink.createMask(0);
        paintPattern(inkMask->image, 0xFFFF, 0x1234);
        inkMask->setOffset(-128, 256);
        ink.setEditTarget(1);

        CMangaLayer& tone = add(kLayerType8Bit, 2, 10, L"tone");
        paintPattern(tone.grid8, 200, 17);
        tone.setColor(0xFF00FF00u);
        {
            TLayerProperty p = tone.property();
            p.halftoneDensityFixed = 1;
            p.halftoneDensityValue = 40;
            tone.setProperty(p);
        }
        tone.setHalftone(kHalftoneCircle, 85, true);
        tone.setMasking(true);
        tone.setMaskingType(kMaskingStencil);

        CMangaLayer& gray = add(kLayerType16Bit, 3, 11, L"gray");
        paintPattern(gray.grid16, 40000, 7);
        CMangaLayer& deep = add(kLayerType64Bit, 4, 11, L"deep");
        paintPattern(deep.grid64, 0xFFFF00010002ABCDull, 0x0000123412341234ull);
        deep.setBlendMode(5);
        CMangaLayer& inner = add(kLayerTypeFolder, 11, 10, L"B");
        inner.setFolderOpen(false);
        inner.setBlendMode(0);

        CMangaLayer& colour = add(kLayerType32Bit, 5, 10, L"colour");
        paintPattern(colour.grid32, 0xFF336699u, 0x00FFFFFFu);
        colour.effect().setType(CLayerEffect::kWcEdge2);
        colour.effect().setWidth(4);
        colour.effect().setAlpha(200);
        colour.setClipping(true);
        colour.setOffset(128, -256);
        CLayerMask* colourMask = colour.createMask(0);
        paintPattern(colourMask->image, 0x8000, 0);
        colourMask->enabled = 0;
        {
            CImage32 picture(70, 40);
            picture.fill(0xFF112233u);
            TMaterialPlacement at;
            at.setTransform(12, -3, 1.0, 1.0, 0.0);
            EXPECT_NE(colour.materials().addImage(picture, at, false), nullptr);
            TMaterialPlacement frame;
            frame.setFrameRect(1, 2, 90, 80, 3);
            frame.color = 0xFFFF0000u;
            EXPECT_NE(colour.materials().add(frame, true, false), nullptr);
            TMaterialPlacement poly;
            poly.setPolygon({{0, 0}, {10, 0}, {5, 8}}, 2);
            EXPECT_NE(colour.materials().add(poly, false, false), nullptr);
        }

        CMangaLayer& outer = add(kLayerTypeFolder, 10, -1, L"A");
        outer.setFrameNum(2);

        CMangaLayer& vector = add(kLayerTypeVector, 6, -1, L"shapes");
        {
            TPtrArray<CVectorObject>& objects = vector.vectorObjects().objects();
            CVectorObject* rect = objects.insertNew(objects.count());
            rect->props.kind = kVectorRect;
            rect->rect = TRect(10, 20, 100, 50);
            rect->props.color = 0xFF00AA00u;
            rect->props.name = L"box";
            CVectorObject* poly = objects.insertNew(objects.count());
            poly->props.kind = kVectorPolygon;
            poly->points = {{0, 0}, {12.5, 3}, {7.25, 100.125}};
            poly->props.oddEven = true;
            CVectorObject* image = objects.insertNew(objects.count());
            image->props.kind = kVectorImage;
            image->contentDepth = 32;
            EXPECT_TRUE(image->content32.resize(140, 30));
            paintPattern(image->content32, 0xFF445566u, 0xFF000000u);
            image->rect = TRect(-7, 9, 140, 30);
            image->refreshContent();
            const std::vector<uint8_t> source = sourceBytes();
            EXPECT_TRUE(image->setSourceData(source.data(), source.size(), L"photo \x00e9.png"));
            addObjects(objects);
            for (int i = 0; i < objects.count(); ++i)
                objects.at(i)->document = &d;
            vector.vectorObjects().setObjectCounter(7);
            TLayerProperty p = vector.property();
            p.aa = 2;
            vector.setProperty(p);
        }

        CMangaLayer& text = add(kLayerTypeText, 7, -1, L"words");
        {
            CTextInfo& t = text.textData().text();
            t.face = L"Sans";
            t.lines = {L"Hello", L"w\x00f6rld"};
            t.size = 24;
            t.bold = true;
            t.color = 0xFF0000FFu;
            t.antialias = false;
            text.textData().setPosition(30, 40);
            paintPattern(text.grid32, 0xFF0000FFu, 0x800000FFu);
        }

        CMangaLayer& pen = add(kLayerTypePen, 8, -1, L"pen");
        pen.setFrameNum(3);
        addPenStrokes(pen);
        add(kLayerTypeAdjust, 9, -1, L"adjust");

        CMangaLayer& extra = add(kLayerType32Bit, 12, -1, L"hidden");
        extra.setVisible(false);
        extra.setLocked(true);
        extra.setProtectAlpha(true);
        extra.setDraft(true);
        extra.setBlendMode(3);
        extra.setLuminous(false);
        extra.setOpacity(77);
        paintPattern(extra.grid32, 0x80FF8000u, 0xFF000000u);

        CMangaLayer& screen = add(kLayerType8Bit, 13, -1, L"screen");
        paintPattern(screen.grid8, 90, 255);
        {
            TLayerProperty p = screen.property();
            p.halftoneDensityFixed = 0;
            p.halftoneDensityValue = 25;
            screen.setProperty(p);
        }
        screen.setHalftone(kHalftoneXLine, 60, true);

        // Levels, halftone screens, the vector layer's drawn objects and the
        // thumbnails, as an opened document has them.
        for (int i = 0; i < d.layerCount(); ++i) {
            CMangaLayer& l = *d.layerAt(i);
            rebuildLayerLevels(l);
            if (l.isVector())
                l.renderVectorObjects();
            else if (l.is8bpp() && l.halftoneType() != kHalftoneNone)
                l.updateHalftonePreview();
            l.updateThumbnail();
        }
        d.setCurrentLayer(5);

        // Two selections, the second current.
        CMangaSelect* first = d.currentSelection();
        for (int y = 10; y < 60; ++y)
            for (int x = 20; x < 200; ++x)
                first->mask.setPixel(x, y, 255);
        first->mode = kSelectModeRect;
        first->rebuildAll();
        CMangaSelect* second = d.addSizedSelection(kWidth, kHeight);
        paintPattern(second->mask, 255, 90);
        second->mode = kSelectModeShape;
        second->rebuildAll();
        d.setCurrentSelection(1);

        TComicGuide& g = d.comicGuide();
        g.defined = 1;
        g.visible = 1;
        g.spread = 1;
        g.nuritashi = 0.5;
        g.spineWidth = 1.25;
        g.outerWidth = 18.2;
        g.outerHeight = 25.7;
        g.innerWidth = 15;
        g.innerHeight = 22;
        g.outerWidthUnit = kGuideUnitInch;
        g.innerHeightUnit = kGuideUnitPixel;

        if (CMangaAnime* anime = d.anime()) {
            anime->enabled = 1;
            anime->showNextPrev = 0;
            anime->baseLayer = 1;
            (void)anime->setFps(12);
        }

        TSnapRecord para;
        para.name = L"lines";
        para.angle = 0.5;
        TSnapRecord radial;
        radial.type = TSnapRecord::kRadial;
        radial.centre.x = 150;
        radial.centre.y = -20;
        TSnapRecord curve;
        curve.type = TSnapRecord::kCurve;
        curve.closed = true;
        curve.points = {{1, 2}, {3.5, 4}, {5, 6.25}};
        TSnapRecord vanish;
        vanish.type = TSnapRecord::kFourPoint;
        vanish.fourPoints[0] = {1, 1};
        vanish.fourPoints[3] = {200, 150};
        vanish.fourPointCount = 4;
        d.snaps() = {para, radial, curve, vanish};
        d.guides() = {{0, 12.5}, {1, 100}};

        const std::vector<uint8_t> icc = srgbProfileBytes();
        EXPECT_FALSE(icc.empty());
        if (CColorManager* cm = d.colorManager()) {
            EXPECT_TRUE(cm->setRgbProfileData(icc.data(), icc.size()));
            cm->setEnabled(true);
            cm->setIntent(2);
            cm->setBlackPointCompensation(false);
        }
    }
};

} // namespace vemo::test
