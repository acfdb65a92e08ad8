// The comic line effects as commands: the reference rectangle, the preview
// scale, one record that undoes bit for bit, and the applied lines covering
// the previewed ones for the same seed.
#include "commands/comic_line_filters.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/undo_history.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::kDocH;
using test::kDocW;

// One empty 32-bit layer over the test document's size, at zoom 1.
struct TEmptyDocument {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;
    CMangaUndo history;
    CCanvasView view;
    TFilterCore core;

    explicit TEmptyDocument(int kind)
        : doc(makeDoc(parts, kind)), history(doc.get()), view(doc.get())
    {
        view.resize(kDocW, kDocH);
        core.document = doc.get();
        core.history = &history;
        core.preview = view.filterPreview();
        doc->paintState()->setForeColor(0xFF000000u);
    }
    static std::unique_ptr<CMangaDoc> makeDoc(TPartsBundle& parts, int kind)
    {
        auto d = std::make_unique<CMangaDoc>(&parts);
        d->setSize(kDocW, kDocH);
        (void)d->addSizedSelection(kDocW, kDocH);
        (void)d->layers().insert(test::newLayer(*d, kind, 1), 0);
        d->setCurrentLayer(0);
        return d;
    }
    CMangaLayer& layer() { return *doc->layerAt(0); }
};

TEST(ComicLineCommands, ReferenceAndPreviewScale)
{
    TEmptyDocument t(kLayerType32Bit);
    EXPECT_EQ(comicLineReference(*t.doc), TRect(0, 0, kDocW, kDocH));
    // A selection whose tile holds nothing counts as the whole canvas.
    CImageTile8& mask = t.doc->currentSelection()->mask;
    mask.setPixel(5, 5, 0);
    (void)mask.getOrCreateTile(0, 0);
    EXPECT_EQ(comicLineReference(*t.doc), TRect(0, 0, kDocW, kDocH));
    for (int y = 20; y < 40; ++y)
        for (int x = 30; x < 70; ++x)
            mask.setPixel(x, y, 255);
    EXPECT_EQ(comicLineReference(*t.doc), TRect(30, 20, 40, 20));
    struct Case {
        double zoom, scale;
    };
    for (const Case c : {Case{1.0, 1.0}, Case{0.51, 1.0}, Case{0.5, 0.5}, Case{0.3, 0.5}, Case{0.25, 0.25},
                         Case{0.2, 0.25}, Case{1e-6, 1.0}})
        EXPECT_DOUBLE_EQ(comicLinePreviewScale(c.zoom), c.scale) << c.zoom;
}

TEST(ComicLineCommands, AppliedLinesCoverThePreviewAndUndo)
{
    for (const int kind : {kLayerType32Bit, kLayerType8Bit, kLayerType1Bit}) {
        for (const int effect : {kComicLinesConcentrated, kComicLinesParallel, kComicLinesUrchin}) {
            TEmptyDocument t(kind);
            TComicLineSettings s;
            s.kind = effect;
            s.seed = 17;
            s.direction = 0.3;
            TPartsBundle parts;
            auto before = std::make_unique<CMangaDoc>(&parts);
            test::copyDocument(*t.doc, *before);
            previewComicLines(t.core, s);
            ASSERT_GT(t.core.preview->count(), 0);
            const TFilterPreviewEntry& e = *t.core.preview->entryAt(0);
            const auto inkedPreview = [&](int x, int y) {
                return e.image32 ? e.image32->getPixel(x, y) != 0
                                 : (e.image8 ? e.image8->getPixel(x, y) != 0 : e.image1->getPixel(x, y) != 0);
            };
            ASSERT_TRUE(applyComicLines(t.core, s, nullptr)) << kind << " " << effect;
            ASSERT_EQ(t.history.count(), 1);
            EXPECT_EQ(t.history.lastEntry()->name, "");
            const CMangaLayer& l = t.layer();
            const auto inked = [&](int x, int y) {
                return kind == kLayerType32Bit ? l.grid32.getPixel(x, y) != 0
                                               : (kind == kLayerType8Bit ? l.grid8.getPixel(x, y) != 0
                                                                         : l.grid1.getPixel(x, y) != 0);
            };
            int previewInk = 0, missing = 0;
            for (int y = 0; y < kDocH; ++y)
                for (int x = 0; x < kDocW; ++x)
                    if (inkedPreview(x, y)) {
                        ++previewInk;
                        missing += !inked(x, y);
                    }
            EXPECT_GT(previewInk, 100) << kind << " " << effect;
            // The same lines: only slivers at the tips, whose antialiased
            // cover rounds to nothing, may be missing (a rim more on a 1-bit
            // layer, which keeps cover of a half or more).
            EXPECT_LE(missing, kind == kLayerType1Bit ? previewInk / 10 : previewInk / 100) << kind << " " << effect;
            int type = -1;
            undo(t.doc.get(), nullptr, &t.history, &type);
            EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
        }
    }
    TEmptyDocument other(kLayerType64Bit);
    EXPECT_FALSE(applyComicLines(other.core, TComicLineSettings(), nullptr));
    EXPECT_EQ(other.history.count(), 0);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
