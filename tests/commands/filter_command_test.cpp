// The filter commands on real documents: which layers are targets, the
// enable tests of the filter menu, one undo record per apply that restores
// the document bit for bit, the edit target and the selection deciding what
// changes, previews that never touch the layers, and the preview's opening
// and closing.
#include "commands/filter_command.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "commands/filter_entries.h"
#include "filter/filter_test_util.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/history_fixture.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vemo {
namespace {

using test::kDocH;
using test::kDocW;
using test::TTestDocument;

// The history, preview and controller a canvas window would hand a filter.
// The view has the document's size at zoom 1, so it shows all of it and its
// preview works at full size over the whole canvas.
struct TRig {
    // The order of the members matters: they are initialised as declared, and preview is a
    // reference into the view, so view has to come first.
    CMangaUndo history;
    CCanvasView view;
    CFilterPreview& preview;
    TFilterCommandState controller;
    // The core holds plain pointers to the members above and to the caller's document, so the rig
    // must stay where it was built and the document must outlive it. Its view is left unset; a
    // test that watches repaints puts its own in.
    TFilterCore core;

    explicit TRig(CMangaDoc& doc)
        : history(&doc)
        , view(&doc)
        , preview(*view.filterPreview())
    {
        view.resize(doc.width(), doc.height());
        core.document = &doc;
        core.history = &history;
        core.preview = &preview;
        core.controller = &controller;
    }
};

// A document of painted layers of the given kinds, bottom first (ids 1..n),
// and one selection that selects nothing.
struct TMixedDocument {
    // Declared before the document, which is given its address, so that it is destroyed after it.
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;

    explicit TMixedDocument(const std::vector<int>& kinds)
    {
        doc = std::make_unique<CMangaDoc>(&parts);
        doc->setSize(kDocW, kDocH);
        (void)doc->addSizedSelection(kDocW, kDocH);
        std::mt19937 rng(3);
        for (size_t i = 0; i < kinds.size(); ++i) {
            // Ids start at 1 and indices at 0, so the layer at index 2 has id 3. Inserting at the
            // current count puts each new layer on top of the ones before.
            CMangaLayer* layer = test::newLayer(*doc, kinds[i], int(i) + 1);
            test::withKindGrid(
                *layer, [&](auto& grid) { test::paintRect(grid, TRect(0, 0, kDocW, kDocH), rng); });
            (void)doc->layers().insert(layer, doc->layerCount());
        }
        doc->setCurrentLayer(0);
    }
};

void selectAll(CMangaDoc& doc)
{
    // Selects by index and so takes in folders as well as layers; it makes no call that sets the
    // current layer.
    std::vector<int> all;
    for (int i = 0; i < doc.layerCount(); ++i)
        all.push_back(i);
    doc.selectIndices(all);
}

// A 40 by 30 block of one mid-range opaque value in the layer's grid, so
// that every filter with a variant of the kind changes it.
void paintBlock(CMangaLayer& layer)
{
    const TRect block(20, 20, 40, 30);
    for (int y = block.y; y < block.bottom(); ++y)
        for (int x = block.x; x < block.right(); ++x)
            switch (layer.type()) {
            case kLayerType1Bit:
                layer.grid1.setPixel(x, y, 1);
                break;
            case kLayerType8Bit:
                layer.grid8.setPixel(x, y, 100);
                break;
            case kLayerType16Bit:
                layer.grid16.setPixel(x, y, 20000);
                break;
            case kLayerType32Bit:
                layer.grid32.setPixel(x, y, 0xFF405060u);
                break;
            case kLayerType64Bit:
                // The 32-bit colour again with 16 bits per channel: 0x40, 0x50 and 0x60 become
                // 0x4000, 0x5000 and 0x6000, with full alpha.
                layer.grid64.setPixel(x, y, 0xFFFF400050006000ull);
                break;
            default:
                break;
            }
    layer.compactTiles();
}

// Pixels equal, counting every transparent colour pixel as 0 (compaction
// cleans them).
std::string visibleDifference(const CImageTile32& a, const CImageTile32& b)
{
    // Gives the first differing pixel as "x,y", row by row, and an empty string when there is
    // none, so a test can compare with "" and print the place.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            uint32_t pa = a.getPixel(x, y), pb = b.getPixel(x, y);
            // The top byte is alpha. A pixel 0x00123456 counts as 0 and equals a cleaned one,
            // while 0x01123456 is compared in full.
            pa = (pa >> 24) ? pa : 0;
            pb = (pb >> 24) ? pb : 0;
            if (pa != pb)
                return std::to_string(x) + "," + std::to_string(y);
        }
    return "";
}

