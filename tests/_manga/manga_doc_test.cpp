/*
 * Exercises the document object on its own: the state a new one starts in, the parts it borrows,
 * its selections, its overview images and the settings it stores or refuses. Most tests build a
 * CTestDoc, whose arrow reaches the document and whose layer(i) reaches one layer. Others
 * construct CMangaDoc straight from state objects or a bundle that the test keeps, which shows
 * that the document works on those very objects and holds no copies of them. Many checks set a
 * value that a refused call must leave alone.
 */
#include "_manga/doc_builder.h"

#include "color/color_manager.h"
#include "render/layer_compositor.h"
#include "render/overlay_images.h"
#include "render/view_cache.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo;
using namespace vemo::test;

TEST(MangaDoc, ConstructedEmptyWithItsDefaults)
{
    // The four state objects are declared before the document, so they are destroyed after it. The
    // document hands back these same addresses below, so they must stay alive as long as it does.
    CToolState tool;
    CPaintState paint;
    CSnapState snap;
    CCanvasSettings settings;
    CMangaDoc doc(&tool, &paint, &snap, &settings);
    EXPECT_EQ(doc.layerCount(), 0);
    EXPECT_EQ(doc.selectionCount(), 0);
    EXPECT_EQ(doc.currentIndexOrNone(), -1);
    EXPECT_EQ(doc.name(), L"Untitled");
    EXPECT_EQ(doc.width(), 10);
    EXPECT_EQ(doc.height(), 10);
    EXPECT_EQ(doc.dpi(), 600);
    EXPECT_EQ(doc.layerChannelBits(), 8);
    EXPECT_EQ(doc.backgroundColor(), 0xFFFFFFFFu);
    EXPECT_TRUE(doc.isCheckerBackground());
    EXPECT_FALSE(doc.isCheckerDark());
    EXPECT_DOUBLE_EQ(doc.overviewScale(), 0.25);
    EXPECT_EQ(doc.cachedLayerId(), -1);
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.changeCount(), 0);
    EXPECT_EQ(doc.createTime(), 0);
    EXPECT_EQ(doc.saveRevision(), 0);
    EXPECT_FALSE(doc.isBusy());
    EXPECT_FALSE(doc.isDeep());
    EXPECT_EQ(doc.toolState(), &tool);
    EXPECT_EQ(doc.paintState(), &paint);
    EXPECT_EQ(doc.snapState(), &snap);
    EXPECT_EQ(doc.canvasSettings(), &settings);
    EXPECT_EQ(doc.comicGuide().outerWidth, 10.0);
    ASSERT_NE(doc.viewCache(), nullptr);
    EXPECT_EQ(doc.viewCache()->document(), &doc);
    ASSERT_NE(doc.compositor(), nullptr);
    EXPECT_EQ(doc.compositor()->document(), &doc);
    ASSERT_NE(doc.overlays(), nullptr);
    EXPECT_EQ(doc.overlays()->document(), &doc);
    EXPECT_EQ(doc.overlays()->count(), 0);
    ASSERT_NE(doc.colorManager(), nullptr);
    EXPECT_FALSE(doc.colorManager()->displayProfileName().empty()); // the built-in sRGB
}

TEST(MangaDoc, ABundleOutlivesTheDocumentUntouched)
{
    TPartsBundle bundle;
    bundle.paintState.setForeColor(0xFF123456u);
    bundle.canvasSettings.checkerSize = 9;
    bundle.toolState.setEraser();
    {
        // The inner block ends the document's life before the bundle is read again. A destructor
        // that freed or reset a borrowed part would show up in the values checked after the block.
        auto doc = std::make_unique<CMangaDoc>(&bundle);
        EXPECT_EQ(doc->toolState(), &bundle.toolState);
        EXPECT_EQ(doc->paintState(), &bundle.paintState);
        EXPECT_EQ(doc->snapState(), &bundle.snapState);
        EXPECT_EQ(doc->canvasSettings(), &bundle.canvasSettings);
        doc->setSize(64, 64);
        doc->addSizedSelection(64, 64);
    }
    EXPECT_EQ(bundle.paintState.foreColor(), 0xFF123456u);
    EXPECT_EQ(bundle.canvasSettings.checkerSize, 9);
    EXPECT_EQ(bundle.canvasSettings.zoomSteps.size(), 25u);
    EXPECT_TRUE(bundle.toolState.isEraser());
}

