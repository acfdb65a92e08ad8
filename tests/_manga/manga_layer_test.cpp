/*
 * Builds manga layers and the parts they hold (masks, materials, vector objects, text, pen
 * strokes) in memory and checks their state through GoogleTest expectations. Most tests follow one
 * path: set up a layer or list, write known pixels or placements, bring the reduced levels up to
 * date, then read back single pixels or fields. The copy tests share two fillers, one marking the
 * pixel grids and one setting up a whole layer, and two comparers for grids and levels. No state
 * passes from one test to the next, so they can run in any order. The expected numbers are worked
 * out by hand, so a change in rounding, clamping or level sizes shows up here first.
 */
#include "_manga/layer_tile_images.h"
#include "_manga/manga_layer.h"

#include "_manga/manga_doc.h"
#include "brush/stroke_buffers.h"
#include "image/tile_rows.h"
#include "support/same_pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace vemo {
namespace {

using test::samePixels;

// Compares the ten reduced levels and leaves out the full-size grid the mipmap is built on, so
// callers who care about that grid compare it separately. It stops at the first level that
// differs.
template <class T>
bool sameLevels(const CMipmap<T>& a, const CMipmap<T>& b)
{
    for (unsigned i = 1; i <= 10; ++i)
        if (!samePixels(*a.level(i), *b.level(i)))
            return false;
    return true;
}

// The cast to int lets callers compare with a plain 0 without mixing signed and unsigned values in
// the expectation.
template <class T>
int presentTiles(const CImageTile<T, 128>& g)
{
    return int(g.presentTileCount());
}

// A mark in every one of the five grids, so a copy shows which one it took.
void markEveryGrid(CMangaLayer& l)
{
    // Each grid gets its own position and a value that needs its depth: 200 does not fit one bit
    // and 40000 does not fit a byte. The levels are rebuilt below because the callers also compare
    // levels, and an unmarked level would look the same whether it was copied or not.
    l.grid1.setPixel(10, 20, 1);
    l.grid8.setPixel(11, 21, 200);
    l.grid16.setPixel(12, 22, 40000);
    l.grid32.setPixel(13, 23, 0xFF112233u);
    l.grid64.setPixel(14, 24, 0xFFFF123456789ABCull);
    (void)l.mip1.rebuild();
    (void)l.mip8.rebuild();
    (void)l.mip16.rebuild();
    (void)l.mip32.rebuild();
    (void)l.mip64.rebuild();
}

TEST(MangaLayerRecord, NewLayerHoldsTheDefaults)
{
    // No initAs here: these are the values of the bare constructor, which the other tests then
    // change.
    CMangaLayer l;
    const TLayerProperty& p = l.property();
    EXPECT_EQ(l.type(), kLayerType32Bit);
    EXPECT_EQ(l.blendMode(), 1);
    EXPECT_EQ(l.parentId(), -1);
    EXPECT_TRUE(l.isTopLevel());
    EXPECT_TRUE(l.isVisible());
    EXPECT_EQ(l.opacity(), 255);
    EXPECT_EQ(l.color(), 0xFF000000u);
    EXPECT_EQ(l.frameNum(), 1);
    EXPECT_TRUE(l.isFolderOpen());
    EXPECT_TRUE(l.isMaskLinked());
    EXPECT_EQ(l.halftoneLines(), 60);
    EXPECT_EQ(p.halftoneDensityValue, 10);
    EXPECT_TRUE(l.name().empty());
    EXPECT_TRUE(l.isStored());
    EXPECT_FALSE(l.isChanged());
    // An uninitialised layer has a canvas of 1 by 1, not 0 by 0, so width and height are never
    // zero at this point.
    EXPECT_EQ(l.canvasWidth(), 1);
    EXPECT_EQ(l.canvasHeight(), 1);
    // -1 means that no stream is assigned; a layer's real stream numbers are set with setStreamId.
    EXPECT_EQ(l.streamId(), -1);
    EXPECT_EQ(l.spareValue1(), -1);
    EXPECT_EQ(l.spareValue2(), -1);
    EXPECT_EQ(l.owner(), nullptr);
    EXPECT_FALSE(l.hasMask());
    EXPECT_FALSE(l.hasEffect());
    EXPECT_EQ(l.effect().width(), 3);
    EXPECT_EQ(l.effect().alpha(), 255);
    EXPECT_FALSE(l.materials().hasMaterials());
    EXPECT_EQ(l.vectorObjects().objects().count(), 0);
    EXPECT_EQ(l.penStrokes().strokeCount(), 0);
    // The stroke list points back at the layer that holds it, so a copied layer needs this pointer
    // aimed at itself.
    EXPECT_EQ(l.penStrokes().owner(), &l);
    for (const auto& h : l.histograms)
        EXPECT_EQ(h.size(), 256u);
    EXPECT_EQ(l.thumb32.width, 1);
    EXPECT_EQ(l.thumb64.height, 1);
    // A mipmap reads its pixels through base. It must point at the grid in the same layer, or a
    // rebuild would reduce another layer's picture.
    EXPECT_EQ(l.mip32.base, &l.grid32);
    EXPECT_EQ(l.mip1.base, &l.grid1);
    EXPECT_EQ(presentTiles(l.grid32), 0);
}

// Which grid holds each kind's picture, what width and height report, and
// the kind predicates, one row per kind.
struct TKindRow {
    int kind;
    bool reportsGrid32; // reports grid32's size when grid32 alone is resized
    // The last two flags differ for kind 7 alone, which renders to the colour grid without
    // counting as a user of it.
    bool raster, paintable, color32, usesColorGrid, rendersToColorGrid;
};

TEST(MangaLayerRecord, KindsReportTheirSizeAndPredicates)
{
    const TKindRow rows[] = {
        {1, false, true, true, false, false, false},
        {2, false, true, true, false, false, false},
        {3, false, true, true, false, false, false},
        {4, true, true, true, true, true, true},
        {5, false, true, true, false, false, false},
        {6, false, false, false, false, false, false},
        {7, false, false, false, false, false, true},
        {8, true, false, false, false, true, true},
        {9, false, false, true, true, true, true},
        {10, false, false, false, false, false, false},
    };
    for (const TKindRow& r : rows) {
        SCOPED_TRACE(r.kind);
        CMangaLayer l;
        // initAs gives every kind the canvas size at first, so 300 by 200 is expected whichever
        // grid a kind reports.
        l.initAs(r.kind, 300, 200, nullptr);
        EXPECT_EQ(l.type(), r.kind);
        EXPECT_EQ(l.width(), 300);
        EXPECT_EQ(l.height(), 200);
        // Resizing one grid separates the kinds: those that read grid32 now say 50 by 40, the
        // others stay at 300 by 200.
        ASSERT_TRUE(l.grid32.resize(50, 40));
        EXPECT_EQ(l.width(), r.reportsGrid32 ? 50 : 300);
        EXPECT_EQ(l.height(), r.reportsGrid32 ? 40 : 200);
        EXPECT_EQ(l.isRaster(), r.raster);
        EXPECT_EQ(l.isPaintable(), r.paintable);
        EXPECT_EQ(l.isColor32(), r.color32);
        EXPECT_EQ(l.usesColorGrid(), r.usesColorGrid);
        EXPECT_EQ(l.rendersToColorGrid(), r.rendersToColorGrid);
        EXPECT_EQ(l.isRasterOrFolder(), r.kind <= 6);
        EXPECT_EQ(l.isRasterFolderOrPen(), r.kind <= 6 || r.kind == 9);
        // The two groups overlap: kind 2 is both mono and gray, kind 1 is mono only and kind 3 is
        // gray only.
        EXPECT_EQ(l.isMono(), r.kind == 1 || r.kind == 2);
        EXPECT_EQ(l.isGray(), r.kind == 2 || r.kind == 3);
        EXPECT_EQ(l.isColor(), r.kind == 4 || r.kind == 5);
    }
    // Each raster kind reports the grid of its own depth.
    CMangaLayer eight;
    eight.initAs(kLayerType8Bit, 300, 200, nullptr);
    ASSERT_TRUE(eight.grid8.resize(70, 30));
    EXPECT_EQ(eight.width(), 70);
    EXPECT_EQ(eight.height(), 30);
    // A value outside the table reports the canvas size and no kind.
    CMangaLayer odd;
    // An unknown kind must not fail or read a grid by mistake; the size falls back to the canvas
    // and the predicates answer false.
    odd.initAs(42, 30, 20, nullptr);
    EXPECT_EQ(odd.width(), 30);
    EXPECT_FALSE(odd.isRaster());
    EXPECT_FALSE(odd.isPaintable());
}

TEST(MangaLayerRecord, CopyTakesOnlyTheGridOfTheKind)
{
    // One flag per grid, in the order 1, 8, 16, 32 and 64 bits. A row has at most one true flag,
    // and kinds 6 and 10 have none, since they carry no pixels of their own to copy.
    struct {
        int kind;
        bool g1, g8, g16, g32, g64;
    } const rows[] = {
        {1, true, false, false, false, false}, {2, false, true, false, false, false},
        {3, false, false, true, false, false}, {4, false, false, false, true, false},
        {5, false, false, false, false, true}, {6, false, false, false, false, false},
        {7, false, false, false, true, false}, {9, false, false, false, true, false},
        {10, false, false, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        CMangaLayer src;
        src.initAs(r.kind, 300, 200, nullptr);
        // Marks go into the grids the kind does not use as well, so a copy that took too much is
        // caught along with one that took too little.
        markEveryGrid(src);
        CMangaLayer dst;
        dst.copyFrom(src, nullptr);
        EXPECT_EQ(dst.type(), r.kind);
        // A grid that was left out reads 0 at the mark, because the target started out empty.
        EXPECT_EQ(dst.grid1.getPixel(10, 20), r.g1 ? 1 : 0);
        EXPECT_EQ(dst.grid8.getPixel(11, 21), r.g8 ? 200 : 0);
        EXPECT_EQ(dst.grid16.getPixel(12, 22), r.g16 ? 40000 : 0);
        EXPECT_EQ(dst.grid32.getPixel(13, 23), r.g32 ? 0xFF112233u : 0u);
        EXPECT_EQ(dst.grid64.getPixel(14, 24), r.g64 ? 0xFFFF123456789ABCull : 0ull);
        // The comparison must also come out false for the other grids: their levels hold a mark in
        // the source and nothing in the copy.
        EXPECT_EQ(sameLevels(dst.mip1, src.mip1), r.g1);
        EXPECT_EQ(sameLevels(dst.mip8, src.mip8), r.g8);
        EXPECT_EQ(sameLevels(dst.mip16, src.mip16), r.g16);
        EXPECT_EQ(sameLevels(dst.mip32, src.mip32), r.g32);
        EXPECT_EQ(sameLevels(dst.mip64, src.mip64), r.g64);
        // The size arrives for the kinds without a copied grid too, which shows that it does not
        // depend on pixels being taken over.
        EXPECT_EQ(dst.width(), 300);
        EXPECT_EQ(dst.canvasWidth(), 300);
    }
}

// A layer with content everywhere a copy must reach: pixels and levels, a
// mask with a pixel and an offset, a bitmap material and a frame.
void fillForCopy(CMangaLayer& l, int kind)
{
    // The ASSERT macros return from the enclosing function, so this helper has to return void, and
    // a failure in it does not stop the calling test. initAs comes first since it decides the kind
    // and the size that the rest builds on.
    l.initAs(kind, 300, 200, nullptr);
    l.setName(L"Layer 7");
    l.setId(7);
    l.setParentId(3);
    l.setOpacity(100);
    l.setBlendMode(5);
    // Both offsets are whole multiples of the 128-pixel tile side: two tiles to the left and one
    // down.
    l.setOffset(-256, 128);
    l.setSpareValue1(11);
    l.effect().setWidth(5);
    // Called once, so a copy that takes over the counter reports a change count of 1.
    l.markChanged();
    for (int i = 0; i < 40; ++i) {
        // The steps 37 and 53 scatter 40 separate points over several tiles; i = 10 lands on (70,
        // 130). The pixel (1, 1) is never hit, and the independence checks in the copy test rely
        // on its being empty.
        const int x = (i * 37) % 300, y = (i * 53) % 200;
        l.grid1.setPixel(x, y, 1);
        // The largest value is 39 * 6 + 1 = 235, which still fits a byte, and the + 1 keeps the
        // first mark from being 0 and so invisible. The 16-bit line works the same way, up to
        // 58501.
        l.grid8.setPixel(x, y, uint8_t(i * 6 + 1));
        l.grid16.setPixel(x, y, uint16_t(i * 1500 + 1));
        // The largest product is 39 * 77777 = 3033303, below 2 to the power 24, so it never
        // reaches the alpha byte and the marks stay opaque.
        l.grid32.setPixel(x, y, 0xFF000000u | uint32_t(i * 77777));
        l.grid64.setPixel(x, y, 0xFFFF000000000000ull | uint64_t(i) * 0x10001ull);
    }
    // setPixel writes the full-size grid; the levels are brought up to date here, in one go, after
    // the last write.
    l.updateLevelsRect(TRect(0, 0, 300, 200));
    CLayerMask* m = l.createMask(0);
    ASSERT_NE(m, nullptr);
    m->image.setPixel(5, 7, 0xFFFF);
    m->setOffset(3, 4);
    // A number other than the default, so the copy test can tell a mask that got its own stream
    // from one that shares the source's.
    m->setStreamId(99);
    m->updateMipmap();
    CImage32 pic(20, 10);
    pic.fill(0xFF00FF00u);
    TMaterialPlacement place;
    place.setTransform(50, 60, 1, 1, 0);
    ASSERT_NE(l.materials().addImage(pic, place, false), nullptr);
    TMaterialPlacement frame;
    // The last argument is the frame's line width; it comes back as fw in the copy.
    frame.setFrameRect(1, 2, 30, 40, 3);
    // The last argument asks for the composite to be drawn. By now both materials are in the list,
    // so the copy test compares a composite that has content.
    ASSERT_NE(l.materials().add(frame, true, true), nullptr);
}

// Uses EXPECT for both checks, so one run reports a wrong grid and wrong levels separately.
template <class T>
void expectSameGridAndLevels(const CImageTile<T, 128>& a, const CMipmap<T>& am,
                             const CImageTile<T, 128>& b, const CMipmap<T>& bm)
{
    EXPECT_TRUE(samePixels(a, b));
    EXPECT_TRUE(sameLevels(am, bm));
}

TEST(MangaLayerRecord, CopyIsDeepAndEqualForEveryRasterKind)
{
    for (int kind : {1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(kind);
        CMangaLayer src;
        fillForCopy(src, kind);
        CMangaLayer dst;
        dst.copyFrom(src, nullptr);

        EXPECT_EQ(dst.name(), L"Layer 7");
        EXPECT_EQ(dst.id(), 7);
        EXPECT_EQ(dst.parentId(), 3);
        EXPECT_EQ(dst.opacity(), 100);
        EXPECT_EQ(dst.blendMode(), 5);
        EXPECT_EQ(dst.offsetX(), -256);
        EXPECT_EQ(dst.spareValue1(), 11);
        EXPECT_EQ(dst.effect().width(), 5);
        EXPECT_TRUE(dst.isChanged());
        // The counter is carried over from the source as it stands; copying does not count as a
        // change of its own.
        EXPECT_EQ(dst.changeCount(), 1);
        switch (kind) {
        case 1: expectSameGridAndLevels(dst.grid1, dst.mip1, src.grid1, src.mip1); break;
        case 2: expectSameGridAndLevels(dst.grid8, dst.mip8, src.grid8, src.mip8); break;
        case 3: expectSameGridAndLevels(dst.grid16, dst.mip16, src.grid16, src.mip16); break;
        case 5: expectSameGridAndLevels(dst.grid64, dst.mip64, src.grid64, src.mip64); break;
        // Kinds 4 and 9 both end here, since each keeps its picture in grid32.
        default: expectSameGridAndLevels(dst.grid32, dst.mip32, src.grid32, src.mip32); break;
        }

        ASSERT_TRUE(dst.hasMask());
        // A shared mask would be freed twice and edited from both layers, so the copy must hold an
        // object of its own.
        EXPECT_NE(dst.mask(), src.mask());
        EXPECT_TRUE(samePixels(dst.mask()->image, src.mask()->image));
        EXPECT_TRUE(sameLevels(dst.mask()->mipmap, src.mask()->mipmap));
        EXPECT_EQ(dst.mask()->offsetX(), 3);
        EXPECT_EQ(dst.mask()->offsetY(), 4);
        EXPECT_EQ(dst.mask()->streamId(), -1); // the copy's own stream
        // Taking the pointer over as it was would leave the copied mipmap reading the source's
        // mask, even after the source is gone.
        EXPECT_EQ(dst.mask()->mipmap.base, &dst.mask()->image);

        ASSERT_EQ(dst.materials().count(), 2);
        const CMaterial* pic = dst.materials().items.at(0);
        EXPECT_EQ(pic->kind, kMaterialBitmap);
        EXPECT_TRUE(samePixels(pic->pixels, src.materials().items.at(0)->pixels));
        EXPECT_EQ(dst.materials().items.at(1)->kind, kMaterialFrameRect);
        EXPECT_EQ(dst.materials().items.at(1)->placement.fw, 3);
        EXPECT_TRUE(samePixels(dst.materials().composite, src.materials().composite));

        // Independent: changing the source leaves the copy as it was.
        src.grid32.setPixel(1, 1, 0xFFFFFFFFu);
        src.grid8.setPixel(1, 1, 9);
        src.mask()->image.setPixel(1, 1, 1234);
        src.materials().items.at(0)->pixels.setPixel(0, 0, 0u);
        // These read 0 because the filler leaves (1, 1) empty, so any other value could only have
        // come through shared pixels.
        EXPECT_EQ(dst.grid32.getPixel(1, 1), 0u);
        EXPECT_EQ(dst.grid8.getPixel(1, 1), 0);
        EXPECT_EQ(dst.mask()->image.getPixel(1, 1), 0);
        EXPECT_EQ(dst.materials().items.at(0)->pixels.getPixel(0, 0), 0xFF00FF00u);
    }
}

TEST(MangaLayerRecord, CopyOfTextLayerKeepsTheTextGridSize)
{
    CMangaLayer src;
    src.initAs(kLayerTypeText, 300, 200, nullptr);
    // A text layer's picture has its own size, apart from the 300 by 200 canvas. Copying at canvas
    // size would give the wrong width.
    ASSERT_TRUE(src.grid32.resize(90, 30));
    // The last pixel of the 90 by 30 picture, which would be lost if the copy were one row or
    // column short. The levels are resized before they are rebuilt because their sizes follow from
    // the grid's new size.
    src.grid32.setPixel(89, 29, 0xFF0000FFu);
    (void)src.mip32.resizeLevels();
    (void)src.mip32.rebuild();
    src.textData().setPosition(10, 10);
    src.textData().text().addLine(L"Hello");
    CMangaLayer dst;
    dst.copyFrom(src, nullptr);
    EXPECT_EQ(dst.width(), 90);
    EXPECT_EQ(dst.height(), 30);
    EXPECT_EQ(dst.grid32.getPixel(89, 29), 0xFF0000FFu);
    EXPECT_TRUE(sameLevels(dst.mip32, src.mip32));
    EXPECT_EQ(dst.textData().x(), 10);
    EXPECT_EQ(dst.textData().text().firstLine(), L"Hello");
}

TEST(MangaLayerRecord, CopyReplacesWhatTheTargetHad)
{
    CMangaLayer src;
    src.initAs(kLayerType32Bit, 64, 64, nullptr);
    CMangaLayer dst;
    // The target is the full layer this time and the source the empty one, so whatever is left
    // over after the copy would be the target's own old content.
    fillForCopy(dst, kLayerType32Bit);
    ASSERT_TRUE(dst.hasMask());
    dst.copyFrom(src, nullptr);
    EXPECT_FALSE(dst.hasMask());
    EXPECT_EQ(dst.editTarget(), 0);
    EXPECT_FALSE(dst.materials().hasMaterials());
    // The filled target was 300 by 200; it takes the source's 64 by 64, and no tile of the old
    // picture remains.
    EXPECT_EQ(dst.width(), 64);
    EXPECT_EQ(presentTiles(dst.grid32), 0);
}

TEST(MangaLayerRecord, CopyKeepsTheSourcesEditTarget)
{
    CMangaLayer src;
    src.initAs(kLayerType32Bit, 64, 64, nullptr);
    // The argument decides whether the new mask becomes the edit target: with 0, editing stays on
    // the layer.
    ASSERT_NE(src.createMask(0), nullptr);
    EXPECT_EQ(src.editTarget(), 0);
    CMangaLayer dst;
    dst.copyFrom(src, nullptr);
    ASSERT_TRUE(dst.hasMask());
    EXPECT_EQ(dst.editTarget(), 0);

    // A disabled mask is never the edit target, not even in a copy.
    src.setEditTarget(1);
    // Switched off directly in the field after the mask was chosen as target, so the copy has to
    // sort out the conflict by itself.
    src.mask()->enabled = 0;
    CMangaLayer dst2;
    dst2.copyFrom(src, nullptr);
    ASSERT_TRUE(dst2.hasMask());
    EXPECT_FALSE(dst2.isMaskEnabled());
    EXPECT_EQ(dst2.editTarget(), 0);
}

TEST(MangaLayerRecord, CopyOfVectorAndPenContent)
{
    CMangaLayer src;
    src.initAs(kLayerTypeVector, 100, 100, nullptr);
    CVectorList& list = src.vectorObjects();
    for (int i = 0; i < 3; ++i) {
        // An index of -1 appends, so the object made in round i ends up at position i.
        CVectorObject* o = list.objects().insertNew(-1);
        ASSERT_NE(o, nullptr);
        o->props.kind = kVectorPolygon;
        // Object 2 gets (2, 0) and (12, 20); that 12 is what the copy must still hold after the
        // source is changed to 99.
        o->points = {TPointD(i, 0), TPointD(i + 10.0, 20)};
    }
    // The selection belongs to the list and not to the objects, so copying the objects alone would
    // lose it.
    list.select({0, 2});
    CMangaLayer dst;
    dst.copyFrom(src, nullptr);
    const TPtrArray<CVectorObject>& copied = dst.vectorObjects().objects();
    ASSERT_EQ(copied.count(), 3);
    EXPECT_NE(copied.at(0), list.objects().at(0));
    EXPECT_TRUE(copied.isSelected(0));
    EXPECT_FALSE(copied.isSelected(1));
    EXPECT_TRUE(copied.isSelected(2));
    EXPECT_EQ(copied.at(2)->points[1].x, 12.0);
    list.objects().at(2)->points[1].x = 99.0;
    EXPECT_EQ(copied.at(2)->points[1].x, 12.0);

    CMangaLayer pen;
    pen.initAs(kLayerTypePen, 100, 100, nullptr);
    TPenLayerStroke s;
    s.seed = 5;
    s.bounds = TRect(1, 2, 3, 4);
    // Marks the same rectangle as bounds, so the copied coverage can be checked by its dirty
    // bounds without looking at pixels.
    s.coverage.markRect(TRect(1, 2, 3, 4));
    pen.penStrokes().strokes.push_back(s);
    CMangaLayer penCopy;
    penCopy.copyFrom(pen, nullptr);
    ASSERT_EQ(penCopy.penStrokes().strokeCount(), 1);
    EXPECT_EQ(penCopy.penStrokes().strokes[0].seed, 5);
    EXPECT_EQ(penCopy.penStrokes().strokes[0].coverage.dirtyBounds(), TRect(1, 2, 3, 4));
    // The owner is the one field that must not be copied: it has to name the new layer.
    EXPECT_EQ(penCopy.penStrokes().owner(), &penCopy);
    pen.penStrokes().strokes[0].seed = 6;
    EXPECT_EQ(penCopy.penStrokes().strokes[0].seed, 5);
}

TEST(MangaLayerRecord, WhatTheMoveToolCanMove)
{
    const auto layerOf = [](int kind) {
        // Held by pointer so that the layer stays at one address when it is handed out; its
        // mipmaps and its stroke list point into the layer itself.
        auto layer = std::make_unique<CMangaLayer>();
        layer->initAs(kind, 300, 300, nullptr);
        return layer;
    };
    // Kinds that always have something to move, and kinds that never do.
    for (int kind : {kLayerTypeFolder, kLayerTypeText, kLayerType16Bit})
        EXPECT_TRUE(layerOf(kind)->isTransformable()) << kind;
    EXPECT_FALSE(layerOf(kLayerTypeAdjust)->isTransformable());
    // Pixel kinds and pen layers only with content.
    for (int kind : {kLayerType1Bit, kLayerType8Bit, kLayerType32Bit, kLayerType64Bit, kLayerTypePen}) {
        auto l = layerOf(kind);
        EXPECT_FALSE(l->isTransformable()) << kind;
        // Writes into the grid that the kind keeps its picture in. A pen layer takes the default
        // case: a pixel in grid32 counts as content there, with no stroke in the list.
        switch (kind) {
        case kLayerType1Bit: l->grid1.setPixel(5, 5, 1); break;
        case kLayerType8Bit: l->grid8.setPixel(5, 5, 9); break;
        case kLayerType64Bit: l->grid64.setPixel(5, 5, 1); break;
        default: l->grid32.setPixel(5, 5, 0xFF000000u); break;
        }
        EXPECT_TRUE(l->isTransformable()) << kind;
        // The lock wins over content: the same layer was movable one line earlier.
        l->setLocked(true);
        EXPECT_FALSE(l->isTransformable()) << kind << " locked";
    }
    // A vector layer: a selected visible object that is not a comic page;
    // point editing for a selected object with a point list.
    auto v = layerOf(kLayerTypeVector);
    // Position 0 is the comic page, 1 a rectangle and 2 a line; the selections below go by these
    // positions.
    CVectorList& list = v->vectorObjects();
    CVectorObject* page = list.objects().insertNew(-1);
    page->props.kind = kVectorComic;
    CVectorObject* rect = list.objects().insertNew(-1);
    rect->props.kind = kVectorRect;
    CVectorObject* line = list.objects().insertNew(-1);
    line->props.kind = kVectorLine;
    list.select({0});
    EXPECT_FALSE(v->isTransformable());
    EXPECT_FALSE(v->hasSelectedPointObjects());
    list.select({1});
    EXPECT_TRUE(v->isTransformable());
    EXPECT_FALSE(v->hasSelectedPointObjects());
    // A hidden object stays selected, yet it gives the tool nothing to move.
    rect->props.visible = false;
    EXPECT_FALSE(v->isTransformable());
    list.select({2});
    EXPECT_TRUE(v->hasSelectedPointObjects());
    v->setLocked(true);
    EXPECT_FALSE(v->hasSelectedPointObjects());
    // A layer of another kind has no point objects to offer, so it answers false.
    EXPECT_FALSE(layerOf(kLayerType32Bit)->hasSelectedPointObjects());
}

TEST(MangaLayerRecord, EditTargetFollowsTheMask)
{
    CMangaLayer l;
    l.initAs(kLayerType32Bit, 200, 100, nullptr);
    // Asking for the mask while there is none leaves the target on the layer.
    l.setEditTarget(1);
    EXPECT_EQ(l.editTarget(), 0);
    // Both start with the opposite of the expected answer, so the call has to write both of them
    // to pass.
    bool layer = false, mask = true;
    l.editTargets(layer, mask);
    EXPECT_TRUE(layer);
    EXPECT_FALSE(mask);

    CLayerMask* m = l.createMask(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->width(), 200);
    EXPECT_EQ(m->height(), 100);
    EXPECT_EQ(m->image.getPixel(100, 50), 0);
    // Without a document the preview's long side is 36, and the other follows the proportions: 36
    // * 100 / 200 = 18.
    EXPECT_EQ(m->preview.width, 36);
    EXPECT_EQ(m->preview.height, 18);
    EXPECT_EQ(m->preview.getPixel(0, 0), 0);
    EXPECT_EQ(l.editTarget(), 1);
    EXPECT_TRUE(l.isEditingMask());
    // A second call hands back the existing mask. Its argument is ignored then, so the edit target
    // stays on the mask.
    EXPECT_EQ(l.createMask(0), m);
    EXPECT_EQ(l.editTarget(), 1);

    m->setOffset(7, 8);
    EXPECT_EQ(l.editOffsetX(), 7);
    // The record is replaced as a whole, so the current one is copied first and a single field is
    // changed in it.
    l.setProperty([&] {
        TLayerProperty p = l.property();
        p.maskLink = 0;
        return p;
    }());
    // With the link off, only the edited part is affected, here the mask. With it on, layer and
    // mask go together, whichever one is the target.
    l.editTargets(layer, mask);
    EXPECT_FALSE(layer);
    EXPECT_TRUE(mask);

    l.setEditTarget(0);
    l.setMaskLinked(true);
    l.editTargets(layer, mask);
    EXPECT_TRUE(layer);
    EXPECT_TRUE(mask);
    EXPECT_EQ(l.editOffsetX(), 0);

    m->enabled = 0;
    // The mask still exists but is switched off, so the request is turned down as if there were
    // none.
    l.setEditTarget(1);
    EXPECT_EQ(l.editTarget(), 0);
}

TEST(MangaLayerRecord, RemovingTheMaskHandsItsStreamOver)
{
    CMangaLayer l;
    l.initAs(kLayerType8Bit, 10, 10, nullptr);
    // With no mask there is nothing to remove, and the call says so by returning false.
    EXPECT_FALSE(l.removeMask());
    l.setStreamId(5);
    l.createMaskForEdit()->setStreamId(12);
    std::set<int64_t> ids;
    l.collectStreamIds(ids);
    EXPECT_EQ(ids, (std::set<int64_t>{5, 12}));
    EXPECT_TRUE(l.removeMask());
    EXPECT_EQ(l.editTarget(), 0);
    // The removed mask's stream number is kept on the layer, so it is not forgotten along with the
    // mask.
    EXPECT_EQ(l.finalizedStream(), 12);
    ids.clear();
    l.collectStreamIds(ids);
    // Collecting hands the kept number out once and resets it to -1. A second collection therefore
    // finds the layer's own stream 5 and nothing else.
    EXPECT_EQ(ids, (std::set<int64_t>{5, 12}));
    EXPECT_EQ(l.finalizedStream(), -1);
    ids.clear();
    l.collectStreamIds(ids);
    EXPECT_EQ(ids, (std::set<int64_t>{5}));
}

TEST(MangaLayerRecord, MoveDragAndRounding)
{
    CMangaLayer l;
    l.setMoveDelta(3, -5);
    EXPECT_EQ(l.moveDeltaX(), 3);
    EXPECT_EQ(l.moveSavedY(), -5);
    // 3 - 0.5 gives 2.5 and -5 + 2.5 gives -2.5. The saved values stay at the start of the drag
    // until commitMoveDelta takes the current ones over.
    l.addMoveDelta(-0.5, 2.5);
    EXPECT_EQ(l.moveDeltaX(), 2.5);
    EXPECT_EQ(l.moveDeltaY(), -2.5);
    // Halves round upwards, not away from zero: 2.5 becomes 3 and -2.5 becomes -2.
    EXPECT_EQ(l.moveDx(), 3);
    EXPECT_EQ(l.moveDy(), -2);
    EXPECT_EQ(l.moveSavedX(), 3);
    l.commitMoveDelta();
    EXPECT_EQ(l.moveSavedX(), 2.5);
    // Values beyond the int range are clamped to its ends; converting them directly would be
    // undefined behaviour.
    l.setMoveDelta(1e300, -1e300);
    EXPECT_EQ(l.moveDx(), INT32_MAX);
    EXPECT_EQ(l.moveDy(), INT32_MIN);
}

TEST(MangaLayerOwner, ReadsItsDocument)
{
    // The document keeps the address of this bundle, so the bundle is declared first and destroyed
    // last.
    TPartsBundle parts;
    parts.canvasSettings.layerThumbSize = 20;
    CMangaDoc doc(&parts);
    doc.setDpi(300);
    doc.setAxisLock(true);
    CMangaLayer l;
    l.initAs(kLayerType8Bit, 200, 100, &doc);
    EXPECT_EQ(l.owner(), &doc);

    // The one-axis constraint keeps the larger component; equal ones both.
    l.setMoveDelta(3, -5);
    EXPECT_EQ(l.moveDeltaX(), 0.0);
    EXPECT_EQ(l.moveDeltaY(), -5.0);
    // The saved components pass through the same constraint as the current ones.
    EXPECT_EQ(l.moveSavedX(), 0.0);
    l.setMoveDelta(4, -4);
    EXPECT_EQ(l.moveDeltaX(), 4.0);
    EXPECT_EQ(l.moveDeltaY(), -4.0);
    l.setMoveDelta(-7, 2);
    EXPECT_EQ(l.moveDx(), -7);
    EXPECT_EQ(l.moveDy(), 0);
    doc.setAxisLock(false);
    // The 2 was set while the lock was on and read as 0; it is back once the lock is off. So the
    // full delta is stored and the constraint is applied on reading.
    EXPECT_EQ(l.moveDy(), 2);

    // The screen is built at the document's resolution: 300 / 60 lines.
    l.setHalftone(kHalftoneXLine, 60, false);
    EXPECT_EQ(l.tonePatterns.cellWidth(), 5);

    // The mask and its preview belong to the same document.
    CLayerMask* m = l.createMask(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->owner, &doc);
    // The long side now comes from the document's setting of 20, and the short one is 20 * 100 /
    // 200 = 10.
    EXPECT_EQ(m->preview.width, 20);
    EXPECT_EQ(m->preview.height, 10);

    CMangaLayer copy;
    copy.copyFrom(l, &doc);
    EXPECT_EQ(copy.owner(), &doc);
    // The copy has its own tone patterns, built for the same 300 dpi as the source's.
    EXPECT_EQ(copy.tonePatterns.cellWidth(), 5);
}

TEST(MangaLayerRecord, ChangeTrackingAndCompositing)
{
    CMangaLayer l;
    l.markChanged();
    l.markChanged();
    EXPECT_TRUE(l.isChanged());
    EXPECT_FALSE(l.isStored());
    EXPECT_TRUE(l.isHistogramStale());
    EXPECT_EQ(l.changeCount(), 2);
    // Reads and clears in one step, so of two calls in a row only the first sees the change.
    EXPECT_TRUE(l.takeChangedFlag());
    EXPECT_FALSE(l.takeChangedFlag());
    l.setStored(true);
    // Even with false, and straight after setStored(true), this leaves the layer marked as not
    // stored.
    l.setChanged(false);
    EXPECT_FALSE(l.isChanged());
    EXPECT_FALSE(l.isStored());

    l.setBlendMode(3);
    // The operation number follows the blend mode, and the luminous flag adds one in both
    // variants: 28 becomes 29 and 5 becomes 6. Going from mode 3 to mode 1 lowers it by two.
    EXPECT_EQ(l.compositeOp(), 28);
    EXPECT_EQ(l.compositeOpKeepAlpha(), 5);
    l.setLuminous(true);
    EXPECT_EQ(l.compositeOp(), 29);
    EXPECT_EQ(l.compositeOpKeepAlpha(), 6);
    l.setBlendMode(1);
    EXPECT_EQ(l.compositeOp(), 27);

    l.setOpacity(255);
    // Multiplying by 257 spreads a byte over the full 16 bits: 255 * 257 = 65535 and 1 * 257 =
    // 257.
    EXPECT_EQ(l.opacity16(), 65535);
    l.setOpacity(1);
    EXPECT_EQ(l.opacity16(), 257);

    // Indexes run from 0 to 15. A negative one gives the first buffer, while one past the end
    // gives a null pointer that callers have to check.
    EXPECT_EQ(l.levelBuffer(-3), &l.levelBuffers[0]);
    EXPECT_EQ(l.levelBuffer(15), &l.levelBuffers[15]);
    EXPECT_EQ(l.levelBuffer(16), nullptr);
    EXPECT_EQ(l.clipBaseRect(16), nullptr);
    EXPECT_EQ(l.levelBuffer64(2), &l.levelBuffers64[2]);
    // The flags treat a bad index differently from the buffers: writing at 16 shows up in slot 0,
    // and reading at -1 gives slot 0 as well.
    l.setLevelFlag(true, 16);
    EXPECT_TRUE(l.levelFlag(0));
    EXPECT_TRUE(l.levelFlag(-1));
    l.setClipBaseFlag(true, 4);
    EXPECT_TRUE(l.clipBaseFlag(4));
    EXPECT_FALSE(l.clipBaseFlag(5));
}

TEST(MangaLayerRecord, ClipBase)
{
    CMangaLayer l;
    EXPECT_TRUE(l.isClipBase());
    l.setClipping(true);
    EXPECT_FALSE(l.isClipBase());
    EXPECT_EQ(l.isClippingOrMasking(), 1);
    l.setClipping(false);
    l.setMasking(true);
    EXPECT_FALSE(l.isClipBase());
    // Masking is still on from above and clipping is added, yet a folder with blend mode 0 passes
    // its content through and counts as a clip base regardless.
    l.setType(kLayerTypeFolder);
    l.setBlendMode(0);
    l.setClipping(true);
    EXPECT_TRUE(l.isClipBase());
    EXPECT_TRUE(l.isPassThrough());
}

TEST(MangaLayerMask, LevelsPreviewAndCopy)
{
    CLayerMask m;
    m.resize(1000, 1000);
    // The sizes follow from the full side and not from the level above, taken to the nearest even
    // number: 1000 / 8 = 125 gives 126, 1000 / 16 = 62.5 gives 62, and 1000 / 32 = 31.25 gives 32.
    // Halving level by level would give 63 after 126. The last level is 1.
    const int sides[] = {500, 250, 126, 62, 32, 16, 8, 4, 2, 1};
    for (unsigned i = 1; i <= 10; ++i)
        EXPECT_EQ(m.mipmap.level(i)->width, sides[i - 1]);

    m.image.setPixel(5, 7, 0xFFFF);
    m.updateLevelsRect(TRect(5, 7, 1, 1));
    // One full pixel averaged with three empty ones: 65535 / 4 = 16383, or 0x3FFF, at (5 / 2, 7 /
    // 2) = (2, 3). The next level divides by four again and gives 0x0FFF.
    EXPECT_EQ(m.mipmap.level(1)->getPixel(2, 3), 0x3FFF);
    EXPECT_EQ(m.mipmap.level(2)->getPixel(1, 1), 0x0FFF);
    EXPECT_EQ(m.preview.width, 36);
    EXPECT_EQ(m.preview.height, 36);

    // A solid mask previews solid, from level 4 (62 by 62).
    m.image.fill(0x8000);
    m.updateMipmap();
    EXPECT_EQ(m.mipmap.level(4)->getPixel(30, 30), 0x8000);
    EXPECT_EQ(m.preview.getPixel(20, 20), 0x8000);
    EXPECT_EQ(m.mipmap.level(1)->tile(0, 0), nullptr); // compacted into a fill value

    // Clearing leaves the preview; the next update renders it again.
    m.clear();
    EXPECT_EQ(m.preview.getPixel(20, 20), 0x8000);
    // The rectangle lies wholly outside the mask, so no level needs work, but the preview is
    // rendered anew all the same.
    m.updateLevelsRect(TRect(5000, 5000, 3, 3));
    EXPECT_EQ(m.preview.getPixel(20, 20), 0);

    // A copy of another size brings its levels along.
    CLayerMask small;
    small.resize(40, 20);
    small.image.setPixel(3, 3, 0x1234);
    small.enabled = 0;
    small.setOffset(-5, 6);
    small.setStreamId(77);
    small.updateMipmap();
    // Set to a number other than the source's 77, to show that a mask being overwritten keeps its
    // own stream.
    m.setStreamId(3);
    m.copyFrom(small);
    EXPECT_EQ(m.width(), 40);
    EXPECT_EQ(m.mipmap.level(1)->width, 20);
    EXPECT_EQ(m.mipmap.level(1)->height, 10);
    EXPECT_TRUE(sameLevels(m.mipmap, small.mipmap));
    EXPECT_EQ(m.enabled, 0);
    EXPECT_EQ(m.offsetX(), -5);
    EXPECT_EQ(m.streamId(), 3);
    EXPECT_FALSE(m.isAtOrigin());
    // Neither -5 nor 6 is a multiple of the tile side.
    EXPECT_FALSE(m.isTileAligned());
}

TEST(MangaLayerMaterials, InsertionOrderAndFullList)
{
    CMaterialList list;
    list.resize(200, 200);
    TMaterialPlacement p;
    EXPECT_EQ(p.rect(), TRect(0, 0, 100, 100));
    for (int i = 0; i < 3; ++i) {
        // The line width serves as a name tag here: it tells the materials apart after an
        // insertion shifts them.
        p.fw = i + 1;
        ASSERT_NE(list.add(p, true, false), nullptr);
    }
    p.fw = 9;
    // The first flag chooses the frame's shape: false makes a polygon, true a rectangle.
    CMaterial* first = list.insert(0, p, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.items.at(0), first);
    EXPECT_EQ(first->kind, kMaterialFramePoly);
    // The former first material has moved up by one place to make room.
    EXPECT_EQ(list.items.at(1)->placement.fw, 1);
    EXPECT_EQ(list.items.current(), 0);
    EXPECT_EQ(list.items.selectedCount(), 1);
    EXPECT_TRUE(list.items.isSelected(0));
    // Position 7 lies beyond the four materials present, so the new one goes to the end, at index
    // 4.
    EXPECT_NE(list.insert(7, p, true, false), nullptr);
    EXPECT_EQ(list.items.current(), 4);
    EXPECT_TRUE(list.hasFrames());

    // 1024 is the most a list holds; every add up to there must succeed.
    while (list.count() < 1024)
        ASSERT_NE(list.add(p, true, false), nullptr);
    CImage32 pic(4, 4);
    pic.fill(0xFFFFFFFFu);
    CMaterial* current = list.items.currentItem();
    // A full list refuses with a null pointer. The item that was current stays current and must
    // not receive the picture, which the width of 0 below confirms.
    EXPECT_EQ(list.addImage(pic, p, false), nullptr);
    EXPECT_EQ(list.add(p, true, false), nullptr);
    EXPECT_EQ(list.count(), 1024);
    EXPECT_EQ(list.items.currentItem(), current);
    EXPECT_EQ(current->pixels.width, 0);
    list.clear();
    EXPECT_EQ(list.count(), 0);
}

TEST(MangaLayerMaterials, UntransformedBitmapsAreComposited)
{
    CMaterialList list;
    list.resize(300, 200);
    CImage32 pic(101, 3);
    pic.fill(0xFF0000FFu);
    TMaterialPlacement p;
    // The position is the picture's centre. The fraction in x and the odd width of 101 make the
    // rounding visible.
    p.setTransform(10.7, 50, 1, 1, 0);
    CMaterial* m = list.addImage(pic, p, true);
    ASSERT_NE(m, nullptr);
    // One 128 by 128 tile of 4-byte pixels takes 65536 bytes, so usage comes in whole steps of
    // that size.
    EXPECT_GE(m->memoryUsage(), 65536 * 2); // the picture's tile and those of its levels
    EXPECT_EQ(m->memoryUsage() % 65536, 0);
    // Left column at floor(10.7) - 50 = -40, clipped: pixel 0 up to 60 is covered.
    EXPECT_EQ(list.composite.getPixel(0, 50), 0xFF0000FFu);
    EXPECT_EQ(list.composite.getPixel(60, 50), 0xFF0000FFu);
    EXPECT_EQ(list.composite.getPixel(61, 50), 0u);
    // Rows from 50 - 3 div 2 = 49.
    EXPECT_EQ(list.composite.getPixel(0, 48), 0u);
    EXPECT_EQ(list.composite.getPixel(0, 49), 0xFF0000FFu);
    EXPECT_EQ(list.composite.getPixel(0, 51), 0xFF0000FFu);
    EXPECT_EQ(list.composite.getPixel(0, 52), 0u);
    // This level pixel stands for the full-size pixels 20..21 by 50..51, which lie inside the
    // picture.
    EXPECT_EQ(list.compositeLevels.level(1)->getPixel(10, 25), 0xFF0000FFu);
    // The list reports what its materials use and does not add the composite.
    EXPECT_EQ(list.memoryUsage(), m->memoryUsage());
}

// A picture 40 by 20 at (100, 100), twice as wide, turned a quarter: its
// top left corner goes to (110, 60), and it covers x 90..110, y 60..140.
TEST(MangaLayerMaterials, GeometryOfPicturesAndFrames)
{
    CMaterialList list;
    list.resize(300, 300);
    CImage32 pic(40, 20);
    pic.fill(0xFF00FF00u);
    TMaterialPlacement p;
    // acos(-1) is pi, so the angle is a quarter turn.
    p.setTransform(100, 100, 2, 1, std::acos(-1.0) / 2);
    CMaterial* m = list.addImage(pic, p, false);
    ASSERT_NE(m, nullptr);
    const std::vector<TPointD> outline = m->outlinePolygon();
    // Eight points: the corners with the middles of the sides between them, starting at the top
    // left and going round by way of the top right.
    ASSERT_EQ(outline.size(), 8u);
    // Measured from the centre the corner is (-20, -10); stretched it is (-40, -10), and the
    // quarter turn takes that to (10, -40), hence (110, 60).
    EXPECT_NEAR(outline[0].x, 110, 1e-9);
    EXPECT_NEAR(outline[0].y, 60, 1e-9);
    EXPECT_NEAR(outline[3].x, 100, 1e-9); // right middle: (40, 0) turned
    EXPECT_NEAR(outline[3].y, 140, 1e-9);
    EXPECT_NEAR(m->center().x, 100, 1e-9);
    EXPECT_NEAR(m->center().y, 100, 1e-9);
    EXPECT_TRUE(m->contains(100, 135));
    EXPECT_FALSE(m->contains(115, 100));
    double u = 0, v = 0;
    m->relativePosition(60, 110, u, v);
    EXPECT_DOUBLE_EQ(u, 2.0);
    EXPECT_DOUBLE_EQ(v, 1.0);

    TMaterialPlacement r;
    // The corners are given with left and right swapped. Normalising has to order them as well as
    // round them.
    r.setFrameRect(120.4, -2.5, 20.6, 80.5, 1);
    CMaterial* frame = list.add(r, true, false);
    TMaterialPlacement q;
    q.setPolygon({{1.5, -0.5}, {80.49, 0}, {40, 60.5}}, 1);
    CMaterial* poly = list.add(q, false, false);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(poly, nullptr);
    // A polygon frame gives no outline of this kind; its shape is in placement.points.
    EXPECT_TRUE(poly->outlinePolygon().empty());
    EXPECT_NEAR(poly->center().x, (1.5 + 80.49 + 40) / 3, 1e-9);
    frame->normalizeFrame();
    poly->normalizeFrame();
    m->normalizeFrame();
    const TMaterialPlacement& f = frame->placement;
    // Halves round away from zero: -2.5 becomes -3 and 80.5 becomes 81. 20.6 and 120.4 go to 21
    // and 120 and change places.
    EXPECT_EQ((std::vector<double>{f.x0, f.y0, f.x1, f.y1}),
              (std::vector<double>{21, -3, 120, 81}));
    const std::vector<TPointD>& pts = poly->placement.points;
    EXPECT_EQ((std::vector<double>{pts[0].x, pts[0].y, pts[1].x, pts[2].y}),
              (std::vector<double>{2, -1, 80, 61}));
    EXPECT_EQ(m->placement.x, 100.0); // a picture keeps its place
    EXPECT_EQ(m->placement.mulx, 2.0);

    // The topmost material under a point answers.
    int index = 7;
    // The polygon ends at x = 80, so it misses this point, and the frame at index 1 lies above the
    // picture at index 0.
    EXPECT_TRUE(list.hitTest(100, 70, index)); // inside the frame and the picture
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list.hitTest(40, 20, index)); // inside the polygon and the frame
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(list.hitTest(100, 120, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(list.hitTest(250, 250, index));
    // A miss writes -1 over whatever the variable held before.
    EXPECT_EQ(index, -1);
}

// A turned picture is texture-mapped into the composite; a small one comes
// from a reduced level; the drag's redraw fills only the level the zoom
// shows, frames included.
TEST(MangaLayerMaterials, TurnedPicturesAreCompositedAndDrawnForTheZoom)
{
    CMaterialList list;
    list.resize(200, 200);
    CImage32 pic(20, 20);
    pic.fill(0xFFFF0000u);
    TMaterialPlacement p;
    p.setTransform(50, 50, 1, 1, std::acos(-1.0) / 4);
    ASSERT_NE(list.addImage(pic, p, true), nullptr);
    EXPECT_EQ(list.composite.getPixel(50, 50), 0xFFFF0000u);
    // Half the diagonal of a 20 by 20 square is about 14.1, so the turned picture reaches 12 to
    // the right and 13 upwards.
    EXPECT_EQ(list.composite.getPixel(62, 50), 0xFFFF0000u); // a corner turned onto the axis
    EXPECT_EQ(list.composite.getPixel(50, 37), 0xFFFF0000u);
    // This point is 10 away in both directions. The turned square ends where the two distances add
    // up to about 14.1, and here they add up to 20.
    EXPECT_EQ(list.composite.getPixel(60, 60) >> 24, 0u); // an unturned corner is outside
    EXPECT_EQ(list.compositeLevels.level(1)->getPixel(25, 25), 0xFFFF0000u);

    TMaterialPlacement frame;
    frame.setFrameRect(100, 100, 180, 180, 4);
    ASSERT_NE(list.add(frame, true, false), nullptr);
    list.items.at(0)->placement.setTransform(50, 50, 0.3, 0.3, 0.1); // from level 1
    // Writing to the placement does not redraw anything by itself, so the composite is rendered
    // explicitly.
    list.render();
    EXPECT_EQ(list.composite.getPixel(50, 50), 0xFFFF0000u);
    EXPECT_EQ(list.composite.getPixel(55, 50) >> 24, 0u); // 6 pixels wide now
    EXPECT_EQ(list.composite.getPixel(101, 140), 0xFF000000u);

    list.items.at(0)->placement.setTransform(120, 40, 1, 1, 0.2);
    list.renderForZoom(0.25); // level 2, a quarter of the canvas
    const CImageTile32& level2 = *list.compositeLevels.level(2);
    // Level 2 divides canvas positions by four: the picture's centre (120, 40) is at (30, 10), and
    // its old place (50, 50) is at (12, 12).
    EXPECT_EQ(level2.getPixel(30, 10), 0xFFFF0000u);
    EXPECT_EQ(level2.getPixel(12, 12) >> 24, 0u); // the old place is cleared
    EXPECT_EQ(level2.getPixel(25, 35), 0xFF000000u); // the frame's left band
    // The level below the shown one is updated as well; level 3 divides by eight, so the centre is
    // at (15, 5).
    EXPECT_EQ(list.compositeLevels.level(3)->getPixel(15, 5), 0xFFFF0000u);
    EXPECT_EQ(list.composite.getPixel(50, 50), 0xFFFF0000u); // full size left as it was
    // At full zoom the full-size composite itself is redrawn, and the stale picture at (50, 50)
    // goes away.
    list.renderForZoom(1.0);
    EXPECT_EQ(list.composite.getPixel(120, 40), 0xFFFF0000u);
    EXPECT_EQ(list.composite.getPixel(50, 50) >> 24, 0u);
    EXPECT_EQ(list.composite.getPixel(101, 140), 0xFF000000u);
}

// Moving or scaling the layer carries every kind of material with it, and
// the composite follows the canvas.
TEST(MangaLayerMaterials, MaterialsFollowTheLayersMovesAndScales)
{
    CMaterialList list;
    list.resize(101, 60);
    CImage32 pic(4, 4);
    pic.fill(0xFF0000FFu);
    TMaterialPlacement p;
    p.setTransform(10, 10, 1, 1, 0);
    CMaterial* bitmap = list.addImage(pic, p, false);
    TMaterialPlacement r;
    r.setFrameRect(20, 20, 40, 50, 2);
    CMaterial* frame = list.add(r, true, false);
    TMaterialPlacement q;
    q.setPolygon({{1, 2}, {30, 2}, {10, 40}}, 1);
    CMaterial* poly = list.add(q, false, false);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(poly, nullptr);

    // The first two arguments are the shift, the last two the new canvas size that the composite
    // takes.
    list.translate(5, -3, 80, 70);
    EXPECT_EQ(bitmap->placement.x, 15.0);
    EXPECT_EQ(bitmap->placement.y, 7.0);
    const TMaterialPlacement& f = frame->placement;
    EXPECT_EQ((std::vector<double>{f.x0, f.y0, f.x1, f.y1}),
              (std::vector<double>{25, 17, 45, 47}));
    EXPECT_EQ(poly->placement.points[2].x, 15.0);
    EXPECT_EQ(poly->placement.points[2].y, 37.0);
    EXPECT_EQ(list.composite.width, 80);
    EXPECT_EQ(list.composite.height, 70);
    EXPECT_EQ(list.composite.getPixel(15, 7), 0xFF0000FFu); // redrawn at the new place
    EXPECT_EQ(list.composite.getPixel(9, 9) >> 24, 0u);

    // Gives the composite an odd width again, so that halving it has something to round. The
    // placements are left as they were.
    list.resize(101, 60);
    list.scale(0.5, 2);
    // Position and stretch are both multiplied: x goes from 15 to 7.5 and mulx from 1 to 0.5,
    // while y goes from 7 to 14.
    EXPECT_EQ(bitmap->placement.x, 7.5);
    EXPECT_EQ(bitmap->placement.mulx, 0.5);
    EXPECT_EQ(bitmap->placement.y, 14.0);
    EXPECT_EQ(bitmap->placement.muly, 2.0);
    EXPECT_EQ(bitmap->pixels.width, 4); // the picture keeps its pixels
    // The frame comes from (25, 17, 45, 47), and its corners keep their fractions.
    EXPECT_EQ((std::vector<double>{f.x0, f.y0, f.x1, f.y1}),
              (std::vector<double>{12.5, 34, 22.5, 94}));
    EXPECT_EQ(poly->placement.points[1].x, 17.5);
    EXPECT_EQ(poly->placement.points[1].y, -2.0);
    EXPECT_EQ(list.composite.width, 51); // 50.5 rounded away from zero
    EXPECT_EQ(list.composite.height, 120);
    // The size is held between 1 and 32760: 0 gives 1, and 120 * 1000 = 120000 is cut to the upper
    // end.
    list.scale(0, 1000);
    EXPECT_EQ(list.composite.width, 1);
    EXPECT_EQ(list.composite.height, 32760);
}

TEST(MangaLayerVector, ListNumbersSelectsAndCentres)
{
    CVectorList list;
    // Numbers start at 1 and each call uses one up, whether or not an object is added.
    EXPECT_EQ(list.nextObjectNumber(), 1);
    EXPECT_EQ(list.nextObjectNumber(), 2);
    EXPECT_EQ(list.insertIndex(), 0);
    for (int i = 0; i < 5; ++i) {
        CVectorObject* o = list.objects().insertNew(-1);
        ASSERT_NE(o, nullptr);
        // Objects 1 and 3 become lines, and 0, 2 and 4 rectangles. The centre test depends on this
        // mix.
        o->props.kind = i % 2 ? kVectorLine : kVectorRect;
        o->rect = TRect(0, 0, 10, 10);
        o->points = {TPointD(0, 0), TPointD(10.0 * i, 4)};
    }
    list.objects().setActive(2);
    // New objects go directly above the active one.
    EXPECT_EQ(list.insertIndex(), 3);
    list.select({1, 3});
    // The first index in the call becomes the current object, so {3, 1} below gives 3. The
    // insertion point goes by the highest selected one: 3 + 1 = 4.
    EXPECT_EQ(list.objects().current(), 1);
    EXPECT_EQ(list.insertIndex(), 4);
    list.select({3, 1});
    EXPECT_EQ(list.objects().current(), 3);
    list.select({});
    // Selecting nothing does not empty the selection; the current object stays selected.
    EXPECT_EQ(list.objects().selectedCount(), 1);
    EXPECT_TRUE(list.objects().isSelected(3));

    list.select({1, 3, 4});
    double x = -1, y = -1;
    EXPECT_EQ(list.selectionCenter(x, y), 2); // object 4 is a rectangle
    // Object i has points at x = 0 and x = 10 * i, so object 1 is centred on 5 and object 3 on 15.
    EXPECT_DOUBLE_EQ(x, (5.0 + 15.0) / 2);
    EXPECT_DOUBLE_EQ(y, 2.0);
    list.select({0, 2});
    // With no line among the selected objects the count is 0, and the coordinates are reset to 0
    // instead of keeping their old values.
    EXPECT_EQ(list.selectionCenter(x, y), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(list.hasTextObject());

    TTextLayerData text;
    text.setPosition(10, 10);
    text.movePosition(5, -3);
    CImageTile32 img(40, 12);
    // The corner is the position plus the moves, (10 + 5, 10 - 3); the size is that of the
    // rendered picture.
    EXPECT_EQ(text.rect(img), TRect(15, 7, 40, 12));
}

// The canvas is scaled onto the target, hidden objects draw nothing, and a
// pending move shows only on the selected objects, in every band of rows.
TEST(MangaLayerVector, ListDrawsScaledInBandsWithTheMoveOnTheSelection)
{
    CVectorList list;
    auto add = [&](TRect r, uint32_t colour, bool visible) {
        CVectorObject* o = list.objects().insertNew(-1);
        ASSERT_NE(o, nullptr);
        o->props.kind = kVectorRect;
        o->props.color = colour;
        o->props.visible = visible;
        o->rect = r;
    };
    add(TRect(0, 0, 200, 600), 0xFFFF0000u, true); // tall: reaches the third band
    add(TRect(400, 100, 100, 100), 0xFF0000FFu, true);
    add(TRect(400, 400, 100, 100), 0xFF00FF00u, false);
    // Only the blue square is selected, so it alone may follow the move further down.
    list.select({1});

    CImageTile32 half(300, 300); // a 600 by 600 canvas at half size
    ASSERT_TRUE(list.render(600, 600, half, 2));
    struct Case {
        int x, y;
        uint32_t expected;
    } cases[] = {
        {50, 10, 0xFFFF0000u},  {50, 290, 0xFFFF0000u}, {105, 150, 0},
        {225, 75, 0xFF0000FFu}, {255, 75, 0},           {225, 225, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(half.getPixel(c.x, c.y), c.expected) << c.x << "," << c.y;

    CImageTile32 moved(600, 600);
    // The move of (40, 300) brings the blue square to x 440..540 and y 400..500, partly over the
    // hidden green one, which still must not show.
    ASSERT_TRUE(list.renderBanded(600, 600, moved, 2, 40, 300));
    EXPECT_EQ(moved.getPixel(450, 150), 0u);
    EXPECT_EQ(moved.getPixel(470, 450), 0xFF0000FFu); // in the fourth band now
    EXPECT_EQ(moved.getPixel(10, 10), 0xFFFF0000u);   // not selected: stays
    EXPECT_EQ(moved.getPixel(210, 10), 0u);

    CVectorList empty;
    // With no objects there is nothing to draw, and the return value says so.
    EXPECT_FALSE(empty.render(600, 600, moved, 2));
}

TEST(MangaLayerPenStrokes, WorkGridsAreFreedWithTheStrokes)
{
    CPenLayerStrokes strokes;
    ASSERT_TRUE(strokes.buffers.resize(300, 200));
    ASSERT_TRUE(strokes.buffers.resizeTwo(300, 200));
    // Writing a pixel makes the grid hold a real tile, so the release has something to free in
    // more than one group of buffers.
    strokes.buffers.coverage8.setPixel(1, 1, 5);
    strokes.buffers.color64[2].setPixel(200, 150, 7);
    strokes.buffers.blur8.setPixel(0, 0, 1);
    strokes.strokes.resize(3);
    // A stroke list starts out in need of a rebuild, before anyone sets the flag.
    EXPECT_TRUE(strokes.needsRebuild());
    strokes.setNeedsRebuild(true);
    EXPECT_TRUE(strokes.isRendering());
    strokes.release();
    EXPECT_EQ(strokes.strokeCount(), 0);
    EXPECT_EQ(strokes.buffers.memoryUsage(), 0u);
    const CStrokeBuffers& b = strokes.buffers;
    // The tile tables have to go too, not only the tiles: width and count are 0, and asking for a
    // row gives a null pointer.
    for (const CImageTile8* g : {&b.coverage8, &b.edgeOuter, &b.edgeInner, &b.blur8}) {
        EXPECT_EQ(g->width, 0);
        EXPECT_EQ(g->tileCount, 0u);
        EXPECT_EQ(g->getLine(0, 0), nullptr);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b.color64[i].width, 0);
        EXPECT_EQ(b.coverage16[i].getLine(0, 0), nullptr);
    }
    EXPECT_EQ(b.scratch32.tileCount, 0u);
    // Freed images can be sized again.
    ASSERT_TRUE(strokes.buffers.resize(10, 10));
    EXPECT_EQ(strokes.buffers.coverage8.width, 10);
}


// A layer that loses its colours takes its pictures along: every pixel grey
// by luma (0.299 R + 0.587 G + 0.114 B in 16.16), the alpha kept, uniform
// tiles too, and the reduced levels follow; frames keep their colour.
TEST(MangaLayerMaterials, ConvertToGrayGreysThePicturesOnly)
{
    CMaterialList list;
    list.resize(400, 300);
    CImage32 pic(200, 130); // one tile column and row beyond the first
    pic.fill(0xFFFF0000u);
    pic.setPixel(3, 4, 0x800000FFu);
    TMaterialPlacement p;
    // Half of 200 by 130, so the picture's top left corner falls on the canvas origin.
    p.setTransform(100, 65, 1, 1, 0);
    CMaterial* m = list.addImage(pic, p, false);
    ASSERT_NE(m, nullptr);
    // A uniform tile that stands in for its pixels is greyed as a whole.
    m->pixels.setTileUniform(1, 1, 0xFF00FF00u);
    TMaterialPlacement f;
    f.setFrameRect(0, 0, 50, 50, 2);
    // A red that would visibly turn grey if the conversion touched frames.
    f.color = 0xFFFF0000u;
    ASSERT_NE(list.add(f, true, false), nullptr);

    list.convertToGray();
    EXPECT_EQ(m->pixels.getPixel(0, 0), 0xFF4C4C4Cu);   // red: 19595 * 255 >> 16 = 76
    EXPECT_EQ(m->pixels.getPixel(3, 4), 0x801D1D1Du);   // blue, half: 7471 * 255 >> 16 = 29
    // This pixel lies in tile (1, 1), which begins at (128, 128) and was set to one colour without
    // having its pixels written.
    EXPECT_EQ(m->pixels.getPixel(150, 129), 0xFF959595u); // green: 38469 * 255 >> 16 = 149
    EXPECT_EQ(m->levels.level(1)->getPixel(10, 10), 0xFF4C4C4Cu);
    EXPECT_EQ(list.items.at(1)->placement.color, 0xFFFF0000u);
    // The conversion changed the pictures and their levels; the composite is drawn again here
    // before it is read.
    list.render();
    EXPECT_EQ(list.composite.getPixel(0, 0), 0xFFFF0000u) << "the frame's band, drawn over the picture";
    EXPECT_EQ(list.composite.getPixel(100, 60), 0xFF4C4C4Cu);
}

// The pick asks the pictures for their own pixel at the point: the topmost
// drawn one answers with its colour; frames and transparent spots do not.
TEST(MangaLayerMaterials, PixelHitTestSeesPicturesNotFrames)
{
    CMaterialList list;
    list.resize(300, 300);
    TMaterialPlacement f;
    f.setFrameRect(0, 0, 200, 200, 5);
    // The frame gets index 0 and the picture index 1, so a hit on the picture has to report 1.
    ASSERT_NE(list.add(f, true, false), nullptr);
    CImage32 pic(40, 20);
    pic.fill(0u);
    pic.fillRect(0, 0, 20, 20, 0xFF00FF00u); // the left half drawn
    TMaterialPlacement p;
    p.setTransform(100, 100, 2, 1, std::acos(-1.0) / 2); // left half turned to the top
    ASSERT_NE(list.addImage(pic, p, false), nullptr);
    const struct {
        double x, y;
        int index;
        uint32_t colour;
    } cases[] = {
        {100, 70, 1, 0xFF00FF00u},
        {100, 130, -1, 0u},  // the picture's transparent half
        {2, 100, -1, 0u},    // on the frame's band: frames have no pixels
        {250, 250, -1, 0u},
    };
    for (const auto& c : cases) {
        int index = 7;
        EXPECT_EQ(list.pixelHitTest(c.x, c.y, index), c.colour) << c.x << "," << c.y;
        EXPECT_EQ(index, c.index) << c.x << "," << c.y;
    }
    // A stretch that squeezed the picture to nothing maps no point back.
    list.items.at(1)->placement.mulx = 0.0;
    int index = 7;
    EXPECT_EQ(list.pixelHitTest(100, 70, index), 0u);
    EXPECT_EQ(index, -1);
}

} // namespace
} // namespace vemo