// The copy is built on the caller's parts, so these have to outlive it; the tests declare them
// just before the snapshot. It keeps the state from before a filter for comparison.
std::unique_ptr<CMangaDoc> snapshotOf(const CMangaDoc& doc, TPartsBundle& parts)
{
    auto copy = std::make_unique<CMangaDoc>(&parts);
    test::copyDocument(doc, *copy);
    return copy;
}

// ---- Targets

struct TTargetCase {
    // One row of the target table: setup changes a fresh test document, and targets lists the
    // layer indices expected afterwards, lowest first. The order counts, since whole vectors are
    // compared.
    const char* what;
    std::function<void(CMangaDoc&)> setup;
    std::vector<int> targets;
};

class FilterTargets : public ::testing::TestWithParam<TTargetCase> { };

TEST_P(FilterTargets, FollowTheSelectionVisibilityLockAndKind)
{
    const TTargetCase& c = GetParam();
    TTestDocument t(kLayerType32Bit); // layers 0..3 of 32 bits, folder 4 on top
    c.setup(*t.doc);
    EXPECT_EQ(filterTargetLayers(*t.doc), c.targets) << c.what;
}

void intoFolder(CMangaDoc& d)
{
    // A parent is named by id, not by index: 5 is the folder at index 4.
    for (int i = 0; i < 4; ++i)
        d.layerAt(i)->setParentId(5);
}

// The cases share one starting state, in which layer 0 is current. The current layer counts as
// selected even if it is not in the selected indices, which is why selecting only folder 4 still
// gives layer 0 in the last rows.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterTargets,
    ::testing::Values(TTargetCase{"the current layer alone", [](CMangaDoc&) {}, {0}},
                      TTargetCase{
                          "every selected layer", [](CMangaDoc& d) { selectAll(d); }, {0, 1, 2, 3}},
                      TTargetCase{"hidden layers are left out",
                                  [](CMangaDoc& d) {
                                      selectAll(d);
                                      d.layerAt(1)->setVisible(false);
                                  },
                                  {0, 2, 3}},
                      TTargetCase{"locked layers are left out",
                                  [](CMangaDoc& d) {
                                      selectAll(d);
                                      d.layerAt(3)->setLocked(true);
                                  },
                                  {0, 1, 2}},
                      TTargetCase{"text, vector and pen layers never",
                                  [](CMangaDoc& d) {
                                      selectAll(d);
                                      d.layerAt(1)->setType(kLayerTypeText);
                                      d.layerAt(2)->setType(kLayerTypeVector);
                                      d.layerAt(3)->setType(kLayerTypePen);
                                  },
                                  {0}},
                      TTargetCase{"16-bit layers are targets",
                                  [](CMangaDoc& d) {
                                      selectAll(d);
                                      d.layerAt(1)->setType(kLayerType16Bit);
                                  },
                                  {0, 1, 2, 3}},
                      TTargetCase{"selected through their folder",
                                  [](CMangaDoc& d) {
                                      // Making the folder current is enough to reach its four
                                      // children; the folder itself is not in the result, because
                                      // it has no mask being edited.
                                      intoFolder(d);
                                      d.setCurrentLayer(4);
                                  },
                                  {0, 1, 2, 3}},
                      TTargetCase{"a hidden layer in a selected folder is left out",
                                  [](CMangaDoc& d) {
                                      intoFolder(d);
                                      d.setCurrentLayer(4);
                                      d.layerAt(2)->setVisible(false);
                                  },
                                  {0, 1, 3}},
                      TTargetCase{"a current folder editing its mask stands alone",
                                  [](CMangaDoc& d) {
                                      // The new mask becomes the folder's edit target. With that
                                      // folder current, the selected layers 0 and 1 are ignored
                                      // and the mask is filtered alone.
                                      d.layerAt(4)->createMask(1);
                                      d.setCurrentLayer(4);
                                      d.selectIndices({0, 1});
                                  },
                                  {4}},
                      TTargetCase{"a locked folder keeps its mask",
                                  [](CMangaDoc& d) {
                                      d.layerAt(4)->createMask(1);
                                      d.setCurrentLayer(4);
                                      d.layerAt(4)->setLocked(true);
                                  },
                                  {}},
                      TTargetCase{"a selected folder editing its mask joins the others",
                                  [](CMangaDoc& d) {
                                      d.layerAt(4)->createMask(1);
                                      // Here layer 0 stays current and the folder is only
                                      // selected, so both are targets, unlike in the case above
                                      // where the folder is current.
                                      d.selectIndices({4});
                                  },
                                  {0, 4}},
                      TTargetCase{"a folder editing its pixels is no target",
                                  [](CMangaDoc& d) { d.selectIndices({4}); },
                                  {0}}));