TEST(MangaDoc, DestroysAFullDocument)
{
    // Every kind, masks, materials, objects, several selections and filled
    // caches: the destructor's order must free all of it (the sanitizer
    // builds check the rest).
    CTestDoc doc({{k1, kTopLevel, kContent}, {k8, 4, kContent | kMask | kMaskContent}, {k16, 4, kContent},
                  {k64, 4, kContent}, {kFolder, kTopLevel, kMaskEdit}, {kVector, kTopLevel, kContent},
                  {kText, kTopLevel, kContent}, {kPen, kTopLevel, kContent}, {kAdjust},
                  {k32, kTopLevel, kContent | kCurrent}});
    // The index argument may be null when the caller does not need the position. The builder has
    // already made one selection, so this is the second.
    doc->addSelection(nullptr);
    // Layer 1 has both pixels and a painted mask, so making it current fills the pre-edit copies
    // that the destructor then has to free.
    doc->setCurrentLayer(1);
    ASSERT_TRUE(doc->mergedTiles().resize(64, 64));
    doc->mergedTiles().setPixel(3, 3, 0xFF000000u);
    doc.layer(9).materials().add(TMaterialPlacement(), true, false);
    ASSERT_NE(doc->overlays()->add(), nullptr);
    EXPECT_EQ(doc->layerCount(), 10);
    doc.doc.reset();
}

// Zero and negative resolutions are stored as 600, while 1 is kept as given. An unknown channel
// depth behaves differently: it is ignored and the earlier value stays. That is why 12 is tried
// while 8 is stored and 0 while 16 is stored; a fallback to one fixed default would fail one of
// the two.
TEST(MangaDoc, DpiAndChannelBits)
{
    CTestDoc doc({});
    struct TCase {
        int set, stored;
    } dpis[] = {{0, 600}, {-72, 600}, {1, 1}, {350, 350}};
    for (const TCase& c : dpis) {
        doc->setDpi(c.set);
        EXPECT_EQ(doc->dpi(), c.stored) << c.set;
    }
    doc->setLayerChannelBits(12);
    EXPECT_EQ(doc->layerChannelBits(), 8);
    EXPECT_TRUE(doc->isLayerChannel8());
    doc->setLayerChannelBits(16);
    EXPECT_TRUE(doc->isLayerChannel16());
    doc->setLayerChannelBits(0);
    EXPECT_EQ(doc->layerChannelBits(), 16);
}

TEST(MangaDoc, DeepFlagFollowsTheFirstLayerKind)
{
    CTestDoc doc({});
    for (int kind = 0; kind <= 11; ++kind) {
        doc->setDeepFromType(kind);
        EXPECT_EQ(doc->isDeep(), kind == kLayerType16Bit || kind == kLayerType64Bit) << kind;
        EXPECT_EQ(doc->isNotDeep(), !doc->isDeep());
    }
    // The raw number is stored as given, and both questions are answered from it, so 2 reads back
    // as 2 but does not count as deep.
    doc->setDeep(2);
    EXPECT_FALSE(doc->isDeep()); // only 1 counts
    EXPECT_EQ(doc->deepFlag(), 2);
}

