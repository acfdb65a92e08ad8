// The traditional pattern command on real documents: one "Fill (Texture)"
// record that undoes bit for bit, the kinds it fills, the pattern laid out
// from the layer's origin, the selection and protected alpha respected, and
// a preview that shows the apply's pixels without touching the layer.
#include "commands/wagara_filter.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/filter_preview.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

using test::kDocH;
using test::kDocW;
using test::TTestDocument;

// Both colours are opaque, with alpha in the top byte, so a filled pixel can be compared for exact
// equality. They differ in red, green and blue alike.
constexpr uint32_t kInk = 0xFF0000FFu;
constexpr uint32_t kPaper = 0xFFFFFF00u;

// Ties a document to the history, view and controller the command works with. The core holds
// pointers to the document and to the members beside it, so the document must outlive the rig, and
// a copied rig would still point into the first one.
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

// Index 12 is the pattern that inkAt() models, so the two have to change together.
TWagaraSettings checker(int cell)
{
    TWagaraSettings s;
    s.index = 12;
    s.size = cell;
    s.colour = kInk;
    s.background = kPaper;
    return s;
}

// A checker board of cell c laid from the layer's origin with the
// texture's centre there: ink where x / c and y / c have the same parity.
bool inkAt(int x, int y, int c) { return ((x / c) + (y / c)) % 2 == 0; }

TEST(WagaraFilterCommand, OneRecordByKindThatUndoesBitForBit)
{
    // The 64-bit kind is here as the refused case: the command returns false, and the branch below
    // wants no record and no changed pixel.
    const struct {
        int kind;
        bool takes;
    } kinds[] = {{kLayerType1Bit, true}, {kLayerType8Bit, true}, {kLayerType32Bit, true}, {kLayerType64Bit, false}};
    for (const auto& k : kinds) {
        TTestDocument t(k.kind, 21);
        t.doc->currentSelection()->clear();
        t.doc->setCurrentLayer(0);
        TPartsBundle parts;
        auto before = std::make_unique<CMangaDoc>(&parts);
        test::copyDocument(*t.doc, *before);
        TRig rig(*t.doc);
        EXPECT_EQ(applyWagaraPattern(rig.core, checker(8), 0.0), k.takes) << k.kind;
        if (!k.takes) {
            EXPECT_EQ(rig.history.count(), 0);
            EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
            continue;
        }
        ASSERT_EQ(rig.history.count(), 1) << k.kind;
        EXPECT_EQ(rig.history.lastEntry()->name, "Fill (Texture)");
        // Without this check, a command that recorded an entry but painted nothing would still
        // pass the comparison after the undo.
        EXPECT_NE(test::compareLayers(*before->layerAt(0), *t.doc->layerAt(0)), "") << k.kind;
        int type = -1;
        undo(t.doc.get(), nullptr, &rig.history, &type);
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << k.kind;
    }
}