// ---- Enable rules (the Filter menu's entries)

// The entries whose rule holds, by their row's name without "action_Filter".
std::vector<std::string> enabledActions(const TFilterCore& core)
{
    // The targets are summed up once and each entry's rule is asked with that summary. Names come
    // out in the order of the entry table, so the expected lists have to follow that order too.
    std::vector<std::string> names;
    const TFilterTargets targets = filterTargetsOf(*core.document);
    for (std::size_t i = 0; i < filterEntryCount(); ++i) {
        const TFilterEntry& e = filterEntries()[i];
        // An id such as action_FilterGauss is cut to Gauss. The id must be at least as long as the
        // prefix, since substr throws when it starts past the end.
        if (e.allowed(targets))
            names.emplace_back(std::string(e.id).substr(std::strlen("action_Filter")));
    }
    return names;
}

// One row of the enable table: a document with one layer per kind, all selected, then changed by
// setup, which may be empty.
struct TEnableCase {
    const char* what;
    std::vector<int> kinds; // bottom first, all selected
    std::function<void(CMangaDoc&)> setup;
    std::vector<std::string> enabled;
};

class FilterEnableTests : public ::testing::TestWithParam<TEnableCase> { };

TEST_P(FilterEnableTests, EnableByDepthMaskAndCurrentLayer)
{
    const TEnableCase& c = GetParam();
    TMixedDocument m(c.kinds);
    selectAll(*m.doc);
    // Rows without a setup hold an empty function, and calling one throws, so it is tested first.
    if (c.setup)
        c.setup(*m.doc);
    TRig rig(*m.doc);
    EXPECT_EQ(enabledActions(rig.core), c.enabled) << c.what;
}

const std::vector<std::string> kAll32 = {
    "Level",     "Bright",       "Hue",        "ToneCurve",   "Poster",     "ColorBalance", "GradMap",
    "NegaPosi",  "MonoY",        "MonoRGB",    "ChannelOp",   "ChromaticAberration",        "UnsharpMask",
    "Gauss",     "MotionBlur",   "RadialBlur", "LensBlur",    "Mosaic",     "Extract",      "Cloud",
    "Sand",      "Wagara",       "Noise",      "LineConcent", "LineRyusen", "LineUrchin"};

// Another selected layer passes, but the current layer itself is hidden or
// locked: the commands that write the current layer stay off.
const std::vector<std::string> kOtherLayerOnly = {
    "Level",    "Bright", "Hue",     "ToneCurve", "Poster",              "ColorBalance", "NegaPosi",
    "MonoY",    "MonoRGB", "ChannelOp", "ChromaticAberration", "UnsharpMask", "Gauss",
    "Mosaic",   "Extract", "Noise"};

