// The filter preview of a view: the level it works at for the view's zoom,
// the region of a layer it covers, the working copies it takes of each kind
// of layer (only the visible part, from the level on screen), the scope it
// hands a filter, and that ending it frees everything and never touched
// the layers.
#include "canvas/filter_preview.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "history/doc_compare.h"
#include "history/history_refresh.h"
#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vemo {
namespace {

using namespace test;

constexpr int kW = 1024;
constexpr int kH = 768;

// Blocks of values and a sparse diagonal, so that every level has content
// and uniform tiles.
template <class T>
void paintGrid(CImageTile<T, 128>& g, typename CImageTile<T, 128>::Pixel a,
               typename CImageTile<T, 128>::Pixel b)
{
    (void)fillRect(g, 0, 0, g.width, g.height / 2, a);
    (void)fillRect(g, g.width / 3, g.height / 3, g.width / 2, g.height / 2, b);
    for (int i = 0; i < g.width && i < g.height; i += 3)
        g.setPixel(i, g.height - 1 - i, b);
    g.compact();
}

void paintLayer(CMangaLayer& layer)
{
    switch (layer.type()) {
    case kLayerType1Bit:
        paintGrid(layer.grid1, 1, 0);
        break;
    case kLayerType8Bit:
        paintGrid(layer.grid8, 90, 250);
        break;
    case kLayerType16Bit:
        paintGrid(layer.grid16, 9000, 60000);
        break;
    case kLayerType32Bit:
    case kLayerTypePen:
        paintGrid(layer.grid32, 0x80112233u, 0xFF445566u);
        break;
    case kLayerType64Bit:
        paintGrid(layer.grid64, 0x8000111122223333ull, 0xFFFF444455556666ull);
        break;
    default:
        break;
    }
    if (CLayerMask* m = layer.mask()) {
        paintGrid(m->image, 30000, 65535);
        m->updateMipmap();
    }
    updateLayerCaches(layer);
}

// A view of 200 by 100 on a 1024 by 768 document.
struct TPreviewRig {
    CTestDoc doc;
    CCanvasView view;
    CFilterPreview& preview;

