// Every command row of the Layer and Select menus run through its row on a
// small document holding every layer kind: the row is enabled there, its
// command changes the document as it says with exactly one record, and undo
// then redo give back the exact documents, current layer included.
#include "_manga/canvas_settings.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "history/doc_compare.h"
#include "history/undo_history.h"
#include "image/image32.h"
#include "support/unity_id.h"
#include "ui/app/app_state.h"
#include "commands/canvas_commands.h"
#include "commands/filter_entries.h"
#include "ui/commands/edit_commands.h"
#include "ui/commands/filter_menu_commands.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/program_context.h"
#include "ui/commands/select_menu_commands.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_tone_curve.h"
#include "ui/dialogs/filters/filter_dialog_host.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <cstring>
#include <functional>
#include <set>
#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;
using namespace vemo::test;

// Opaque ARGB ink with red 0x20, green 0x40 and blue 0x60. The three channels differ on purpose
// for the grey filters: the luma weighting gives 0.299 * 32 + 0.587 * 64 + 0.114 * 96 = 58, which
// is 0x3A, while the plain mean gives 192 / 3 = 64, which is 0x40. Changing this value means
// changing the expected results of the FilterMonoY and FilterMonoRGB cases.
constexpr uint32_t kInk = 0xFF204060u;

// A deep copy of a document to compare with later.
struct DocCopy {
    // The copy is made in the body, after both members are constructed. The object is built in
    // place and handed on by reference, so a snapshot lasts as long as its variable.
    explicit DocCopy(const CMangaDoc& source) { copyDocument(source, doc); }
    // Declared before doc because doc is given its address: members are constructed in declaration
    // order and destroyed in reverse, so the bundle exists before the document and outlives it.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// Returns an empty string when the two documents match, otherwise a text describing the
// difference, so a failed comparison with "" prints what differs.
std::string differs(const CMangaDoc& a, const CMangaDoc& b)
{
    // The current layer has to be asked for in the options. With it, an undo that restores the
    // pixels but leaves another layer current counts as a difference.
    TDocCompareOptions options;
    options.currentLayer = true;
    return compareDocuments(a, b, options);
}

// From the top: a folder holding a 32-bit layer, adjustment, pen, text,
// vector, 1, 8, 16 and 64 bits, and the 32-bit layer the document starts
// with at the bottom. Every raster layer has ink over (8, 8) .. (23, 23).
struct Canvas {
    // Builds the layers through the document's own add methods. Index 0 is the bottom layer and
    // indices grow upwards: 32 bits at 0, then 64, 16, 8 and 1 bits at 1 to 4, vector 5, text 6,
    // pen 7, adjustment 8, the nested 32-bit layer 9 and the folder 10. That makes the 11 layers
    // the table of cases counts from.
    Canvas()
    {
        EXPECT_TRUE(core.initDocument32(64, 64, 0));
        CMangaDoc& d = *core.document();
        int pos = 0;
        d.setCurrentLayer(0);
        EXPECT_NE(d.addLayer64(pos, true, false), nullptr);
        EXPECT_NE(d.addLayer16(pos, true, 0), nullptr);
        EXPECT_NE(d.addLayer8(pos, true, 0), nullptr);
        EXPECT_NE(d.addLayer1(pos, true), nullptr);
        EXPECT_NE(d.addFolder(pos, true), nullptr);
        // The folder is made current before the next add, which is how the new 32-bit layer ends
        // up inside it.
        d.setCurrentLayer(pos);
        int inside = pos;
        EXPECT_NE(d.addLayer32(inside, true, false), nullptr);
        // Back to index 4, the 1-bit layer, so that the next four layers go between it and the
        // folder instead of into the folder.
        d.setCurrentLayer(4);
        pos = 4;
        EXPECT_NE(d.addVectorLayer(pos, true), nullptr);
        EXPECT_NE(d.addTextLayer(pos, true), nullptr);
        EXPECT_NE(d.addPenLayer(pos, true), nullptr);
        EXPECT_NE(d.addAdjustLayer(pos, true), nullptr);
        for (int i = 0; i < d.layerCount(); ++i)
            ink(*d.layerAt(i));
        // Building the document must not count as history: several tests expect exactly 0 or 1
        // records afterwards. The clear therefore comes after the last change made here.
        core.history()->clear();
        // Leaves the bottom 32-bit layer current, so a test that picks no layer of its own still
        // starts from a known one.
        current(kLayerType32Bit, false);
    }
    // Fills a 16 by 16 square with a value suited to the layer's depth. The square is off centre,
    // with 8 free pixels at the left and top and 40 at the right and bottom, so flips, turns and
    // alignments have a visible effect.
    static void ink(CMangaLayer& l)
    {
        for (int y = 8; y < 24; ++y)
            for (int x = 8; x < 24; ++x)
                switch (l.type()) {
                case kLayerType64Bit: l.grid64.setPixel(x, y, 0xFFFF204020406060ull); break;
                case kLayerType32Bit: l.grid32.setPixel(x, y, kInk); break;
                case kLayerType16Bit: l.grid16.setPixel(x, y, 40000); break;
                // The expected results of the 8-bit cases follow from this 200: inverted it is 255
                // - 200 = 55, and converted to 32 bits it becomes the alpha 0xC8.
                case kLayerType8Bit: l.grid8.setPixel(x, y, 200); break;
                case kLayerType1Bit: l.grid1.setPixel(x, y, 1); break;
                // Leaves the whole function at the first pixel, not just the switch, so folders,
                // text, pen, vector and adjustment layers get no ink and skip the level update
                // below.
                default: return;
                }
        // The loops write straight into the grids, so the layer is told about the change once,
        // over its full area, after the last pixel.
        l.updateLevelsRect(TRect(0, 0, l.width(), l.height()));
    }
    CMangaDoc& doc() { return *core.document(); }
    // The last layer of the kind (the bottom one for 32 bits, the one in
    // the folder with inFolder) becomes current.
    int current(int type, bool inFolder)
    {
        // Keeps the first match counting up from index 0, since later matches are refused once
        // found is set. The inFolder flag matters for 32-bit layers alone, the one kind that
        // occurs both at top level and in the folder.
        int found = -1;
        for (int i = 0; i < doc().layerCount(); ++i) {
            const CMangaLayer& l = *doc().layerAt(i);
            const bool nested = !l.isTopLevel();
            if (l.type() == type && (type != kLayerType32Bit || nested == inFolder) && found < 0)
                found = i;
        }
        EXPECT_GE(found, 0) << "kind " << type;
        doc().setCurrentLayer(found);
        return found;
    }
    // Writes the mask directly instead of running a select command, so it leaves no record. The
    // trim rows depend on this: they expect a count of exactly 1 after a setup that selects.
    // Pixels selected earlier stay selected, because nothing is cleared first.
    void select(const TRect& r)
    {
        CMangaSelect& s = *doc().currentSelection();
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                s.mask.setPixel(x, y, 255);
        s.mode = 3;
    }
    // Built from the process-wide AppState, so settings and paint state are shared between
    // canvases and tests although each canvas has its own document. The initialiser runs before
    // the constructor body, which already uses the core.
    CCanvasCore core{AppState::instance()};
};

// One line of the table. The same id may appear several times with different setups, for example
// to run a command on a single layer and on a folder.
struct RowCase {
    const char* id;
    // Runs before the first snapshot is taken, so whatever it changes belongs to the state that
    // undo must return to. It must leave no record where a test expects an empty history.
    std::function<void(Canvas&)> setup;
    std::function<bool(Canvas&)> done; // what the command made of the document
};

const TActionRow* findRow(const char* id) { return findActionRow(id); }

uint8_t selected(Canvas& c, int x, int y) { return c.doc().currentSelection()->mask.getPixel(x, y); }
// Looks the current layer up again at each call. After a command this may be a different layer
// from the one the setup chose, which is how the add cases examine the new layer.
CMangaLayer& cur(Canvas& c) { return *c.doc().currentLayer(); }

// Makes a setup step out of a layer kind. The inner lambda captures its arguments by value because
// it is stored in a table and called long after this call has returned.
const auto on = [](int type, bool inFolder = false) {
    return [type, inFolder](Canvas& c) { c.current(type, inFolder); };
};
// As above, plus a selection over (4, 4) .. (11, 11) that overlaps just a corner of the ink. This
// gives four telling points: (5, 5) is selected and empty, (10, 10) selected and inked, (20, 20)
// inked but not selected, and (40, 40) neither.
const auto onSelected = [](int type) {
    return [type](Canvas& c) {
        c.current(type, false);
        c.select(TRect(4, 4, 8, 8));
    };
};

// The command run once: it reports a change, done holds, it left exactly
// one record, and undo then redo give back the exact documents.
void expectOneExactRecord(Canvas& canvas, const std::function<uint32_t()>& run,
                          const std::function<bool(Canvas&)>& done)
{
    // Taken before the command runs. It is a deep copy, so the command cannot alter it through the
    // live document.
    const DocCopy before(canvas.doc());
    // Compared relative to the count at entry, so a caller need not start with an empty history.
    const int records = canvas.core.history()->count();
    EXPECT_NE(run(), 0u);
    EXPECT_TRUE(done(canvas));
    // A fatal check: with a wrong number of records, one undo could not be expected to reach the
    // earlier state, so the rest is skipped. It leaves this function but not the calling test,
    // which goes on with its next row.
    ASSERT_EQ(canvas.core.history()->count(), records + 1);
    // The state redo must reproduce has to be captured now, before undo takes it away.
    const DocCopy after(canvas.doc());
    // Guards against an empty proof: if the command changed nothing, the undo and redo comparisons
    // below would pass without showing anything.
    EXPECT_NE(differs(before.doc, after.doc), "") << "nothing changed";
    EXPECT_NE(canvas.core.undo(), 0u);
    // The live document is copied before it is compared, so both sides have gone through
    // copyDocument and are compared on equal terms.
    EXPECT_EQ(differs(DocCopy(canvas.doc()).doc, before.doc), "") << "after undo";
    EXPECT_NE(canvas.core.redo(), 0u);
    EXPECT_EQ(differs(DocCopy(canvas.doc()).doc, after.doc), "") << "after redo";
}

std::vector<RowCase> cases()
{
    // Makes a check on the number of layers, for commands whose effect shows in the count.
    const auto count = [](int n) { return [n](Canvas& c) { return c.doc().layerCount() == n; }; };
    // The number of layers a new Canvas holds, the folder and the layer inside it counted
    // separately. Adding a layer to Canvas means raising this number.
    const int all = 11;
    // The folder cases follow from the folder holding one layer: duplicating it adds 2, removing
    // it takes away 2, and merging it turns folder and content into one layer, so 1 less.
    // Combining into a folder adds 1 because the layer itself stays. Flips map a coordinate v to
    // 63 - v on the 64 pixel canvas, so ink at 10 is looked for at 53.
    return {
        {"action_LayerAdd32", on(kLayerType8Bit), [](Canvas& c) { return cur(c).is32bpp() && !cur(c).hasContent(); }},
        {"action_LayerAdd8", on(kLayerType8Bit), count(all + 1)},
        {"action_LayerAdd1", on(kLayerType8Bit), count(all + 1)},
        {"action_LayerAddFolder", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isFolder(); }},
        {"action_LayerAddMask", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isMasking(); }},
        {"action_LayerAddStencil", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isMasking(); }},
        {"action_LayerAddPen", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isPen(); }},
        {"action_LayerAddAdjust", on(kLayerType8Bit), [](Canvas& c) { return cur(c).type() == kLayerTypeAdjust; }},
        {"action_LayerAdd64", on(kLayerType8Bit), [](Canvas& c) { return cur(c).is64bpp() && !cur(c).hasContent(); }},
        {"action_LayerAddLM", on(kLayerType32Bit), [](Canvas& c) { return cur(c).hasMask(); }},
        {"action_LayerDuplicate", on(kLayerType1Bit), count(all + 1)},
        {"action_LayerDuplicate", on(kLayerTypeFolder), count(all + 2)},
        {"action_LayerMerge", on(kLayerType64Bit), count(all - 1)},
        {"action_LayerMergeFolder", on(kLayerTypeFolder), count(all - 1)},
        {"action_LayerCombineInFolder", on(kLayerType1Bit), count(all + 1)},
        {"action_LayerRemove", on(kLayerTypeVector), count(all - 1)},
        {"action_LayerRemove", on(kLayerTypeFolder), count(all - 2)},
        {"action_LayerVisible", on(kLayerType64Bit), [](Canvas& c) { return !cur(c).isVisible(); }},
        {"action_LayerProtectAlpha", on(kLayerType64Bit), [](Canvas& c) { return cur(c).isProtectAlpha(); }},
        {"action_LayerClipping", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isClipping(); }},
        {"action_LayerLock", on(kLayerTypeText), [](Canvas& c) { return cur(c).isLocked(); }},
        {"action_LayerDraft", on(kLayerTypePen), [](Canvas& c) { return cur(c).isDraft(); }},
        {"action_LayerConvertMask", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isMasking(); }},
        {"action_LayerConvertStencil", on(kLayerType8Bit), [](Canvas& c) { return cur(c).isMasking(); }},
        {"action_LayerConvert64", on(kLayerType1Bit), [](Canvas& c) {
             // Tests a point inside the ink and one outside: the converted layer must keep the
             // painted pixel and must not turn the empty area into colour.
             return cur(c).is64bpp() && cur(c).grid64.getPixel(10, 10) != 0 && cur(c).grid64.getPixel(40, 40) == 0;
         }},
        {"action_LayerConvert32", on(kLayerType8Bit), [](Canvas& c) {
             // The 8-bit value turns into the alpha of a black pixel: 200 is 0xC8, hence
             // 0xC8000000.
             return cur(c).is32bpp() && cur(c).grid32.getPixel(10, 10) == 0xC8000000u;
         }},
        {"action_LayerConvert8", on(kLayerType64Bit), [](Canvas& c) { return cur(c).is8bpp() && cur(c).grid8.getPixel(10, 10) != 0; }},
        {"action_LayerConvert1", on(kLayerType32Bit, true), [](Canvas& c) { return cur(c).is1bpp() && cur(c).grid1.getPixel(10, 10) == 1; }},
        {"action_LayerFill", onSelected(kLayerType32Bit),
         [](Canvas& c) { return cur(c).grid32.getPixel(5, 5) == c.core.controller()->paintState()->foreColor(); }},
        {"action_LayerFill", onSelected(kLayerType1Bit), [](Canvas& c) { return cur(c).grid1.getPixel(5, 5) == 1; }},
        {"action_LayerFill", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.getPixel(60, 60) != 0; }},
        {"action_LayerClear", onSelected(kLayerType64Bit), [](Canvas& c) {
             // Clearing respects the selection: (10, 10) lies inside it and is emptied, while (20,
             // 20) is ink outside it and must survive.
             return cur(c).grid64.getPixel(10, 10) == 0 && cur(c).grid64.getPixel(20, 20) != 0;
         }},
        {"action_LayerClear", on(kLayerType8Bit), [](Canvas& c) { return !cur(c).grid8.hasContent(); }},
        {"action_LayerClearThrough", onSelected(kLayerType8Bit), [](Canvas& c) {
             // Walks all layers by index, which takes in the one inside the folder, because the
             // command reaches beyond the current layer. The check looks at the 32-bit and 1-bit
             // layers at a point that was both inked and selected.
             const CMangaDoc& d = c.doc();
             for (int i = 0; i < d.layerCount(); ++i) {
                 const CMangaLayer& l = *d.layerAt(i);
                 if ((l.is32bpp() && l.grid32.getPixel(10, 10)) || (l.is1bpp() && l.grid1.getPixel(10, 10)))
                     return false;
             }
             return true;
         }},
        {"action_LayerVertically", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.getPixel(10, 63 - 10) != 0; }},
        {"action_LayerVertically", on(kLayerTypeFolder), [](Canvas& c) { return c.doc().layerCount() == 11; }},
        {"action_LayerHorizontally", on(kLayerType1Bit), [](Canvas& c) { return cur(c).grid1.getPixel(63 - 10, 10) == 1; }},
        {"action_FilterNegaPosi", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.getPixel(10, 10) == 55; }},
        {"action_FilterMonoY", on(kLayerType32Bit), [](Canvas& c) { return cur(c).grid32.getPixel(10, 10) == 0xFF3A3A3Au; }},
        {"action_FilterMonoRGB", on(kLayerType32Bit), [](Canvas& c) { return cur(c).grid32.getPixel(10, 10) == 0xFF404040u; }},
        {"action_FilterCloud", on(kLayerType32Bit), [](Canvas& c) {
             // Both points lie outside the ink and were transparent before, so full alpha at both
             // shows that the filter fills the layer and not just its painted part.
             return cur(c).grid32.getPixel(5, 5) >> 24 == 0xFFu && cur(c).grid32.getPixel(60, 60) >> 24 == 0xFFu;
         }},
        {"action_FilterSand", on(kLayerType8Bit), [](Canvas& c) {
             // The noise has no fixed expected pixels, so the check asks for variety instead: more
             // than 8 different values among 64 pixels. Row 30 lies below the ink, so the square
             // cannot contribute to the spread.
             std::set<int> values;
             for (int x = 0; x < 64; ++x)
                 values.insert(cur(c).grid8.getPixel(x, 30));
             return values.size() > 8;
         }},
        {"action_LayerAlign0", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 0; }},
        {"action_LayerAlign1", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 24; }},
        {"action_LayerAlign2", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 48; }},
        {"action_LayerAlign3", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 0; }},
        {"action_LayerAlign4", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 24; }},
        {"action_LayerAlign5", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 48; }},
        {"action_LayerAlign6", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 0; }},
        {"action_LayerAlign7", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 24; }},
        {"action_LayerAlign8", on(kLayerType8Bit), [](Canvas& c) { return cur(c).grid8.contentBounds().x + cur(c).offsetX() == 48; }},
        {"action_LayerAlign8", on(kLayerTypeFolder), [](Canvas& c) {
             // The folder's content sits one index below the folder itself. Aligning the folder
             // must move that layer: its ink is 16 wide and high, so the right and bottom position
             // is 64 - 16 = 48, and the centred one used by other cases is 48 / 2 = 24. Adding
             // bounds and offset gives the position on the canvas whether the command moves pixels
             // or the offset.
             const CMangaLayer& inside = *c.doc().layerAt(c.doc().currentLayerIndex() - 1);
             return !inside.isTopLevel() && inside.grid32.contentBounds().x + inside.offsetX() == 48
                    && inside.grid32.contentBounds().y + inside.offsetY() == 48;
         }},
        {"action_LayerAlign2",
         [](Canvas& c) {
             // The Canvas puts no ink on text layers, so a 16 by 10 block is painted here to give
             // the alignment something to measure. At the top right it must land on x = 64 - 16 =
             // 48 and y = 0, and the result is read from the text data, not from the pixels.
             c.current(kLayerTypeText, false);
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 16; ++x)
                     cur(c).grid32.setPixel(x, y, kInk);
             cur(c).updateLevelsRect(TRect(0, 0, 16, 10));
         },
         [](Canvas& c) { return cur(c).textData().x() == 48 && cur(c).textData().y() == 0; }},
        {"action_LayerRasterizeMaterial",
         [](Canvas& c) {
             // The picture goes to (40, 40), well away from the ink, so a value of 255 there after
             // the command can come from the material alone.
             c.current(kLayerType8Bit, false);
             CImage32 picture(6, 6);
             picture.fill(0xFF000000u);
             TMaterialPlacement place;
             place.setTransform(40, 40, 1, 1, 0);
             // The fatal assertion is allowed here because the lambda returns nothing. It ends the
             // setup, not the test.
             ASSERT_NE(cur(c).materials().addImage(picture, place, true), nullptr);
         },
         [](Canvas& c) { return !cur(c).materials().hasMaterials() && cur(c).grid8.getPixel(40, 40) == 255; }},
        {"action_SelectAll", on(kLayerType32Bit), [](Canvas& c) { return selected(c, 63, 63) == 255; }},
        {"action_SelectDeselect", onSelected(kLayerType32Bit), [](Canvas& c) { return selected(c, 5, 5) == 0; }},
        {"action_SelectInverse", onSelected(kLayerType32Bit),
         [](Canvas& c) { return selected(c, 5, 5) == 0 && selected(c, 40, 40) == 255; }},
        {"action_SelectFromOpacity", on(kLayerType32Bit),
         [](Canvas& c) { return selected(c, 10, 10) == 255 && selected(c, 40, 40) == 0; }},
        {"action_SelectFromOpacity", on(kLayerTypeFolder), [](Canvas& c) { return selected(c, 10, 10) != 0; }},
        {"action_SelectFromBrightness", on(kLayerType8Bit), [](Canvas& c) { return selected(c, 10, 10) != 0; }},
        {"action_SelectFore", on(kLayerType32Bit), [](Canvas& c) { return selected(c, 30, 30) == 0; }},
    };
}