// Compared with one 32-bit layer, two selected ones lose the gradient map, the motion, radial and
// lens blurs, the cloud, sand and line entries but keep Wagara; hiding or locking the current
// layer takes Wagara away too.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterEnableTests,
    ::testing::Values(
        TEnableCase{"one 32-bit layer", {kLayerType32Bit}, nullptr, kAll32},
        TEnableCase{"text, vector and pen layers give depth 0",
                    {kLayerTypeText, kLayerTypeVector, kLayerTypePen},
                    nullptr,
                    {}},
        TEnableCase{"a 16-bit layer counts as 8 bits",
                    {kLayerType16Bit},
                    nullptr,
                    {"Level", "Bright", "ToneCurve", "Poster", "NegaPosi", "UnsharpMask", "Gauss", "Mosaic",
                     "Noise"}},
        TEnableCase{"an 8-bit layer",
                    {kLayerType8Bit},
                    nullptr,
                    {"Level", "Bright", "ToneCurve", "Poster", "NegaPosi", "UnsharpMask", "Gauss", "MotionBlur",
                     "RadialBlur", "Mosaic", "Cloud", "Sand", "Wagara", "Noise", "LineConcent", "LineRyusen",
                     "LineUrchin"}},
        TEnableCase{"a 1-bit layer",
                    {kLayerType1Bit},
                    nullptr,
                    {"NegaPosi", "Wagara", "Noise", "LineConcent", "LineRyusen", "LineUrchin"}},
        TEnableCase{"two layers: no current-layer-only filter",
                    {kLayerType32Bit, kLayerType32Bit},
                    nullptr,
                    {"Level", "Bright", "Hue", "ToneCurve", "Poster", "ColorBalance", "NegaPosi", "MonoY",
                     "MonoRGB", "ChannelOp", "ChromaticAberration", "UnsharpMask", "Gauss", "Mosaic", "Extract",
                     "Wagara", "Noise"}},
        TEnableCase{"the current layer's mask is edited",
                    {kLayerType32Bit},
                    [](CMangaDoc& d) { d.layerAt(0)->createMask(1); },
                    {"Level", "Poster", "NegaPosi", "Gauss", "Mosaic", "Noise"}},
        TEnableCase{"a hidden current layer",
                    {kLayerType32Bit, kLayerType32Bit},
                    [](CMangaDoc& d) {
                        d.setCurrentLayer(0);
                        d.selectIndices({1});
                        d.layerAt(0)->setVisible(false);
                    },
                    kOtherLayerOnly},
        TEnableCase{"a locked 8-bit current layer beside a 32-bit one",
                    {kLayerType8Bit, kLayerType32Bit},
                    [](CMangaDoc& d) {
                        // The locked 8-bit layer does not lower the depth: Hue, which an 8-bit
                        // layer alone lacks, stays on because of the 32-bit layer at index 1.
                        d.setCurrentLayer(0);
                        d.selectIndices({1});
                        d.layerAt(0)->setLocked(true);
                    },
                    kOtherLayerOnly},
        TEnableCase{"a 64-bit current layer takes none of the current-layer commands but the gradient map",
                    {kLayerType64Bit},
                    nullptr,
                    {"Level", "Bright", "Hue", "ToneCurve", "Poster", "ColorBalance", "GradMap", "NegaPosi",
                     "MonoY", "MonoRGB", "ChannelOp", "ChromaticAberration", "UnsharpMask", "Gauss", "Mosaic",
                     "Extract", "Noise"}}));

// ---- Applying

enum TFilterId { kLevel, kNegaPosi, kPosterize, kToneCurve, kToneCurve256, kBrightness, kGauss };

struct TFilterRow {
    TFilterId id;
    const char* undoName;
};

// Rows are looked up by id in runApply and runPreview, so a new filter needs a case in both
// switches: without one runApply returns false and runPreview does nothing.
const TFilterRow kRows[] = {
    {kLevel, "Filter (Level)"},
    {kNegaPosi, "Filter (NegaPosi)"},
    {kPosterize, "Filter (Poster)"},
    {kToneCurve, ""},
    {kToneCurve256, ""},
    {kBrightness, "Filter (Brightness/Contrast)"},
    {kGauss, "Filter (Gauss)"},
};

// One fixed set of values for both preview and apply, so that their results can be compared pixel
// by pixel.
TLevelParams someLevels()
{
    return TLevelParams{0.1, 0.5, 0.8, 0.05, 0.9, 1.4};
}

// Inverting curves on both scales.
TToneCurveTables invertingCurves()
{
    // Each table maps a 16-bit value i to 65535 - i, so 0 gives 65535 and 1000 gives 64535. All
    // tables need their full length of 65536; a shorter one makes the apply return false.
    TToneCurveTables c;
    for (auto& t : c) {
        t.resize(65536);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = double(65535 - i);
    }
    return c;
}

std::vector<double> inverting256()
{
    // The same inversion for 8-bit values: 100 becomes 155. The filter takes four of these tables,
    // and one with 255 entries is refused.
    std::vector<double> t(256);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = double(255 - i);
    return t;
}

bool runApply(TFilterCore& core, TFilterId id)
{
    switch (id) {
    case kLevel:
        return applyLevelFilter(core, someLevels(), nullptr);
    case kNegaPosi:
        return applyNegaPosiFilter(core, nullptr);
    case kPosterize:
        return applyPosterizeFilter(core, 3, nullptr);
    case kToneCurve:
        return applyToneCurveFilter(core, invertingCurves(), nullptr);
    // The braces give the table its own scope; without them the later case labels would jump past
    // its initialisation, which does not compile.
    case kToneCurve256: {
        const std::vector<double> t = inverting256();
        return applyToneCurve256Filter(core, t, t, t, t, nullptr);
    }
    case kBrightness:
        return applyBrightnessContrastFilter(core, 30, 40, nullptr);
    case kGauss:
        return applyGaussFilter(core, 2.0, nullptr);
    }
    return false;
}

