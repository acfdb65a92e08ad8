// The commands of the blurs, the sharpening and Cloud and Sand on real
// documents: one record per apply under its name that undoes bit for bit,
// previews that leave the layers alone, the kinds each one changes, and
// Cloud's colours by depth.
#include "commands/blur_filters.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "filter/motion_blur.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "image/image_base.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::kDocH;
using test::kDocW;
using test::TTestDocument;

struct TRig {
    CMangaUndo history;
    CCanvasView view;
    TFilterCommandState controller;
    TFilterCore core;

    explicit TRig(CMangaDoc& doc) : history(&doc), view(&doc)
    {
        view.resize(doc.width(), doc.height());
        core.document = &doc;
        core.history = &history;
        core.preview = view.filterPreview();
        core.controller = &controller;
    }
};

struct TApply {
    const char* name;
    std::function<bool(TFilterCore&)> apply;
    std::set<int> kinds; // the layer kinds it changes
};

const TApply kApplies[] = {
    {"Filter (Motion Blur)", [](TFilterCore& c) { return applyMotionBlurFilter(c, 12.0, 0.7, nullptr); },
     {kLayerType8Bit, kLayerType32Bit}},
    {"Filter (UnsharpMask)", [](TFilterCore& c) { return applyUnsharpMaskFilter(c, 3.0, 150, nullptr); },
     {kLayerType8Bit, kLayerType32Bit, kLayerType64Bit}},
    {"Filter (Lens Blur)", [](TFilterCore& c) { return applyLensBlurFilter(c, 3, 2.5, nullptr); },
     {kLayerType32Bit}},
    {"Filter (Cloud)", [](TFilterCore& c) { return applyCloudSandFilter(c, 0, 77, nullptr); },
     {kLayerType8Bit, kLayerType32Bit}},
    {"Filter (Sand)", [](TFilterCore& c) { return applyCloudSandFilter(c, 1, 77, nullptr); },
     {kLayerType8Bit, kLayerType32Bit}},
    // The value-noise forms of the two.
    {"Filter (Cloud)", [](TFilterCore& c) { return applyCloudSandFilter(c, 2, 77, nullptr); },
     {kLayerType8Bit, kLayerType32Bit}},
    {"Filter (Sand)", [](TFilterCore& c) { return applyCloudSandFilter(c, 3, 77, nullptr); },
     {kLayerType8Bit, kLayerType32Bit}},
    {"no such mode", [](TFilterCore& c) { return applyCloudSandFilter(c, 4, 77, nullptr); }, {}},
};

TEST(BlurFilterCommands, OneNamedRecordThatUndoesBitForBit)
{
    for (const int kind : {kLayerType1Bit, kLayerType8Bit, kLayerType32Bit, kLayerType64Bit}) {
        for (const TApply& a : kApplies) {
            TTestDocument t(kind, 11);
            t.doc->currentSelection()->clear();
            t.doc->setCurrentLayer(0);
            TPartsBundle parts;
            auto before = std::make_unique<CMangaDoc>(&parts);
            test::copyDocument(*t.doc, *before);
            TRig rig(*t.doc);
            const bool takes = a.kinds.count(kind) != 0;
            EXPECT_EQ(a.apply(rig.core), takes) << a.name << " kind " << kind;
            if (!takes) {
                EXPECT_EQ(rig.history.count(), 0) << a.name;
                EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << a.name;
                continue;
            }
            ASSERT_EQ(rig.history.count(), 1) << a.name;
            EXPECT_EQ(rig.history.lastEntry()->name, a.name);
            EXPECT_NE(test::compareLayers(*before->layerAt(0), *t.doc->layerAt(0)), "") << a.name;
            int type = -1;
            undo(t.doc.get(), nullptr, &rig.history, &type);
            EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << a.name << " kind " << kind;
        }
    }
}