// The scale is halved until the canvas fits the box, and the step before that is kept, so the
// reduced image is not smaller than the box needs. For 1000 in 100, 1000/16 = 62 fits, so 1/8
// stays and gives 125. The longer side decides for both: 1000x200 becomes 125x25. Sizes are cut to
// whole pixels but not below one: 32760/1024 gives 31, and a width of 1 at 1/1024 stays 1.
TEST(MangaDoc, OverviewScaleIsThePowerOfOneHalfBeforeTheFirstFit)
{
    struct TCase {
        int canvasW, canvasH, boxW, boxH;
        double scale;
        int reducedW, reducedH;
    } cases[] = {
        {150, 150, 100, 100, 1.0, 150, 150},
        {1000, 1000, 100, 100, 0.125, 125, 125},
        {32760, 32760, 16, 16, 1.0 / 1024, 31, 31},
        {1000, 200, 100, 100, 0.125, 125, 25},
        {3, 1, 100, 100, 1.0, 3, 1},
        {1, 5000, 100, 2, 1.0 / 1024, 1, 4},
    };
    for (const TCase& c : cases) {
        CTestDoc doc({});
        doc->setSize(c.canvasW, c.canvasH);
        doc->resizeOverview(c.boxW, c.boxH);
        EXPECT_EQ(doc->overviewScale(), c.scale) << c.canvasW << "x" << c.canvasH;
        EXPECT_EQ(doc->overviewReduced().width, c.reducedW) << c.canvasW << "x" << c.canvasH;
        EXPECT_EQ(doc->overviewReduced().height, c.reducedH) << c.canvasW << "x" << c.canvasH;
        EXPECT_EQ(doc->overview().width, c.boxW);
    }

    CTestDoc doc({});
    CImage32 a(3, 4), b(5, 6);
    a.fill(0xFF0000FFu);
    // The scale is taken as given here and is not worked out from the two image sizes.
    doc->setOverview(a, b, 0.5);
    CImage32 outA, outB;
    double scale = 0;
    doc->getOverview(outA, outB, scale);
    EXPECT_EQ(outA.width, 3);
    EXPECT_EQ(outA.getPixel(2, 3), 0xFF0000FFu);
    EXPECT_EQ(outB.height, 6);
    EXPECT_EQ(scale, 0.5);
}