void runPreview(TFilterCore& core, TFilterId id)
{
    // Same filters and settings as in runApply, but nothing is returned, so the tests look at the
    // preview object and the document instead.
    switch (id) {
    case kLevel:
        previewLevelFilter(core, someLevels());
        break;
    case kNegaPosi:
        previewNegaPosiFilter(core);
        break;
    case kPosterize:
        previewPosterizeFilter(core, 3);
        break;
    case kToneCurve:
        previewToneCurveFilter(core, invertingCurves());
        break;
    case kToneCurve256: {
        const std::vector<double> t = inverting256();
        previewToneCurve256Filter(core, t, t, t, t);
        break;
    }
    case kBrightness:
        previewBrightnessContrastFilter(core, 30, 40);
        break;
    case kGauss:
        previewGaussFilter(core, 2.0);
        break;
    }
}

// Whether the row changes pixels of a layer of the kind (whatever the
// edit target).
bool changesKind(TFilterId id, int kind)
{
    // A kind can be a target without any row changing it: 16-bit layers are recorded yet keep
    // their pixels. On 1-bit layers only the inversion has an effect, and on 64-bit layers only
    // the 256-entry curves have none.
    switch (kind) {
    case kLayerType1Bit:
        return id == kNegaPosi;
    case kLayerType16Bit:
        return false;
    case kLayerType64Bit:
        return id != kToneCurve256;
    default:
        return true;
    }
}

class FilterApplyUndo : public ::testing::TestWithParam<int> { };

TEST_P(FilterApplyUndo, OneRecordAndUndoRestoresBitForBit)
{
    const int kind = GetParam();
    for (const TFilterRow& row : kRows) {
        TTestDocument t(kind, 7);
        selectAll(*t.doc);
        t.doc->currentSelection()->clear(); // the whole grids
        paintBlock(*t.doc->layerAt(0));
        TPartsBundle parts;
        const auto before = snapshotOf(*t.doc, parts);
        const std::vector<int> targets = filterTargetLayers(*t.doc);
        ASSERT_EQ(targets, (std::vector<int>{0, 1, 2, 3}));
        TRig rig(*t.doc);

        ASSERT_TRUE(runApply(rig.core, row.id)) << row.undoName;
        ASSERT_EQ(rig.history.count(), 1) << row.undoName;
        const TUndoEntry* e = rig.history.lastEntry();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, kUndoLayers);
        EXPECT_EQ(e->name, row.undoName);
        // The record lists all targets, even when the filter has no variant for their kind and
        // leaves them unchanged.
        EXPECT_EQ(std::vector<int>(e->indices.begin(), e->indices.end()), targets);
        // Layer 0 edits its pixels, which every row with a variant of the
        // kind changes.
        const std::string changed = test::compareLayers(*before->layerAt(0), *t.doc->layerAt(0));
        // Checks both directions: a filter with a variant must change layer 0 and one without must
        // leave it alone.
        EXPECT_EQ(changed.empty(), !changesKind(row.id, kind)) << row.undoName << ": " << changed;

        int type = -1;
        undo(t.doc.get(), nullptr, &rig.history, &type);
        EXPECT_EQ(type, kUndoLayers);
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << row.undoName;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FilterApplyUndo,
                         ::testing::Values(int(kLayerType1Bit), int(kLayerType8Bit),
                                           int(kLayerType16Bit), int(kLayerType32Bit),
                                           int(kLayerType64Bit)));

// Layer 2 of the test document edits its mask: the edit-target rows filter
// the mask, the pixel rows the pixels.
TEST(FilterApplyTest, EditTargetDecidesBetweenPixelsAndMask)
{
    struct TCase {
        TFilterId id;
        bool pixels, mask;
    };
    // Brightness reaches neither grid while a mask is edited, yet its apply still returns true, so
    // success does not mean that something changed.
    for (const TCase c : {TCase{kLevel, false, true}, TCase{kNegaPosi, false, true},
                          TCase{kBrightness, false, false}, TCase{kPosterize, true, false},
                          TCase{kToneCurve, true, false}, TCase{kGauss, false, true}}) {
        TTestDocument t(kLayerType32Bit, 5);
        t.doc->currentSelection()->clear(); // no selection: whole grids
        t.doc->setCurrentLayer(2);
        ASSERT_TRUE(t.doc->layerAt(2)->isEditingMask());
        CMangaLayer& layer = *t.doc->layerAt(2);
        paintBlock(layer);
        const CImageTile32 pixels = layer.grid32;
        const CImageTile16 mask = layer.mask()->image;
        TRig rig(*t.doc);
        ASSERT_TRUE(runApply(rig.core, c.id));
        EXPECT_EQ(filter_test::firstDifference(pixels, layer.grid32).empty(), !c.pixels) << c.id;
        EXPECT_EQ(filter_test::firstDifference(mask, layer.mask()->image).empty(), !c.mask) << c.id;
    }
}