// An allocation that fails anywhere in an apply (the copies the frame
// keeps, the record, the blur's own buffers) leaves the layer and the
// history as they were and says it ran out of memory; once enough memory is
// there, the result is the one an unhindered apply gives.
TEST(BlurFilterCommands, RunningOutOfMemoryAnywhereChangesNothing)
{
    const auto document = [] {
        auto t = std::make_unique<TTestDocument>(kLayerType32Bit, 14);
        t->doc->currentSelection()->clear();
        t->doc->setCurrentLayer(0);
        return t;
    };
    for (const TApply& a : kApplies) {
        if (a.kinds.empty())
            continue;
        const auto reference = document();
        TRig referenceRig(*reference->doc);
        ASSERT_TRUE(a.apply(referenceRig.core)) << a.name;
        // The allocations an unhindered apply makes; the failure is placed
        // at some forty points spread over all of them, from the first on.
        static int calls = 0;
        calls = 0;
        {
            const auto counted = document();
            TRig countedRig(*counted->doc);
            CImageAllocFailScope count([](size_t) { return ++calls < 0; });
            ASSERT_TRUE(a.apply(countedRig.core)) << a.name;
        }
        const int all = calls;
        ASSERT_GT(all, 0) << a.name;
        // Without memory at any of them: the layers and the history as they
        // were. Where a parallel kernel makes fewer allocations than counted
        // the apply may succeed, and then it gives the unhindered result.
        int failed = 0;
        for (int allowed = 0; allowed < all; allowed += std::max(1, all / 40)) {
            const auto t = document();
            TPartsBundle parts;
            auto before = std::make_unique<CMangaDoc>(&parts);
            test::copyDocument(*t->doc, *before);
            TRig rig(*t->doc);
            bool applied = false;
            {
                CImageAllocFailScope fail(allowed);
                applied = a.apply(rig.core);
            }
            const std::string where = std::string(a.name) + " with " + std::to_string(allowed) + " of "
                                      + std::to_string(all) + " allocations";
            if (applied) {
                EXPECT_FALSE(rig.core.outOfMemory) << where;
                EXPECT_EQ(rig.history.count(), 1) << where;
                EXPECT_EQ(test::compareDocuments(*reference->doc, *t->doc), "") << where;
                continue;
            }
            ++failed;
            EXPECT_TRUE(rig.core.outOfMemory) << where;
            EXPECT_EQ(rig.history.count(), 0) << where;
            EXPECT_EQ(test::compareDocuments(*before, *t->doc), "") << where;
        }
        EXPECT_GT(failed, 0) << a.name;
    }
}

TEST(BlurFilterCommands, PreviewsLeaveTheLayersAndShowTheBlur)
{
    TTestDocument t(kLayerType32Bit, 12);
    t.doc->currentSelection()->clear();
    t.doc->setCurrentLayer(0);
    TPartsBundle parts;
    auto before = std::make_unique<CMangaDoc>(&parts);
    test::copyDocument(*t.doc, *before);
    TRig rig(*t.doc);
    previewMotionBlurFilter(rig.core, 15.0, 0.0);
    ASSERT_GT(rig.core.preview->count(), 0);
    const CImageTile32* copy = rig.core.preview->entryAt(0)->image32;
    ASSERT_NE(copy, nullptr);
    CImageTile32 blurred(t.doc->layerAt(0)->grid32);
    TFilterScope scope;
    rig.core.preview->setupScope(*t.doc->layerAt(0), scope);
    ASSERT_TRUE(motionBlurTile32(scope, blurred, 15.0, 0.0));
    EXPECT_EQ(test::compareGridPixels(*copy, blurred), "");
    previewUnsharpMaskFilter(rig.core, 2.0, 100);
    // The lens blur's preview fills in step by step.
    TLensBlur state;
    ASSERT_TRUE(beginLensBlurPreview(rig.core, state, 2, 2.0));
    int steps = 0;
    while (stepLensBlurPreview(rig.core, state, 0, false))
        ++steps;
    EXPECT_GT(steps, 10); // a budget of 0 does one row a step
    EXPECT_TRUE(state.done);
    EXPECT_EQ(rig.history.count(), 0);
    EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
    EXPECT_EQ(lensBlurPreviewRadius(3, 0.5), 2); // halves away from zero
    EXPECT_EQ(lensBlurPreviewRadius(5, 0.25), 1);
    EXPECT_EQ(lensBlurPreviewRadius(2.575, 0.5), 1); // the product is rounded, once
    EXPECT_EQ(lensBlurPreviewRadius(-3, 0.5), 0);
}

