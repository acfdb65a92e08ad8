// A document holding something of everything a kvp file stores, for the
// round-trip tests and the benchmark: layers of all ten kinds (every raster
// depth), folders two deep, masks (one moved, one disabled), materials of
// the three kinds, vector objects with an image, a text layer, a pen layer,
// an adjustment layer, two selections, a comic guide, animation settings,
// snap rulers, guides and an RGB profile.
//
// Pixels cover the cases the writer treats apart: a uniform tile, scattered
// pixels, a patterned tile, transparent colours, untouched tiles.
#pragma once

#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "formats/color_manager.h"
#include "formats/kvp/layer_chunks.h"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <algorithm>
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

// The sRGB profile as bytes, made by Little CMS.
inline std::vector<uint8_t> srgbProfileBytes()
{
    std::vector<uint8_t> bytes;
    cmsHPROFILE p = cmsCreate_sRGBProfile();
    cmsUInt32Number n = 0;
    if (p && cmsSaveProfileToMem(p, nullptr, &n) && n > 0) {
        bytes.resize(n);
        if (!cmsSaveProfileToMem(p, bytes.data(), &n))
            bytes.clear();
    }
    if (p)
        cmsCloseProfile(p);
    return bytes;
}

class CSampleDoc {
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;
    static constexpr int kLayers = 12;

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

        CMangaLayer& tone = add(kLayerType8Bit, 2, 10, L"tone");
        paintPattern(tone.grid8, 200, 17);
        tone.setColor(0xFF00FF00u);
        {
            TLayerProperty p = tone.property();
            p.halftoneDensityFixed = 1;
            p.halftoneDensityValue = 40;
            tone.setProperty(p);
        }
        tone.setHalftone(1, 85, true);
        tone.setMasking(true);
        tone.setMaskingType(1);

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

        for (int i = 0; i < d.layerCount(); ++i)
            rebuildLayerLevels(*d.layerAt(i));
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