// The selection limits the apply: unselected pixels keep their values,
// fully selected opaque ones take the table result.
TEST(FilterApplyTest, SelectionLimitsTheChange)
{
    TTestDocument t(kLayerType32Bit, 9);
    CMangaSelect& sel = *t.doc->currentSelection();
    sel.clear();
    // Three zones: inside rows 40 to 139, columns 60 to 129 are fully selected and 130 to 199
    // partly, at 90; the rest is 0 after the clear.
    for (int y = 40; y < 140; ++y)
        for (int x = 60; x < 200; ++x)
            sel.mask.setPixel(x, y, x < 130 ? 255 : 90);
    CMangaLayer& layer = *t.doc->layerAt(0);
    // Opaque pixels make the inverted value exact: (60, 40) holds 420 + 120 = 540, so 0xFF00021C
    // becomes 0xFFFFFDE3.
    for (int y = 0; y < kDocH; ++y)
        for (int x = 0; x < kDocW; ++x)
            layer.grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 7 + y * 3));
    const CImageTile32 before = layer.grid32;
    TRig rig(*t.doc);
    ASSERT_TRUE(applyNegaPosiFilter(rig.core, nullptr));
    for (int y = 0; y < kDocH; ++y)
        for (int x = 0; x < kDocW; ++x) {
            const uint32_t old = before.getPixel(x, y), now = layer.grid32.getPixel(x, y);
            // At strength 90 only a change is required, not an exact value. One is certain: red is
            // 0 throughout the selected area, where the low part is at most 199 * 7 + 139 * 3 =
            // 1810, and inverting pulls it up towards 255.
            const int m = sel.mask.getPixel(x, y);
            if (m == 0)
                ASSERT_EQ(now, old) << x << "," << y;
            else if (m == 255)
                ASSERT_EQ(now, old ^ 0x00FFFFFFu) << x << "," << y;
            else
                ASSERT_NE(now, old) << x << "," << y;
        }
}

TEST(FilterApplyTest, HiddenLayerIsNeitherFilteredNorRecorded)
{
    TMixedDocument m({kLayerType32Bit, kLayerType32Bit});
    selectAll(*m.doc);
    m.doc->layerAt(1)->setVisible(false);
    // Kept from before the filter. The visible layer's grid shows that the filter did run, which
    // gives the unchanged hidden layer its meaning.
    const CImageTile32 hidden = m.doc->layerAt(1)->grid32;
    const CImageTile32 shown = m.doc->layerAt(0)->grid32;
    TRig rig(*m.doc);
    ASSERT_TRUE(applyNegaPosiFilter(rig.core, nullptr));
    EXPECT_EQ(std::vector<int>(rig.history.lastEntry()->indices.begin(),
                               rig.history.lastEntry()->indices.end()),
              std::vector<int>{0});
    EXPECT_EQ(test::compareGrids(hidden, m.doc->layerAt(1)->grid32), "");
    EXPECT_NE(test::compareGrids(shown, m.doc->layerAt(0)->grid32), "");
}

// 8-bit layers hold ink: their brightness runs the other way.
TEST(FilterApplyTest, BrightnessIsNegatedOnGrayLayers)
{
    TMixedDocument m({kLayerType8Bit, kLayerType32Bit});
    selectAll(*m.doc);
    // Both layers start at level 100 (0x64). With 20 for brightness and 0 for contrast the ink
    // value drops to 80, which is lighter, and each colour channel rises to 120 (0x78).
    m.doc->layerAt(0)->grid8.fill(100);
    m.doc->layerAt(1)->grid32.fill(0xFF646464u);
    TRig rig(*m.doc);
    ASSERT_TRUE(applyBrightnessContrastFilter(rig.core, 20, 0, nullptr));
    EXPECT_EQ(m.doc->layerAt(0)->grid8.getPixel(5, 5), 80);
    EXPECT_EQ(m.doc->layerAt(1)->grid32.getPixel(5, 5), 0xFF787878u);
}