// Below full size the preview blurs by the distance times the scale as it
// comes: a scaled distance of 2.5 takes 5 half-pixel steps, not the 4 of 2.
// A scaled distance below 1 is held at 1.
TEST(BlurFilterCommands, MotionBlurPreviewScalesTheDistanceUnrounded)
{
    TTestDocument t(kLayerType32Bit, 12);
    t.doc->currentSelection()->clear();
    t.doc->setCurrentLayer(0);
    // Lone opaque pixels every 7 columns: how far they smear shows the
    // number of steps.
    CMangaLayer& painted = *t.doc->layerAt(0);
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); x += 7)
            painted.grid32.setPixel(x, y, 0xFFFF8040u);
    updateLayerCaches(painted);
    TRig rig(*t.doc);
    rig.view.transform()->setZoom(0.3);
    CFilterPreview& preview = *rig.core.preview;
    for (const double scaled : {2.5, 0.5}) {
        ASSERT_TRUE(preview.begin(filterTargetLayers(*t.doc), 32));
        ASSERT_GT(preview.count(), 0);
        ASSERT_NE(preview.entryAt(0)->image32, nullptr);
        const double scale = preview.scale;
        ASSERT_GT(scale, 0.0);
        ASSERT_LT(scale, 1.0);
        CImageTile32 expected(*preview.entryAt(0)->image32);
        const CMangaLayer& layer = *t.doc->layerAt(preview.entryAt(0)->layerIndex);
        TFilterScope scope;
        preview.setupScope(layer, scope);
        ASSERT_TRUE(motionBlurTile32(scope, expected, std::max(1.0, scaled), 0.0));
        previewMotionBlurFilter(rig.core, scaled / scale, 0.0);
        ASSERT_GT(preview.count(), 0);
        EXPECT_EQ(test::compareGridPixels(*preview.entryAt(0)->image32, expected), "")
            << "scaled distance " << scaled << " at scale " << scale;
    }
}

// A 1-bit layer seen below full size is previewed on its 8-bit level: the
// blurs, which have no 1-bit variant, leave that copy as it came, while a
// filter with one (NegaPosi) takes it.
TEST(BlurFilterCommands, AOneBitLayerBelowFullSizeIsNotBlurredInThePreview)
{
    TTestDocument t(kLayerType1Bit, 5);
    t.doc->currentSelection()->clear();
    t.doc->setCurrentLayer(0);
    for (int i = 0; i < t.doc->layerCount(); ++i)
        updateLayerCaches(*t.doc->layerAt(i));
    TRig rig(*t.doc);
    rig.view.transform()->setZoom(0.3);
    CFilterPreview& preview = *rig.core.preview;
    ASSERT_TRUE(preview.begin(filterTargetLayers(*t.doc), 32));
    ASSERT_GT(preview.count(), 0);
    ASSERT_LT(preview.scale, 1.0);
    ASSERT_NE(preview.entryAt(0)->image8, nullptr);
    EXPECT_EQ(preview.entryAt(0)->image1, nullptr);
    const CImageTile8 unfiltered(*preview.entryAt(0)->image8);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"motion blur", [&] { previewMotionBlurFilter(rig.core, 9.0, 0.4); }},
        {"unsharp mask", [&] { previewUnsharpMaskFilter(rig.core, 3.0, 200); }},
    };
    for (const auto& [name, run] : cases) {
        run();
        ASSERT_GT(preview.count(), 0) << name;
        ASSERT_NE(preview.entryAt(0)->image8, nullptr) << name;
        EXPECT_EQ(test::compareGridPixels(*preview.entryAt(0)->image8, unfiltered), "") << name;
    }
    previewNegaPosiFilter(rig.core);
    ASSERT_NE(preview.entryAt(0)->image8, nullptr);
    EXPECT_NE(test::compareGridPixels(*preview.entryAt(0)->image8, unfiltered), "");
}

TEST(BlurFilterCommands, CloudTakesTheColoursOrTheirComplements)
{
    for (const int mode : {0, 2})
    for (const int kind : {kLayerType32Bit, kLayerType8Bit}) {
        TTestDocument t(kind, 13);
        t.doc->currentSelection()->clear();
        t.doc->setCurrentLayer(0);
        CPaintState* paint = t.doc->paintState();
        ASSERT_NE(paint, nullptr);
        paint->setForeColor(0xFF204060u);
        paint->setBackColor(0xFFE0C0A0u);
        TRig rig(*t.doc);
        ASSERT_TRUE(applyCloudSandFilter(rig.core, mode, 5, nullptr));
        std::set<uint32_t> seen;
        const CMangaLayer& layer = *t.doc->layerAt(0);
        for (int y = 0; y < kDocH; y += 3)
            for (int x = 0; x < kDocW; x += 3)
                seen.insert(kind == kLayerType32Bit ? layer.grid32.getPixel(x, y) : layer.grid8.getPixel(x, y));
        if (kind == kLayerType32Bit) {
            EXPECT_LE(*seen.rbegin(), 0xFFE0C0A0u);
            EXPECT_GE(*seen.begin(), 0xFF204060u);
        } else {
            // The complements of the colours' grey: 255 - 64 for the first,
            // 255 - 192 for the second.
            EXPECT_EQ(*seen.begin(), 63u);
            EXPECT_EQ(*seen.rbegin(), 191u);
        }
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
