// The colour filter commands on real documents: one undo record per apply
// under the filter's name that undo takes back bit for bit, the selection
// and protect alpha keeping what they keep, the preview showing what the
// apply gives, and a copy that cannot be had changing nothing at all.
#include "commands/color_filter_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "filter/filter_test_util.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace vemo {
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

struct TCommand {
    const char* name; // the undo name
    std::function<bool(TFilterCore&)> apply;
    std::function<void(TFilterCore&)> preview;
    std::vector<int> kinds; // the layer kinds it changes
    bool keepsAlpha;
};

const TLevelParams kLevels{0.1, 0.5, 0.9, 0.0, 1.0, 1.0};

const std::vector<TCommand>& commands()
{
    static const std::vector<TCommand> list = {
        {"Filter (Mono/Y)", [](TFilterCore& c) { return applyMonoFilter(c, 0, nullptr); },
         [](TFilterCore& c) { previewMonoFilter(c, 0); }, {kLayerType32Bit, kLayerType64Bit}, true},
        {"Filter (Mono/RGB)", [](TFilterCore& c) { return applyMonoFilter(c, 1, nullptr); },
         [](TFilterCore& c) { previewMonoFilter(c, 1); }, {kLayerType32Bit, kLayerType64Bit}, true},
        {"Filter (LineExt)", [](TFilterCore& c) { return applyLineExtractFilter(c, kLevels, nullptr); },
         [](TFilterCore& c) { previewLineExtractFilter(c, kLevels); }, {kLayerType32Bit}, false},
        {"Filter (HLS2)", [](TFilterCore& c) { return applyHls2Filter(c, 200, 150, 80, nullptr); },
         [](TFilterCore& c) { previewHls2Filter(c, 200, 150, 80); }, {kLayerType32Bit, kLayerType64Bit}, true},
        {"Filter (HSV)", [](TFilterCore& c) { return applyHsvFilter(c, 90, 0.5, 1.2, nullptr); },
         [](TFilterCore& c) { previewHsvFilter(c, 90, 0.5, 1.2); }, {kLayerType32Bit, kLayerType64Bit}, true},
        {"Filter (HLS)", [](TFilterCore& c) { return applyHlsFilter(c, 30, 1.3, 0.5, nullptr); },
         [](TFilterCore& c) { previewHlsFilter(c, 30, 1.3, 0.5); }, {kLayerType32Bit, kLayerType64Bit}, true},
        {"Filter (Balance)", [](TFilterCore& c) { return applyBalanceFilter(c, {255, 0, 0, 0, 200, 0}, nullptr); },
         [](TFilterCore& c) { previewBalanceFilter(c, {255, 0, 0, 0, 200, 0}); }, {kLayerType32Bit}, true},
        {"Filter (ChannelOp)", [](TFilterCore& c) { return applyChannelOpFilter(c, 9, 3, 10, 1, nullptr); },
         [](TFilterCore& c) { previewChannelOpFilter(c, 9, 3, 10, 1); }, {kLayerType32Bit, kLayerType64Bit}, false},
        {"Filter (ChromaticAb)", [](TFilterCore& c) { return applyChromaticAberrationFilter(c, 4, 1, nullptr); },
         [](TFilterCore& c) { previewChromaticAberrationFilter(c, 4, 1); }, {kLayerType32Bit, kLayerType64Bit}, true},
        {"Filter (Mosaic)", [](TFilterCore& c) { return applyMosaicFilter(c, 8, nullptr); },
         [](TFilterCore& c) { previewMosaicFilter(c, 8); }, {kLayerType8Bit, kLayerType32Bit, kLayerType64Bit}, false},
        {"Filter (Noise)", [](TFilterCore& c) { return applyNoiseFilter(c, 0.6, 0, nullptr); },
         [](TFilterCore& c) { previewNoiseFilter(c, 0.6, 0); }, {kLayerType1Bit, kLayerType8Bit, kLayerType32Bit}, true},
    };
    return list;
}

bool changes(const TCommand& c, int kind)
{
    return std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
}