TEST(WagaraFilterCommand, PatternLaidFromTheOriginInsideTheSelection)
{
    for (const bool withSelection : {false, true}) {
        TTestDocument t(kLayerType32Bit, 22);
        t.doc->setCurrentLayer(0);
        CMangaLayer& layer = *t.doc->layerAt(0);
        // With the layer at offset 0, layer and canvas coordinates are the same, so one x, y
        // serves inkAt(), the selection mask and the grid.
        layer.setOffset(0, 0);
        CMangaSelect* selection = t.doc->currentSelection();
        selection->clear();
        // Covers x 40 to 89 and y 24 to 53. The right and bottom edges cut through cells of 8, so
        // the selection has to clip single pixels, not whole cells.
        const TRect chosen(40, 24, 50, 30);
        if (withSelection)
            for (int y = chosen.y; y < chosen.y + chosen.height; ++y)
                for (int x = chosen.x; x < chosen.x + chosen.width; ++x)
                    selection->mask.setPixel(x, y, 255);
        // Taken by value before the fill, as the pixels outside the selection are checked against
        // it afterwards.
        const CImageTile32 before = layer.grid32;
        TRig rig(*t.doc);
        ASSERT_TRUE(applyWagaraPattern(rig.core, checker(8), 0.0));
        int wrong = 0;
        // A step of 3 shares no factor with the 16 pixel repeat, so the samples land at varying
        // places within the cells.
        for (int y = 0; y < kDocH; y += 3)
            for (int x = 0; x < kDocW; x += 3) {
                const bool inside = !withSelection || chosen.contains(x, y);
                // At (40, 24) the cell numbers are 5 and 3, an even sum, so ink; at (48, 24) they
                // are 6 and 3, so paper.
                const uint32_t expected = inside ? (inkAt(x, y, 8) ? kInk : kPaper) : before.getPixel(x, y);
                wrong += layer.grid32.getPixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << (withSelection ? "with" : "without") << " a selection";
    }
}

TEST(WagaraFilterCommand, ProtectedAlphaAndTransparentBackground)
{
    TTestDocument t(kLayerType32Bit, 23);
    t.doc->currentSelection()->clear();
    t.doc->setCurrentLayer(0);
    CMangaLayer& layer = *t.doc->layerAt(0);
    layer.setOffset(0, 0);
    // Half-transparent grey: a fill that ignored the protection would leave alpha FF on the ink
    // cells instead of 80.
    layer.grid32.fill(0x80808080u);
    layer.setProtectAlpha(true);
    TRig rig(*t.doc);
    TWagaraSettings s = checker(8);
    s.transparent = true;
    ASSERT_TRUE(applyWagaraPattern(rig.core, s, 0.0));
    // Ink cells take the colour under the layer's own alpha; the clear
    // cells of the pattern leave the pixels as they were.
    EXPECT_EQ(layer.grid32.getPixel(1, 1), 0x800000FFu);
    // Pixel (9, 1) lies in cell 1, 0, an odd sum, which is a clear cell here.
    EXPECT_EQ(layer.grid32.getPixel(9, 1), 0x80808080u);

    CImageTile32 repeat;
    ASSERT_TRUE(renderWagaraPattern(repeat, 12, 8, kInk, kPaper, 40, true));
    // One repeat is two cells of 8. Pixel 8 starts the second cell, which is 0 and not kPaper
    // because the last argument asks for a clear background.
    EXPECT_EQ(repeat.width, 16);
    EXPECT_EQ(repeat.getPixel(0, 0), kInk);
    EXPECT_EQ(repeat.getPixel(8, 0), 0u);
    // A refused index returns false and leaves the earlier repeat's size in place.
    EXPECT_FALSE(renderWagaraPattern(repeat, 19, 8, kInk, kPaper, 40, false));
    EXPECT_EQ(repeat.width, 16);
}

TEST(WagaraFilterCommand, PreviewShowsTheApplyAndLeavesTheLayer)
{
    for (const double angle : {0.0, 0.6}) {
        TTestDocument t(kLayerType32Bit, 24);
        t.doc->currentSelection()->clear();
        t.doc->setCurrentLayer(0);
        TPartsBundle parts;
        auto before = std::make_unique<CMangaDoc>(&parts);
        test::copyDocument(*t.doc, *before);
        TRig rig(*t.doc);
        TWagaraSettings s;
        s.index = 13;
        s.size = 24;
        // The preview has to come before the apply: it is checked against the untouched document
        // first, and its picture is kept for the comparison below.
        previewWagaraPattern(rig.core, s, angle);
        EXPECT_EQ(rig.history.count(), 0);
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
        ASSERT_GT(rig.core.preview->count(), 0);
        const CImageTile32* copy = rig.core.preview->entryAt(0)->image32;
        ASSERT_NE(copy, nullptr);
        // A copy by value, so the comparison does not depend on what the apply does with the
        // preview's own image.
        const CImageTile32 shown = *copy;
        ASSERT_TRUE(applyWagaraPattern(rig.core, s, angle));
        const CMangaLayer& layer = *t.doc->layerAt(0);
        TFilterScope scope;
        rig.core.preview->setupScope(layer, scope);
        int x0, y0, x1, y1;
        // The shown image and the layer are read at the same coordinates inside this rectangle. It
        // is asserted because an empty one would compare nothing and pass.
        ASSERT_TRUE(scope.clampedWorkRect(layer.width(), layer.height(), x0, y0, x1, y1));
        int wrong = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2)
                wrong += shown.getPixel(x, y) != layer.grid32.getPixel(x, y);
        EXPECT_EQ(wrong, 0) << "angle " << angle;
    }
}

} // namespace
} // namespace vemo