TEST(MenuRowsHistory, EveryCommandRowIsReversibleExactly)
{
    // A reference to the settings shared by the whole process, not a copy, so the change below is
    // seen by the commands and has to be put back after the loop.
    CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const uint8_t recordVisibility = settings.undoLayerVisibility;
    // Switched on so that the case hiding a layer can be held to the same rule as the others, one
    // record that undo and redo reverse.
    settings.undoLayerVisibility = 1;
    std::set<std::string> covered;
    for (const RowCase& c : cases()) {
        SCOPED_TRACE(c.id);
        const TActionRow* row = findRow(c.id);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->canvasCommand, nullptr);
        // Collects the ids that have a case, for the completeness check at the end.
        covered.insert(c.id);
        // A new canvas for each case, so no case depends on what an earlier one did to the
        // document or its history.
        Canvas canvas;
        c.setup(canvas);
        // A hidden row is never enabled in the menu; its own rule says
        // whether its command applies.
        EXPECT_TRUE(row->visible == kVisibleNever ? row->enabledOn(*row, canvas.core)
                                                  : canvasRowState(*row, &canvas.core, &settings).enabled);
        // Runs the command through the row's own pointer, as a menu would, so a row wired to the
        // wrong command fails here too.
        expectOneExactRecord(canvas, [&] { return row->canvasCommand(*row, &canvas.core); }, c.done);
    }
    settings.undoLayerVisibility = recordVisibility;

    // No command row of either menu is left out of the table.
    const auto check = [&](const TActionRow* rows, std::size_t n) {
        // Rows without an id or without a direct canvas command are passed over. A new row that
        // has both makes this test fail until a case for it is added to the table.
        for (std::size_t i = 0; i < n; ++i)
            if (rows[i].id && rows[i].canvasCommand) {
                EXPECT_TRUE(covered.count(rows[i].id)) << rows[i].id;
            }
    };
    check(layerMenuRows(), layerMenuRowCount());
    check(selectMenuRows(), selectMenuRowCount());
    check(filterMenuRows(), filterMenuRowCount());
}