    explicit TPreviewRig(const std::vector<TLayerSpec>& specs)
        : doc(specs, kW, kH)
        , view(doc.doc.get())
        , preview(*view.filterPreview())
    {
        view.resize(200, 100);
        for (int i = 0; i < doc->layerCount(); ++i)
            paintLayer(doc.layer(i));
    }
    void setZoom(double z) { view.transform()->setZoom(z); }
};

TEST(FilterPreviewLevelTest, ScaleFollowsTheDisplayLevelOfTheZoom)
{
    struct TCase {
        double zoom, scale;
    };
    const TCase cases[] = {{4.0, 1.0},       {1.0, 1.0},    {0.665, 1.0},  {0.5, 0.5},
                           {0.3, 0.5},       {0.25, 0.25},  {0.2, 0.25},   {0.125, 0.125},
                           {0.0415625, 1.0 / 16}, {0.015625, 1.0 / 64}};
    TPreviewRig rig({{k32, kTopLevel, kCurrent}});
    for (const TCase& c : cases) {
        rig.setZoom(c.zoom);
        (void)rig.preview.previewRegion(rig.doc.layer(0), 1);
        EXPECT_EQ(rig.preview.scale, c.scale) << c.zoom;
    }
}

// The visible rectangle relative to the grid, widened by a tile, in level
// pixels; the offsets are the grid's scaled and truncated.
TEST(FilterPreviewLevelTest, RegionIsTheVisiblePartInLevelPixels)
{
    TPreviewRig rig({{k32, kTopLevel, kCurrent | kMask}});
    CMangaLayer& layer = rig.doc.layer(0);
    layer.setOffset(11, 21);
    layer.mask()->setOffset(-7, 5);
    rig.setZoom(0.5);
    ASSERT_EQ(rig.view.visibleRect(), TRect(312, 284, 400, 200));

    EXPECT_EQ(rig.preview.previewRegion(layer, 1), TRect(150, 131, 264, 164));
    int x = 0, y = 0;
    rig.preview.offsets(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(rig.preview.previewRegion(layer, 2), TRect(159, 139, 264, 164));
    EXPECT_EQ(rig.preview.offsetX, -3);
    // Kind 0 follows the edit target: the pixels here, the mask once edited.
    EXPECT_EQ(rig.preview.previewRegion(layer, 0), TRect(150, 131, 264, 164));
    layer.setEditTarget(1);
    EXPECT_EQ(rig.preview.previewRegion(layer, 0), TRect(159, 139, 264, 164));
    EXPECT_EQ(rig.preview.selectionLevel, rig.doc->currentSelection()->levels.level(1));
}

// Which copies each kind of layer gets, at full size and at a reduced
// level, and that each copy is the level shown inside the region grown by
// the margin and empty outside it.
TEST(FilterPreviewCopyTest, CopiesOfTheLevelOnScreen)
{
    TPreviewRig rig({{k32, kTopLevel, kSelected},
                     {k8, kTopLevel, kSelected},
                     {k1, kTopLevel, kSelected},
                     {k64, kTopLevel, kSelected},
                     {k16, kTopLevel, kSelected},
                     {kPen, kTopLevel, kSelected},
                     {k32, kTopLevel, kSelected | kMaskEdit},
                     {kFolder, kTopLevel, kCurrent | kMaskEdit}});
    rig.doc.layer(0).setOffset(40, -24);
    TPartsBundle parts;
    CMangaDoc before(&parts);
    copyDocument(*rig.doc, before);
    const std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6, 7, 99};
    const int margin = 32;

    for (double zoom : {1.0, 0.3}) {
        SCOPED_TRACE(zoom);
        rig.setZoom(zoom);
        const unsigned level = zoom == 1.0 ? 0 : 1;
        ASSERT_TRUE(rig.preview.begin(indices, margin));
        EXPECT_TRUE(rig.preview.isActive());
        ASSERT_EQ(rig.preview.count(), int(indices.size()));
        for (int i = 0; i < rig.preview.count(); ++i)
            EXPECT_EQ(rig.preview.layerIndexAt(i), indices[size_t(i)]);

        auto region = [&](int i, int kind) {
            TRect r = rig.preview.previewRegion(rig.doc.layer(i), kind);
            r.inflate(margin, margin);
            return r;
        };
        // Pixels equal to the level inside the region, empty elsewhere.
        auto expectCopy = [](const auto* copy, const auto* source, const TRect& r) {
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(source, nullptr);
            ASSERT_EQ(copy->width, source->width);
            ASSERT_EQ(copy->height, source->height);
            int inside = 0, outside = 0;
            for (int y = 0; y < copy->height; y += 3)
                for (int x = 0; x < copy->width; x += 5) {
                    const bool in = r.contains(x, y);
                    (in ? inside : outside)++;
                    ASSERT_EQ(copy->getPixel(x, y), in ? source->getPixel(x, y) : 0)
                        << x << "," << y;
                }
            EXPECT_GT(inside, 0);
            EXPECT_GT(outside, 0);
        };
        const TFilterPreviewEntry* e = nullptr;

        e = rig.preview.entryAt(0);
        const CMangaLayer& l32 = rig.doc.layer(0);
        expectCopy(e->image32, level ? l32.mip32.level(level) : &l32.grid32, region(0, 1));
        EXPECT_FALSE(e->image64 || e->image8 || e->image1 || e->imageMask);

        e = rig.preview.entryAt(1);
        const CMangaLayer& l8 = rig.doc.layer(1);
        expectCopy(e->image8, level ? l8.mip8.level(level) : &l8.grid8, region(1, 1));

        // A 1-bit layer at level 0 copies its bits, above it its 8-bit level.
        e = rig.preview.entryAt(2);
        const CMangaLayer& l1 = rig.doc.layer(2);
        if (level) {
            expectCopy(e->image8, l1.mip1.level(level), region(2, 1));
            EXPECT_FALSE(e->image1);
        } else {
            expectCopy(e->image1, &l1.grid1, region(2, 1));
            EXPECT_FALSE(e->image8);
        }

        e = rig.preview.entryAt(3);
        const CMangaLayer& l64 = rig.doc.layer(3);
        expectCopy(e->image64, level ? l64.mip64.level(level) : &l64.grid64, region(3, 1));

        // 16-bit and pen layers: no copies; the layer and the folder whose
        // masks are edited: only the mask's level; an index off the stack:
        // an empty entry.
        for (int i : {4, 5, 8}) {
            e = rig.preview.entryAt(i);
            EXPECT_FALSE(e->image64 || e->image32 || e->image8 || e->image1 || e->imageMask) << i;
        }
        for (int i : {6, 7}) {
            e = rig.preview.entryAt(i);
            const CLayerMask& m = *rig.doc.layer(i).mask();
            expectCopy(e->imageMask, level ? m.mipmap.level(level) : &m.image, region(i, 2));
            EXPECT_FALSE(e->image64 || e->image32 || e->image8 || e->image1) << i;
        }
    }
    rig.preview.end();
    EXPECT_FALSE(rig.preview.isActive());
    EXPECT_EQ(rig.preview.count(), 0);
    EXPECT_EQ(compareDocuments(before, *rig.doc), "");
}

// At the document's bottom-right corner the region reaches past the level
// and is cut by it: the copy holds the level up to its last pixel.
TEST(FilterPreviewCopyTest, RegionAtTheEdgeIsClippedByTheLevel)
{
    TPreviewRig rig({{k8, kTopLevel, kCurrent}});
    rig.setZoom(0.3);
    rig.view.centerOn(kW - 1, kH - 1);
    ASSERT_TRUE(rig.preview.beginCurrentLayer(32));
    const CImageTile8* level = rig.doc.layer(0).mip8.level(1);
    const CImageTile8* copy = rig.preview.entryAt(0)->image8;
    ASSERT_TRUE(copy && level);
    const TRect r = rig.preview.previewRegion(rig.doc.layer(0), 1);
    EXPECT_GT(r.right(), level->width);
    EXPECT_GT(r.bottom(), level->height);
    for (int d = 0; d < 20; ++d) {
        const int x = level->width - 1 - d, y = level->height - 1 - d;
        EXPECT_EQ(copy->getPixel(x, y), level->getPixel(x, y)) << d;
    }
}

// The scope a filter gets for a copy: the selection's level as mask while
// the selection limits anything, the region of the edit target, the
// offsets.
TEST(FilterPreviewScopeTest, ScopeHoldsTheSelectionLevelOnlyWhenItLimits)
{
    TPreviewRig rig({{k32, kTopLevel, kCurrent}});
    CMangaLayer& layer = rig.doc.layer(0);
    layer.setOffset(-64, 30);
    CMangaSelect& sel = *rig.doc->currentSelection();
    rig.setZoom(0.3);

    TFilterScope scope;
    rig.preview.setupScope(layer, scope);
    EXPECT_EQ(scope.mask, nullptr); // nothing selected: no limit

    for (int y = 300; y < 400; ++y)
        for (int x = 400; x < 600; ++x)
            sel.mask.setPixel(x, y, 255);
    sel.rebuildAll();
    rig.preview.setupScope(layer, scope);
    EXPECT_EQ(scope.mask, sel.levels.level(1));
    EXPECT_EQ(scope.workRect, rig.preview.previewRegion(layer, 0));
    EXPECT_EQ(scope.maskOffsetX, -32);
    EXPECT_EQ(scope.maskOffsetY, 15);

    rig.setZoom(1.0);
    rig.preview.setupScope(layer, scope);
    EXPECT_EQ(scope.mask, &sel.mask);
    EXPECT_EQ(scope.maskOffsetX, -64);

    // Everything selected, as uniform tiles: no limit either.
    (void)fillRect(sel.mask, 0, 0, kW, kH, 255);
    sel.mask.compact();
    rig.preview.setupScope(layer, scope);
    EXPECT_EQ(scope.mask, nullptr);
}

TEST(FilterPreviewEntryTest, LookupsBeginningWithoutLayersAndEndingTwice)
{
    TPreviewRig rig({{k8, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    ASSERT_TRUE(rig.preview.beginCurrentLayer(32));
    EXPECT_EQ(rig.preview.count(), 1);
    EXPECT_EQ(rig.preview.layerIndexAt(0), 1);
    EXPECT_EQ(rig.preview.layerIndexAt(-1), -1);
    EXPECT_EQ(rig.preview.layerIndexAt(1), -1);
    EXPECT_EQ(rig.preview.findEntry(1), 0);
    EXPECT_EQ(rig.preview.findEntry(0), -1);
    EXPECT_EQ(rig.preview.entryAt(1), nullptr);

    // A second begin replaces the entries.
    ASSERT_TRUE(rig.preview.begin({0, 0}, 32));
    EXPECT_EQ(rig.preview.count(), 2);
    EXPECT_EQ(rig.preview.findEntry(0), 0);

    rig.preview.end();
    rig.preview.end();
    EXPECT_FALSE(rig.preview.isActive());
    EXPECT_EQ(rig.preview.count(), 0);

    TPreviewRig empty({});
    ASSERT_TRUE(empty.preview.beginCurrentLayer(32));
    ASSERT_EQ(empty.preview.count(), 1);
    EXPECT_EQ(empty.preview.layerIndexAt(0), -1);
    const TFilterPreviewEntry* e = empty.preview.entryAt(0);
    EXPECT_FALSE(e->image64 || e->image32 || e->image8 || e->image1 || e->imageMask);

    // A preview without a view copies nothing and does not fail.
    CFilterPreview detached(nullptr);
    EXPECT_TRUE(detached.begin({0}, 32));
    EXPECT_EQ(detached.count(), 1);
    EXPECT_EQ(detached.selectionRegion(), TRect());
    detached.end();
}

} // namespace
} // namespace vemo