TEST(MangaDoc, SixteenSelectionsAtMost)
{
    CToolState tool;
    CPaintState paint;
    CSnapState snap;
    CCanvasSettings settings;
    CMangaDoc doc(&tool, &paint, &snap, &settings);
    for (int i = 0; i < 16; ++i) {
        int index = -1;
        CMangaSelect* s = doc.addSelection(&index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(index, i);
        EXPECT_EQ(s->owner, &doc);
        EXPECT_EQ(doc.currentSelection(), s);
    }
    CMangaSelect* sixteenth = doc.currentSelection();
    // A refused call must leave the caller's index alone, so it starts at a value that no
    // selection could have.
    int index = 77;
    EXPECT_EQ(doc.addSelection(&index), nullptr);
    EXPECT_EQ(index, 77);
    EXPECT_EQ(doc.addSizedSelection(10, 10), nullptr);
    EXPECT_EQ(doc.selectionCount(), 16);
    EXPECT_EQ(doc.currentSelection(), sixteenth);
}

TEST(MangaDoc, SizedSelectionTakesTheCanvasSize)
{
    CTestDoc doc({}, 1000, 600);
    ASSERT_EQ(doc->selectionCount(), 1);
    CMangaSelect* s = doc->currentSelection();
    EXPECT_EQ(s->mask.width, 1000);
    EXPECT_EQ(s->mask.height, 600);
    // Level 3 is an eighth of the canvas plus one: 1000/8 + 1 = 126 and 600/8 + 1 = 76. The
    // preview here is a twentieth of each side, 50 by 30.
    ASSERT_NE(s->levels.level(3), nullptr);
    EXPECT_EQ(s->levels.level(3)->width, 126);
    EXPECT_EQ(s->levels.level(3)->height, 76);
    EXPECT_EQ(s->preview.width, 50);
    EXPECT_EQ(s->preview.height, 30);
    EXPECT_FALSE(doc->hasSelection());
}

TEST(MangaDoc, CopySettingsLeavesTheDarkCheckerboardAndTheLayers)
{
    CTestDoc from({{k32}, {k32}});
    from->setModified();
    from->setChangeCount(7);
    from->setName(L"page 3");
    from->comicGuide().spread = 1;
    from->snaps().resize(2);
    from->guides().push_back({1, 12.5});
    from->setCreateTime(1234);
    from->setSaveRevision(5);
    from->setSize(300, 200);
    from->setDpi(350);
    from->setLayerChannelBits(16);
    from->setCheckerBackground(false);
    from->setBackgroundColor(0xFF102030u);
    // This flag differs from the target's on purpose, because it is the one setting here that the
    // copy must leave behind.
    from->setCheckerDark(true);

    CTestDoc to({{k8}});
    to->copySettingsFrom(*from);
    EXPECT_TRUE(to->isModified());
    EXPECT_EQ(to->changeCount(), 7);
    EXPECT_EQ(to->name(), L"page 3");
    EXPECT_EQ(to->comicGuide().spread, 1);
    EXPECT_EQ(to->snaps().size(), 2u);
    ASSERT_EQ(to->guides().size(), 1u);
    EXPECT_EQ(to->guides()[0].dir, 1);
    EXPECT_EQ(to->guides()[0].pos, 12.5);
    EXPECT_EQ(to->createTime(), 1234);
    EXPECT_EQ(to->saveRevision(), 5);
    EXPECT_EQ(to->width(), 300);
    EXPECT_EQ(to->height(), 200);
    EXPECT_EQ(to->dpi(), 350);
    EXPECT_TRUE(to->isLayerChannel16());
    EXPECT_FALSE(to->isCheckerBackground());
    EXPECT_EQ(to->backgroundColor(), 0xFF102030u);
    EXPECT_FALSE(to->isCheckerDark());
    EXPECT_EQ(to->layerCount(), 1);
    EXPECT_EQ(to->currentSelection()->mask.width, 256); // no cache is resized
}

TEST(MangaDoc, PlainFlagsAndCounters)
{
    CTestDoc doc({});
    doc->incChangeCount();
    doc->incChangeCount();
    doc->decChangeCount();
    EXPECT_EQ(doc->changeCount(), 1);
    doc->setModified();
    doc->clearModified();
    EXPECT_FALSE(doc->isModified());
    doc->incSaveRevision();
    EXPECT_EQ(doc->saveRevision(), 1);
    doc->setAxisLock(true);
    EXPECT_TRUE(doc->isAxisLocked());
    doc->setBusy(true);
    EXPECT_TRUE(doc->isBusy());
    doc->setShowActiveLayerOnly(true);
    EXPECT_TRUE(doc->showActiveLayerOnly());
    doc->setSize(0, 50000); // stored as given
    EXPECT_EQ(doc->width(), 0);
    EXPECT_EQ(doc->height(), 50000);
}

TEST(MangaDoc, MergedCacheAndStrokeBuffersFollowTheCanvas)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 300, 200);
    ASSERT_TRUE(doc->mergedTiles().resize(300, 200));
    doc->mergedTiles().setPixel(250, 150, 0xFF00FF00u);
    doc->clearMergedCache();
    // Clearing drops the pixels but keeps the dimensions, so the cache can be painted again
    // without another resize.
    EXPECT_FALSE(doc->mergedTiles().hasContent());
    EXPECT_EQ(doc->mergedTiles().width, 300);

    doc->resizeStrokeBuffers();
    EXPECT_EQ(doc->strokeBuffers().coverage8.width, 300);
    EXPECT_EQ(doc->strokeBuffers().color64[2].height, 200);
    // Resizing only records the dimensions. No pixel memory is taken until something is drawn.
    EXPECT_EQ(doc->strokeBuffers().memoryUsage(), 0u);
}