// The Edit menu's canvas rows, through the same commands the slots call.
TEST(MenuRowsHistory, CanvasRowsAreReversibleExactly)
{
    // These commands are called as functions instead of through rows, so they are not part of the
    // completeness check above. The two trim entries start with a selection, the turns without
    // one.
    const struct {
        const char* what;
        std::function<uint32_t(CCanvasCore*)> run;
        std::function<void(Canvas&)> setup;
    } rows[] = {
        {"rotate left", [](CCanvasCore* c) { return editRotate(c, kTurnLeft); }, on(kLayerType8Bit)},
        {"rotate right", [](CCanvasCore* c) { return editRotate(c, kTurnRight); }, on(kLayerTypeFolder)},
        {"mirror", [](CCanvasCore* c) { return editRotate(c, kTurnMirror); }, on(kLayerType1Bit)},
        {"trim, cropped", [](CCanvasCore* c) { return editTrim(c, true); }, onSelected(kLayerType32Bit)},
        {"trim, kept", [](CCanvasCore* c) { return editTrim(c, false); }, onSelected(kLayerType64Bit)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Canvas canvas;
        row.setup(canvas);
        const DocCopy before(canvas.doc());
        EXPECT_NE(row.run(&canvas.core), 0u);
        // An absolute count works here because the Canvas starts with an empty history and none of
        // these setups leaves a record.
        ASSERT_EQ(canvas.core.history()->count(), 1);
        const DocCopy after(canvas.doc());
        // There is no separate check of the result, just that something changed. The off-centre
        // ink makes sure that a turn or a mirror shows.
        EXPECT_NE(differs(before.doc, after.doc), "");
        EXPECT_NE(canvas.core.undo(), 0u);
        EXPECT_EQ(differs(DocCopy(canvas.doc()).doc, before.doc), "") << "after undo";
        EXPECT_NE(canvas.core.redo(), 0u);
        EXPECT_EQ(differs(DocCopy(canvas.doc()).doc, after.doc), "") << "after redo";
    }
}

TEST(MenuRowsHistory, SelectRowsFollowTheDocument)
{
    // A local object with default values, so switching the highlight below does not touch the
    // settings other tests share.
    CCanvasSettings settings;
    const struct {
        const char* id;
        std::function<void(Canvas&)> setup;
        // The expected state. The pairs show what decides it: Deselect and Expand need a
        // selection, Border also needs a layer kind it can draw on, so it stays disabled on a
        // vector layer, and the opacity row is disabled on the text layer.
        bool enabled;
    } rows[] = {
        {"action_SelectAll", on(kLayerType32Bit), true},
        {"action_SelectFore", on(kLayerType32Bit), true},
        {"action_SelectDeselect", on(kLayerType32Bit), false},
        {"action_SelectInverse", on(kLayerType32Bit), false},
        {"action_SelectExpand", on(kLayerType32Bit), false},
        {"action_SelectContract", on(kLayerType32Bit), false},
        {"action_SelectBorder", on(kLayerType32Bit), false},
        {"action_SelectDeselect", onSelected(kLayerType32Bit), true},
        {"action_SelectExpand", onSelected(kLayerType32Bit), true},
        {"action_SelectBorder", onSelected(kLayerType8Bit), true},
        {"action_SelectBorder", onSelected(kLayerTypeVector), false},
        {"action_SelectFromOpacity", on(kLayerTypeFolder), true},
        {"action_SelectFromBrightness", on(kLayerType64Bit), true},
        {"action_SelectFromOpacity", on(kLayerTypeText), false},
    };
    for (const auto& r : rows) {
        Canvas canvas;
        r.setup(canvas);
        EXPECT_EQ(canvasRowState(*findRow(r.id), &canvas.core, &settings).enabled, r.enabled) << r.id;
    }
    // Without a document only the highlight is enabled; its tick follows
    // the display mode.
    for (std::size_t i = 0; i < selectMenuRowCount(); ++i) {
        const TActionRow& row = selectMenuRows()[i];
        // Entries without an id have no action to check.
        if (!row.id)
            continue;
        // Compares the two pointers and not the characters. This holds as long as a copied row
        // keeps the id pointer of the original; an equal string stored elsewhere would not match.
        const bool highlight = row.id == findRow("action_SelectHighlight")->id; // the same row, copied
        EXPECT_EQ(canvasRowState(row, nullptr, &settings).enabled, highlight) << row.id;
        if (row.canvasCommand) {
            // A command must accept a null canvas and report that it changed nothing.
            EXPECT_EQ(row.canvasCommand(row, nullptr), 0u) << row.id;
        }
    }
    const TActionRow& highlight = *findRow("action_SelectHighlight");
    // Switches the mode in both directions and reads the row with the same settings object, so the
    // tick is shown to come from the stored mode: 3 gives a tick, 1 gives none.
    selectMenuHighlight(settings, true);
    EXPECT_EQ(settings.selectionDisplay, 3);
    EXPECT_TRUE(canvasRowState(highlight, nullptr, &settings).checked);
    selectMenuHighlight(settings, false);
    EXPECT_EQ(settings.selectionDisplay, 1);
    EXPECT_FALSE(canvasRowState(highlight, nullptr, &settings).checked);
}

// The material rows open dialogs; their commands with the dialogs' answers
// make one record each, undone and redone exactly, and the rows are enabled
// only where their command applies.
TEST(MenuRowsHistory, MaterialRowsAnswerTheirDialogsReversibly)
{
    // Gives the 8-bit layer one panel frame and then empties the history, so that adding the frame
    // is not counted as the record of the command under test.
    const auto frame = [](Canvas& c) {
        c.current(kLayerType8Bit, false);
        ASSERT_NE(layerAddPanelMaterial(&c.core, 0, 2, false), 0u);
        c.core.history()->clear();
    };
    const struct {
        const char* id;
        std::function<void(Canvas&)> setup;
        // What the dialog would call once answered, with its answers written out as arguments. No
        // dialog opens in this test.
        std::function<uint32_t(CCanvasCore*)> run;
        std::function<bool(Canvas&)> done;
    } rows[] = {
        {"action_LayerAddKoma", on(kLayerType8Bit),
         [](CCanvasCore* c) { return layerAddPanelMaterial(c, 0, 4, true); },
         [](Canvas& c) {
             // On the 64 pixel canvas the frame keeps 2 pixels free on each side, so it measures
             // 64 - 2 * 2 = 60. The composite is tested as well, because the drawn image must
             // follow the list of materials.
             return cur(c).materials().count() == 1
                    && cur(c).materials().items.at(0)->placement.rect() == TRect(2, 2, 60, 60)
                    && cur(c).materials().composite.getPixel(5, 30) != 0;
         }},
        {"action_LayerAddKoma", on(kLayerType64Bit),
         [](CCanvasCore* c) { return layerAddPanelMaterial(c, 2, 1, false); },
         [](Canvas& c) { return cur(c).materials().count() == 1; }},
        {"action_LayerMaterialProperty", frame,
         [](CCanvasCore* c) { return layerMaterialProperty(c, 6, 0xFF808080u); },
         [](Canvas& c) {
             // Both answers must reach the existing frame at index 0, its width and its colour.
             const TMaterialPlacement& p = cur(c).materials().items.at(0)->placement;
             return p.fw == 6 && p.color == 0xFF808080u;
         }},
        {"action_LayerMaterialDivide",
         [&frame](Canvas& c) {
             // The gutters come from the program's one paint state, where a
             // main window made by an earlier test in this process may have
             // left the ones its settings stored.
             vemo::CPaintState* paint = AppState::instance()->paintState();
             // A newly constructed paint state supplies the standard gutters, so their numbers are
             // not repeated here. They are set before the command runs, since dividing reads them.
             const vemo::CPaintState defaults;
             paint->divideX = defaults.divideX;
             paint->divideY = defaults.divideY;
             paint->divideUnitX = defaults.divideUnitX;
             paint->divideUnitY = defaults.divideUnitY;
             frame(c);
         },
         [](CCanvasCore* c) { return layerMaterialDivide(c, 2, 1); },
         [](Canvas& c) { return cur(c).materials().count() == 2; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        Canvas canvas;
        r.setup(canvas);
        const TActionRow* row = findActionRow(r.id);
        ASSERT_NE(row, nullptr);
        // The row is checked for being enabled after the setup and before the command, on the same
        // document the command will get.
        EXPECT_TRUE(canvasRowState(*row, &canvas.core).enabled);
        // Makes sure the setup left no record behind, so that the one found later belongs to the
        // command.
        ASSERT_EQ(canvas.core.history()->count(), 0);
        expectOneExactRecord(canvas, [&] { return r.run(&canvas.core); }, r.done);
    }

    // Each entry fails one condition and names it in what, which is printed when the row turns out
    // enabled.
    const struct {
        const char* what;
        const char* id;
        std::function<void(Canvas&)> setup;
    } disabled[] = {
        {"no material", "action_LayerMaterialProperty", on(kLayerType8Bit)},
        {"no material", "action_LayerMaterialDivide", on(kLayerType8Bit)},
        {"a vector layer", "action_LayerAddKoma", on(kLayerTypeVector)},
        {"a locked layer", "action_LayerAddKoma", [](Canvas& c) {
             c.current(kLayerType32Bit, false);
             // Set directly on the layer, whose kind would otherwise accept a frame, so the lock
             // alone decides.
             cur(c).setLocked(true);
         }},
        {"a polygon frame", "action_LayerMaterialDivide", [](Canvas& c) {
             c.current(kLayerType32Bit, false);
             // A material is present here, so the row is disabled because of the triangle's shape
             // and not because the layer is empty.
             TMaterialPlacement tri;
             tri.setPolygon({{0, 0}, {30, 0}, {0, 30}}, 2);
             ASSERT_NE(cur(c).materials().add(tri, false, true), nullptr);
         }},
        {"a picture material", "action_LayerMaterialProperty", [](Canvas& c) {
             c.current(kLayerType32Bit, false);
             // Again a material exists, but it is a picture and not a frame, and the property row
             // does not apply to it.
             CImage32 picture(4, 4);
             picture.fill(0xFF000000u);
             ASSERT_NE(cur(c).materials().addImage(picture, TMaterialPlacement(), true), nullptr);
         }},
    };
    for (const auto& d : disabled) {
        Canvas canvas;
        d.setup(canvas);
        EXPECT_FALSE(canvasRowState(*findActionRow(d.id), &canvas.core).enabled) << d.what << " " << d.id;
    }
    Canvas canvas;
    frame(canvas);
    // One part in each direction would reproduce the frame as it is, so the command reports no
    // change and must not add an empty step to the history.
    EXPECT_EQ(layerMaterialDivide(&canvas.core, 1, 1), 0u) << "1 by 1 divides nothing";
    EXPECT_EQ(canvas.core.history()->count(), 0);
}

// The Filter rows with a dialog, run as the menu runs them: the dialog
// answered once it shows, OK applying its filter as one record that undo
// and redo reverse exactly, Cancel leaving the document as it was.
TEST(MenuRowsHistory, FilterDialogRowsApplyOnOkAndNothingOnCancel)
{
    // Qt needs its application object before any widget is created, and the loop below opens real
    // dialogs.
    uitest::application();
    const auto answer = [](const std::function<void(QDialog&)>& set, bool ok) {
        // Must be called before the dialog is opened, because opening it blocks until it is
        // answered. The zero timer fires once the event loop runs, which is then the dialog's own.
        // The captures are by value, as this call has returned by that time. A timer answers once,
        // so each run needs a new one.
        QTimer::singleShot(0, [set, ok] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                    set(*dialog);
                    // The values are set before this in both cases, so Cancel is tested on a
                    // dialog whose controls have already been changed.
                    ok ? dialog->accept() : dialog->reject();
                }
        });
    };
    const struct {
        const char* id;
        std::function<void(Canvas&)> setup;
        // Gets the plain QDialog and casts it down without a runtime check, so the id in a row
        // must belong to the dialog class its function names.
        std::function<void(QDialog&)> set;
        // Asks that the inked pixel changed, not for an exact value; the tone curve case adds that
        // an empty pixel stays empty.
        std::function<bool(Canvas&)> done;
    } rows[] = {
        {"action_FilterLevel", on(kLayerType8Bit),
         [](QDialog& d) { static_cast<DialogFilterLevel&>(d).inputBar()->bar.setValue(0, 100); },
         [](Canvas& c) { return cur(c).grid8.getPixel(10, 10) != 200; }},
        {"action_FilterToneCurve", on(kLayerType32Bit),
         [](QDialog& d) {
             // Lifts the middle of the curve from 0.5 to 0.8 and keeps both ends, so mid values
             // change while the extremes stay in place.
             static_cast<DialogFilterToneCurve&>(d).curveBox()->editor.curve(0).setPoints({{0, 0}, {0.5, 0.8}, {1, 1}});
         },
         [](Canvas& c) { return cur(c).grid32.getPixel(10, 10) != kInk && cur(c).grid32.getPixel(40, 40) == 0; }},
        {"action_FilterBright", on(kLayerType32Bit),
         [](QDialog& d) { static_cast<DialogFilterBright&>(d).brightSlider()->setValue(50); },
         [](Canvas& c) { return cur(c).grid32.getPixel(10, 10) != kInk; }},
        {"action_FilterPoster", on(kLayerType8Bit),
         [](QDialog& d) { static_cast<DialogFilterPoster&>(d).stepsBox()->setValue(2); },
         [](Canvas& c) { return cur(c).grid8.getPixel(10, 10) != 200; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        Canvas canvas;
        r.setup(canvas);
        const TActionRow* row = findRow(r.id);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(canvasRowState(*row, &canvas.core).enabled);
        TFilterDialogHost host;
        // The host asks for its target through this callback. It refers to the canvas by
        // reference, which is valid because the canvas is declared first and so outlives the host.
        host.currentCore = [&canvas](TFilterCore& core) { return filterCoreOf(&canvas.core, core); };
        const TFilterEntry& entry = *filterEntryOfRow(*row);
        // Turns the yes or no of the dialog into the number expectOneExactRecord takes, where 0
        // stands for no change.
        const auto run = [&] { return runFilterDialog(entry, host, nullptr) ? 1u : 0u; };

        // Cancel comes first, on the same canvas as OK. That order works because Cancel must leave
        // document and history untouched, so the OK run starts from the original state.
        const DocCopy before(canvas.doc());
        answer(r.set, false);
        EXPECT_EQ(run(), 0u);
        EXPECT_EQ(canvas.core.history()->count(), 0);
        EXPECT_EQ(differs(DocCopy(canvas.doc()).doc, before.doc), "") << "after Cancel";

        answer(r.set, true);
        expectOneExactRecord(canvas, run, r.done);
    }
}

// Follows one selection through several sizes. It starts as 20 .. 29, growing by 2 makes it 18 ..
// 31, and shrinking by 3 leaves 21 .. 28, in both directions.
TEST(MenuRowsHistory, DialogAnswersGrowShrinkAndOutlineTheSelection)
{
    Canvas canvas;
    canvas.select(TRect(20, 20, 10, 10));
    EXPECT_NE(selectMenuExpand(&canvas.core, 2, false), 0u);
    // Tests the corner, which is filled only if the growth keeps the shape square.
    EXPECT_EQ(selected(canvas, 18, 18), 255);
    EXPECT_NE(selectMenuContract(&canvas.core, 3, false), 0u);
    EXPECT_EQ(selected(canvas, 20, 20), 0);
    EXPECT_EQ(selected(canvas, 21, 21), 255);
    EXPECT_EQ(selectMenuExpand(&canvas.core, 0, false), 0u) << "no size: nothing";
    // Counted after the steps above, so the final check covers the border command alone and also
    // shows that choosing a layer adds no record.
    const int records = canvas.core.history()->count();
    canvas.current(kLayerType32Bit, false);
    // The band takes the foreground colour, opaque, also while the
    // transparent colour is the one painting.
    CPaintState& paint = *canvas.core.controller()->paintState();
    // The paint state outlives this canvas, so both values are kept here and put back before the
    // test ends.
    const bool transparent = paint.foreTransparent;
    const uint32_t fore = paint.foreColorValue;
    paint.foreTransparent = true;
    // The half transparent alpha 0x80 is there to be replaced: the band must come out as
    // 0xFF3366CC, the same colour at full alpha.
    paint.foreColorValue = 0x803366CCu;
    EXPECT_NE(selectMenuBorder(&canvas.core, 1, 2, false), 0u);
    // The selection begins at x = 21, so x = 19 is the outer pixel of a band 2 wide outside it.
    // Row 25 lies below the ink, so the colour there comes from the band.
    EXPECT_EQ(cur(canvas).grid32.getPixel(19, 25), 0xFF3366CCu);
    paint.foreTransparent = transparent;
    paint.foreColorValue = fore;
    EXPECT_EQ(canvas.core.history()->count(), records + 1);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