// Random content over the whole of layer 0, half of it transparent.
void paintLayer(CMangaLayer& layer, uint32_t seed)
{
    test::withKindGrid(layer, [&](auto& grid) {
        using Grid = std::decay_t<decltype(grid)>;
        if constexpr (std::is_same_v<Grid, CImageTile1>) {
            std::mt19937 rng(seed);
            for (int y = 0; y < grid.height; ++y)
                for (int x = 0; x < grid.width; ++x)
                    grid.setPixel(x, y, uint8_t(rng() & 1));
        } else {
            filter_test::fillRandom(grid, TRect(0, 0, grid.width, grid.height), seed);
        }
    });
    layer.compactTiles();
}

std::unique_ptr<CMangaDoc> snapshotOf(const CMangaDoc& doc, TPartsBundle& parts)
{
    auto copy = std::make_unique<CMangaDoc>(&parts);
    test::copyDocument(doc, *copy);
    return copy;
}

class ColourCommandsUndo : public ::testing::TestWithParam<int> { };

TEST_P(ColourCommandsUndo, OneRecordAndUndoRestoresBitForBit)
{
    const int kind = GetParam();
    for (const TCommand& c : commands()) {
        TTestDocument t(kind, 7);
        t.doc->currentSelection()->clear();
        paintLayer(*t.doc->layerAt(0), 3);
        TPartsBundle parts;
        const auto before = snapshotOf(*t.doc, parts);
        TRig rig(*t.doc);
        ASSERT_TRUE(c.apply(rig.core)) << c.name;
        ASSERT_EQ(rig.history.count(), 1) << c.name;
        EXPECT_EQ(rig.history.lastEntry()->name, c.name);
        const std::string changed = test::compareLayers(*before->layerAt(0), *t.doc->layerAt(0));
        EXPECT_EQ(changed.empty(), !changes(c, kind)) << c.name << " on kind " << kind;
        int type = -1;
        undo(t.doc.get(), nullptr, &rig.history, &type);
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ColourCommandsUndo,
                         ::testing::Values(int(kLayerType1Bit), int(kLayerType8Bit), int(kLayerType32Bit),
                                           int(kLayerType64Bit)));

// Outside the selection nothing changes (the mosaic replaces the cells the
// selection reaches as a whole, so for it the cells it does not reach);
// with protect alpha no alpha changes.
TEST(ColourCommands, SelectionAndProtectAlpha)
{
    for (const int kind : {int(kLayerType32Bit), int(kLayerType64Bit)})
        for (const bool protect : {false, true})
            for (const TCommand& c : commands()) {
                if (!changes(c, kind))
                    continue;
                TTestDocument t(kind, 5);
                CMangaSelect& sel = *t.doc->currentSelection();
                sel.clear();
                std::mt19937 rng(2);
                for (int y = 40; y < 150; ++y)
                    for (int x = 100; x < 260; ++x)
                        sel.mask.setPixel(x, y, x < 180 ? 255 : uint8_t(rng()));
                CMangaLayer& layer = *t.doc->layerAt(0);
                paintLayer(layer, 11);
                layer.setProtectAlpha(protect);
                TPartsBundle parts;
                const auto before = snapshotOf(*t.doc, parts);
                const CMangaLayer& old = *before->layerAt(0);
                TRig rig(*t.doc);
                ASSERT_TRUE(c.apply(rig.core)) << c.name;
                const bool mosaic = std::string(c.name) == "Filter (Mosaic)";
                for (int y = 0; y < kDocH; ++y)
                    for (int x = 0; x < kDocW; ++x) {
                        const bool outside = mosaic ? (x < 96 || x >= 264 || y < 40 || y >= 152)
                                                    : sel.mask.getPixel(x, y) == 0;
                        const uint64_t o = kind == kLayerType32Bit ? old.grid32.getPixel(x, y) : old.grid64.getPixel(x, y);
                        const uint64_t n = kind == kLayerType32Bit ? layer.grid32.getPixel(x, y) : layer.grid64.getPixel(x, y);
                        const int shift = kind == kLayerType32Bit ? 24 : 48;
                        if (outside) {
                            ASSERT_EQ(n, o) << c.name << " outside at " << x << "," << y;
                        }
                        if (protect || c.keepsAlpha) {
                            ASSERT_EQ(n >> shift, o >> shift) << c.name << " alpha at " << x << "," << y
                                                              << (protect ? " (protected)" : "");
                        }
                    }
            }
}

// At zoom 1 the preview's copy shows exactly what the apply writes.
TEST(ColourCommands, PreviewShowsTheResult)
{
    for (const TCommand& c : commands()) {
        TTestDocument t(kLayerType32Bit, 4);
        t.doc->currentSelection()->clear();
        paintLayer(*t.doc->layerAt(0), 8);
        TRig rig(*t.doc);
        c.preview(rig.core);
        const CFilterPreview& preview = *rig.core.preview;
        ASSERT_GT(preview.count(), 0) << c.name;
        const CImageTile32* copy = preview.entryAt(0)->image32;
        ASSERT_NE(copy, nullptr) << c.name;
        const CImageTile32 shown(*copy);
        ASSERT_TRUE(c.apply(rig.core)) << c.name;
        const CImageTile32& applied = t.doc->layerAt(0)->grid32;
        for (int y = 0; y < kDocH; y += 3)
            for (int x = 0; x < kDocW; x += 3) {
                uint32_t a = shown.getPixel(x, y), b = applied.getPixel(x, y);
                // Compaction clears the colour of transparent pixels.
                a = (a >> 24) ? a : 0;
                b = (b >> 24) ? b : 0;
                ASSERT_EQ(a, b) << c.name << " at " << x << "," << y;
            }
    }
}

// The filters that read an unchanged copy stop before the record when the
// copy cannot be had: the layer and the history stay as they were.
TEST(ColourCommands, NoMemoryForTheCopyChangesNothing)
{
    for (const char* which : {"Filter (ChromaticAb)", "Filter (Mosaic)"}) {
        TTestDocument t(kLayerType32Bit, 6);
        t.doc->currentSelection()->clear();
        paintLayer(*t.doc->layerAt(0), 9);
        TPartsBundle parts;
        const auto before = snapshotOf(*t.doc, parts);
        TRig rig(*t.doc);
        const TCommand* c = nullptr;
        for (const TCommand& k : commands())
            if (std::string(k.name) == which)
                c = &k;
        ASSERT_NE(c, nullptr);
        // Memory for the record and not a byte more: the filter's copy of
        // the layer, wherever it comes, is what cannot be had.
        static int calls = 0;
        calls = 0;
        {
            TTestDocument probe(kLayerType32Bit, 6);
            probe.doc->currentSelection()->clear();
            paintLayer(*probe.doc->layerAt(0), 9);
            TRig probeRig(*probe.doc);
            CImageAllocFailScope count([](size_t) { return ++calls < 0; });
            ASSERT_TRUE(probeRig.history.pushLayers(*probe.doc, {0}, false, which));
        }
        const int oneCopy = calls;
        bool applied = true;
        {
            CImageAllocFailScope fail(oneCopy);
            applied = c->apply(rig.core);
        }
        EXPECT_FALSE(applied) << which;
        EXPECT_EQ(rig.history.count(), 0) << which;
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << which;
    }
}

// An allocation that fails anywhere in an apply (the copies the frame
// keeps, the record, a kernel's tiles or the protect-alpha copy) leaves
// the layer and the history as they were and says it ran out of memory;
// once enough memory is there, the result is the one an unhindered apply
// gives.
TEST(ColourCommands, RunningOutOfMemoryAnywhereChangesNothing)
{
    const auto document = [] {
        auto t = std::make_unique<TTestDocument>(kLayerType32Bit, 6);
        t->doc->currentSelection()->clear();
        paintLayer(*t->doc->layerAt(0), 9);
        t->doc->layerAt(0)->setProtectAlpha(true);
        return t;
    };
    for (const TCommand& c : commands()) {
        const auto reference = document();
        TRig referenceRig(*reference->doc);
        ASSERT_TRUE(c.apply(referenceRig.core)) << c.name;
        // The allocations an unhindered apply makes; the failure is placed
        // at some forty points spread over all of them, from the first on.
        static int calls = 0;
        calls = 0;
        {
            const auto counted = document();
            TRig countedRig(*counted->doc);
            CImageAllocFailScope count([](size_t) { return ++calls < 0; });
            ASSERT_TRUE(c.apply(countedRig.core)) << c.name;
        }
        const int all = calls;
        ASSERT_GT(all, 0) << c.name;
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
                applied = c.apply(rig.core);
            }
            const std::string where = std::string(c.name) + " with " + std::to_string(allowed) + " of "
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
        EXPECT_GT(failed, 0) << c.name;
    }
}

} // namespace
} // namespace vemo