TEST(FilterApplyTest, GaussWithoutPositiveRadiusDoesNothing)
{
    for (double radius : {0.0, -1.0}) {
        TTestDocument t(kLayerType32Bit, 3);
        selectAll(*t.doc);
        TPartsBundle parts;
        const auto before = snapshotOf(*t.doc, parts);
        TRig rig(*t.doc);
        EXPECT_FALSE(applyGaussFilter(rig.core, radius, nullptr)) << radius;
        EXPECT_EQ(rig.history.count(), 0) << radius;
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << radius;
    }
}

TEST(FilterApplyTest, NoTargetStillRecords)
{
    TMixedDocument m({kLayerType32Bit});
    // The only layer is hidden, so there are no targets. That is not a failure: the apply returns
    // true and adds a record with an empty index list.
    m.doc->layerAt(0)->setVisible(false);
    TRig rig(*m.doc);
    ASSERT_TRUE(applyLevelFilter(rig.core, someLevels(), nullptr));
    ASSERT_EQ(rig.history.count(), 1);
    EXPECT_TRUE(rig.history.lastEntry()->indices.empty());
}

// Out of memory for the record: the apply does not run without it.
TEST(FilterApplyTest, NoRecordNoChange)
{
    TTestDocument t(kLayerType32Bit, 3);
    selectAll(*t.doc);
    TPartsBundle parts;
    const auto before = snapshotOf(*t.doc, parts);
    TRig rig(*t.doc);
    {
        // The scope makes image allocations fail and ends with its block, so the comparison below
        // is outside it. The snapshot and the rig are made before, while memory is available.
        CImageAllocFailScope failAll(0);
        EXPECT_FALSE(applyNegaPosiFilter(rig.core, nullptr));
    }
    EXPECT_EQ(rig.history.count(), 0);
    EXPECT_EQ(test::compareDocuments(*before, *t.doc), "");
}

TEST(FilterApplyTest, MalformedArgumentsAndMissingPartsChangeNothing)
{
    TTestDocument t(kLayerType32Bit, 3);
    TRig rig(*t.doc);
    TToneCurveTables shortCurves = invertingCurves();
    // One short table among full ones is enough for the whole call to be refused.
    shortCurves[2].resize(100);
    EXPECT_FALSE(applyToneCurveFilter(rig.core, shortCurves, nullptr));
    const std::vector<double> t256 = inverting256(), t255(255, 0.0);
    EXPECT_FALSE(applyToneCurve256Filter(rig.core, t256, t255, t256, t256, nullptr));
    EXPECT_EQ(rig.history.count(), 0);

    // A core with only a document. The apply returns false, because it needs a history for its
    // record; the preview calls must simply return without touching the parts that are not set.
    TFilterCore bare;
    bare.document = t.doc.get();
    EXPECT_FALSE(applyNegaPosiFilter(bare, nullptr)); // no history: no apply
    previewNegaPosiFilter(bare);                      // no preview, no view: nothing
    beginFilterPreview(bare);
    endFilterPreview(bare);
    TFilterCore none;
    EXPECT_FALSE(applyLevelFilter(none, someLevels(), nullptr));
}

// ---- Previews

class CountingView : public CHistoryView {
public:
    // Counts the repaint requests that opening, showing and closing a preview send to the view;
    // the other calls are ignored.
    int invalidations = 0;
    int updates = 0;
    void centerCanvas() override { }
    void invalidateAll() override { ++invalidations; }
    void updateArea(int, int, int, int, const TViewUpdateOptions&) override { }
    void updateView() override { ++updates; }
};

TEST(FilterPreviewTest, PreviewsThenCancelLeaveDocumentAndHistory)
{
    for (int kind : {kLayerType1Bit, kLayerType8Bit, kLayerType32Bit, kLayerType64Bit}) {
        TTestDocument t(kind, 11);
        selectAll(*t.doc);
        TPartsBundle parts;
        const auto before = snapshotOf(*t.doc, parts);
        TRig rig(*t.doc);
        CountingView view;
        rig.core.view = &view;

        // Opens the preview once; the rows then run one after another on the same open preview,
        // and each replaces the result before it.
        runFilterCommand(rig.core, nullptr);
        EXPECT_EQ(rig.controller.commandMode, 1);
        EXPECT_TRUE(rig.preview.isActive());
        for (const TFilterRow& row : kRows)
            runPreview(rig.core, row.id);
        EXPECT_EQ(rig.preview.count(), 4); // the last preview's targets, not accumulated
        endFilterPreview(rig.core);

        EXPECT_EQ(rig.controller.commandMode, 0);
        EXPECT_FALSE(rig.preview.isActive());
        EXPECT_EQ(rig.preview.count(), 0);
        EXPECT_EQ(rig.history.count(), 0);
        EXPECT_GT(view.invalidations, 0);
        EXPECT_EQ(test::compareDocuments(*before, *t.doc), "") << kind;
    }
}

