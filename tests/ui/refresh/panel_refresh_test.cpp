// The refresh by update flags: each bit brings up to date only its panels,
// in the fixed order, and the always-run tail follows every refresh.
#include "ui/refresh/panel_refresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::update_flag;

namespace {

// Records every entry the refresh calls, by name.
class FakePanels : public PanelRefreshTargets {
public:
    // The canvas answer is fixed for the fake's whole life, so a case that needs the other answer
    // has to build another fake.
    explicit FakePanels(bool canvas) : m_canvas(canvas) {}
    // Grows in call order and is cleared nowhere, so one fake serves one refresh: a second refresh
    // would append its entries to those of the first.
    std::vector<std::string> calls;

    // The one entry that leaves no trace. It is a question and not a refresh, so the code under
    // test may ask it any number of times without changing the expected lists.
    bool hasCurrentCanvas() override { return m_canvas; }
    void canvasRequestRepaint() override { calls.push_back("canvas.requestRepaint"); }
    void canvasOnUpdate() override { calls.push_back("canvas.onUpdate"); }
    void canvasRelayout() override { calls.push_back("canvas.relayout"); }
    void canvasUpdateScrollBars() override { calls.push_back("canvas.scrollBars"); }
    void layerListRepaintNow() override { calls.push_back("layerList.repaintNow"); }
    void layerListRelayout() override { calls.push_back("layerList.relayout"); }
    void layerListScrollToCurrent() override { calls.push_back("layerList.scrollToCurrent"); }
    void layerPanelUpdateControls() override { calls.push_back("layerPanel.updateControls"); }
    void layerBottomUpdatePanel() override { calls.push_back("layerBottom.updatePanel"); }
    void naviRepaintNow() override { calls.push_back("navi.repaintNow"); }
    void naviRedraw() override { calls.push_back("navi.redraw"); }
    void naviUpdateControls() override { calls.push_back("navi.updateControls"); }
    // Recorded as "snapButton", while updateSnapButton below records its own name. ALIGN is
    // expected to reach this one and the refresh for a new canvas the other, so mixing the two up
    // fails a test.
    void applySnapButton() override { calls.push_back("snapButton"); }
    void colorRepaintAll() override { calls.push_back("color.repaintAll"); }
    void colorSyncColor() override { calls.push_back("color.syncColor"); }
    void colorFollowersSync() override { calls.push_back("color.followers"); }
    void colorHistoryRepaint() override { calls.push_back("colorHistory.repaint"); }
    void paletteRepaint() override { calls.push_back("palette.repaint"); }
    void referenceRepaint() override { calls.push_back("reference.repaint"); }
    void brushPreviewRender() override { calls.push_back("brushPreview.render"); }
    void brushPreviewUpdate() override { calls.push_back("brushPreview.update"); }
    void brushControlUpdate() override { calls.push_back("brushControl.update"); }
    void brushListRepaint() override { calls.push_back("brushList.repaint"); }
    void onionClearFrameCache() override { calls.push_back("onion.clearFrameCache"); }
    void updateUndoRedoButtons() override { calls.push_back("undoRedoButtons"); }
    void updateActionStates() override { calls.push_back("actionStates"); }
    void updateSnapButton() override { calls.push_back("updateSnapButton"); }
    void updateStatusText() override { calls.push_back("statusText"); }

private:
    bool m_canvas;
};

using TCalls = std::vector<std::string>;

// What every refresh ends with.
TCalls withTail(TCalls calls)
{
    // The order of these four counts, because the lists are compared entry by entry. withTail({})
    // yields just them, which is what a refresh without flags and without a canvas must record.
    for (const char* c : {"layerPanel.updateControls", "layerBottom.updatePanel", "undoRedoButtons", "actionStates"})
        calls.push_back(c);
    return calls;
}

// One refresh and its complete expected record, tail included; a case that left out withTail would
// fail.
struct TCase {
    const char* what;
    TUpdateFlags flags;
    bool canvas;
    TCalls calls;
};

TEST(PanelRefresh, EachBitRefreshesOnlyItsPanelsInTheFixedOrder)
{
    // Calls are not merged when two sources share a panel. LAYERACTIVE alone gives
    // layerPanel.updateControls twice, once for the bit and once from the tail, and BRUSHCONTROL
    // with BRUSHLIST gives brushPreview.update twice. A current canvas puts canvas.requestRepaint
    // in front even for flags 0, while CHILD, CHILD_R and CHILD_SCROLL add nothing without one.
    // ALIGN needs the canvas only for canvas.onUpdate; its snapButton entry comes either way.
    const TCase cases[] = {
        {"nothing, no canvas", 0, false, withTail({})},
        {"nothing, canvas", 0, true, withTail({"canvas.requestRepaint"})},
        {"bits without panels", OBJECT | OBJECT_R | TOOL | TOOL_R | DISPOSE_CACHE | CONTROL | CHILD_LAYERPREVIEW,
         true, withTail({"canvas.requestRepaint"})},
        {"layer", LAYER, false, withTail({"layerList.repaintNow"})},
        {"navigator and layer relayout", NAVI_R | LAYER_R, true,
         withTail({"canvas.requestRepaint", "layerList.relayout", "navi.redraw"})},
        {"colour", COLOR | NAVI, false, withTail({"navi.repaintNow", "color.repaintAll"})},
        {"colour change", COLOR_CHANGE, false, withTail({"color.syncColor", "color.followers"})},
        {"canvas bits in their order", CHILD_SCROLL | CHILD_R | CHILD, true,
         withTail({"canvas.requestRepaint", "canvas.onUpdate", "canvas.relayout", "canvas.scrollBars"})},
        {"canvas bits without a canvas", CHILD | CHILD_R | CHILD_SCROLL, false, withTail({})},
        {"align with a canvas", ALIGN, true, withTail({"canvas.requestRepaint", "canvas.onUpdate", "snapButton"})},
        {"align without a canvas", ALIGN, false, withTail({"snapButton"})},
        {"active layer", LAYERACTIVE, false,
         withTail({"layerList.scrollToCurrent", "layerPanel.updateControls", "layerBottom.updatePanel"})},
        {"brush control", BRUSHCONTROL, false, withTail({"brushPreview.update", "brushControl.update"})},
        {"fixed brush control", BRUSHCONTROLFIXED, false,
         withTail({"brushPreview.render", "brushPreview.update", "brushControl.update"})},
        {"brush list", BRUSHLIST, false,
         withTail({"brushPreview.render", "brushPreview.update", "brushList.repaint"})},
        {"onion cache", ONION_CACHE, false, withTail({"onion.clearFrameCache"})},
        {"panel bits in their order", ONION_CACHE | BRUSHLIST | BRUSHCONTROL | LAYERACTIVE | COLOR | ALIGN | NAVI | LAYER_R | LAYER,
         false,
         withTail({"layerList.repaintNow", "layerList.relayout", "navi.repaintNow", "snapButton",
                   "color.repaintAll", "layerList.scrollToCurrent", "layerPanel.updateControls",
                   "layerBottom.updatePanel", "brushPreview.update", "brushControl.update",
                   "brushPreview.render", "brushPreview.update", "brushList.repaint",
                   "onion.clearFrameCache"})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        FakePanels panels(c.canvas);
        refreshPanels(c.flags, panels);
        // Comparing the whole vectors checks order, repeats and absence at once: an extra call
        // fails the case just as a missing one does.
        EXPECT_EQ(panels.calls, c.calls);
    }
}

TEST(PanelRefresh, ANewCurrentCanvasRefreshesEveryPanelOnce)
{
    FakePanels panels(true);
    refreshPanelsForNewCanvas(panels);
    // The order differs from the refresh by flags: undoRedoButtons and actionStates come first
    // here instead of last, and although the fake has a canvas, no canvas entry is expected.
    EXPECT_EQ(panels.calls,
              (TCalls{"undoRedoButtons", "actionStates", "updateSnapButton", "statusText", "navi.redraw",
                      "layerPanel.updateControls", "layerBottom.updatePanel", "layerList.relayout",
                      "navi.updateControls", "color.repaintAll", "colorHistory.repaint", "palette.repaint",
                      "reference.repaint"}));
}

TEST(PanelRefresh, TheLogTextNamesTheSetBits)
{
    // The text is the decimal value, then in brackets the names of the set bits from the lowest
    // up, each followed by a comma and a blank. 2080 is 2048 + 32, so NAVI_R (32) comes before
    // LAYER_R (2048). Zero gets no brackets at all. ONION_CACHE is 1 << 21 and has no name, which
    // leaves its brackets empty; 0x1FFFFF sets the 21 bits below it, and each of those has one.
    const struct {
        TUpdateFlags flags;
        const char* text;
    } cases[] = {
        {0, "0"},
        {2080, "2080 (NAVI_R, LAYER_R, )"},
        {24, "24 (COLOR, NAVI, )"},
        {ONION_CACHE, "2097152 ()"},
        {LAYER | BRUSHCONTROLFIXED, "1048577 (LAYER, BRUSHCONTROLFIXED, )"},
        {0x1FFFFF, "2097151 (LAYER, OBJECT, BRUSHCONTROL, COLOR, NAVI, NAVI_R, ALIGN, OBJECT_R, CHILD, CHILD_R, "
                    "BRUSHLIST, LAYER_R, COLOR_CHANGE, TOOL, TOOL_R, DISPOSE_CACHE, CONTROL, LAYERACTIVE, "
                    "CHILD_SCROLL, CHILD_LAYERPREVIEW, BRUSHCONTROLFIXED, )"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(updateFlagsText(c.flags).toStdString(), c.text) << c.flags;
}

} // namespace