// At full size the preview copies show inside their region what the apply
// then writes into the layers.
TEST(FilterPreviewTest, CopiesShowWhatTheApplyWrites)
{
    TTestDocument t(kLayerType32Bit, 13);
    selectAll(*t.doc);
    CMangaSelect& sel = *t.doc->currentSelection();
    sel.clear();
    // The strength wraps at 256, so (200, 100) gives 300 - 256 = 44, and the area holds every
    // value from 0 to 255: blending is tested at each strength and not only at the ends.
    for (int y = 30; y < 200; ++y)
        for (int x = 20; x < 260; ++x)
            sel.mask.setPixel(x, y, uint8_t(x + y));
    TRig rig(*t.doc);
    // The preview comes first, while the layers are still unfiltered, and stays open during the
    // apply so its copies can be compared with the written layers.
    previewLevelFilter(rig.core, someLevels());
    ASSERT_EQ(rig.preview.count(), 4);
    ASSERT_TRUE(applyLevelFilter(rig.core, someLevels(), nullptr));
    for (int i = 0; i < rig.preview.count(); ++i) {
        TFilterPreviewEntry* entry = rig.preview.entryAt(i);
        CMangaLayer& layer = *t.doc->layerAt(entry->layerIndex);
        const TRect region = rig.preview.previewRegion(layer, 0);
        if (layer.isEditingMask()) {
            ASSERT_TRUE(entry->imageMask) << i;
            EXPECT_FALSE(entry->image32);
            // A mask has its own size, which can differ from the region, so the loop is clipped to
            // both.
            const TRect r =
                intersectRects(region, TRect(layer.mask()->width(), layer.mask()->height()));
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x)
                    ASSERT_EQ(entry->imageMask->getPixel(x, y), layer.mask()->image.getPixel(x, y))
                        << i << ": " << x << "," << y;
        } else {
            ASSERT_TRUE(entry->image32) << i;
            // Transparent pixels can differ in their hidden colour after the apply, so this
            // comparison treats them all as 0.
            EXPECT_EQ(visibleDifference(*entry->image32, layer.grid32), "") << i;
        }
    }
}

TEST(FilterPreviewTest, OpeningAndClosingKeepTheCommandState)
{
    TTestDocument t(kLayerType8Bit, 1);
    // With layer 3 current, layer index 3 and list position 0 differ, so mixing them up shows in
    // the checks below.
    t.doc->setCurrentLayer(3);
    TRig rig(*t.doc);
    // The lambda captures nothing, so it converts to a plain function pointer that can be compared
    // with the stored command.
    const TFilterCommandFunc command = [](TFilterCore&) {};

    beginFilterPreviewWithCommand(rig.core, command);
    EXPECT_EQ(rig.controller.commandMode, 1);
    EXPECT_EQ(rig.controller.pendingCommand, command);
    ASSERT_EQ(rig.preview.count(), 1);
    EXPECT_EQ(rig.preview.layerIndexAt(0), 3);
    // A position past the last entry gives -1 and is no error.
    EXPECT_EQ(rig.preview.layerIndexAt(1), -1);
    // The copy is the current layer unfiltered.
    const TFilterPreviewEntry* entry = rig.preview.entryAt(0);
    EXPECT_EQ(filter_test::firstDifference(*entry->image8, t.doc->layerAt(3)->grid8), "");

    // This closes the preview but leaves the command running, so mode 1 survives and the preview
    // can be opened again. The endFilterPreview call further down is what resets the mode and the
    // pending command.
    endFilterPreviewKeepMode(rig.core);
    EXPECT_FALSE(rig.preview.isActive());
    EXPECT_EQ(rig.controller.commandMode, 1);

    beginFilterPreview(rig.core);
    EXPECT_TRUE(rig.preview.isActive());
    EXPECT_EQ(rig.controller.commandMode, 1);
    endFilterPreview(rig.core);
    EXPECT_EQ(rig.controller.commandMode, 0);
    EXPECT_EQ(rig.controller.pendingCommand, nullptr);
}

} // namespace
} // namespace vemo
