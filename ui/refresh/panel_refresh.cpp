/*
 * Turns a word of update flags into calls on a PanelRefreshTargets, and prints such a word as
 * text. After an edit, refreshPanels serves the canvas first, then the layer panel, then walks a
 * table that ties panel bits to their entries, and ends with controls and buttons refreshed
 * whatever the flags say. A change of canvas goes through refreshPanelsForNewCanvas, which tests
 * no flags and runs a fixed list. Nothing is stored here between calls.
 */
#include "ui/refresh/panel_refresh.h"

#include <iterator>

namespace vemo {

namespace {

using namespace update_flag;

// The printed names by bit; the onion-skin bit has none.
const char* const kFlagNames[] = {
    "LAYER",        "OBJECT",        "BRUSHCONTROL",       "COLOR",          "NAVI",
    "NAVI_R",       "ALIGN",         "OBJECT_R",           "CHILD",          "CHILD_R",
    "BRUSHLIST",    "LAYER_R",       "COLOR_CHANGE",       "TOOL",           "TOOL_R",
    "DISPOSE_CACHE", "CONTROL",      "LAYERACTIVE",        "CHILD_SCROLL",   "CHILD_LAYERPREVIEW",
    "BRUSHCONTROLFIXED",
};

using TEntry = void (PanelRefreshTargets::*)();

struct TPanelBit {
    TUpdateFlags bit;
    bool firstNeedsCanvas; // the first entry is the current canvas's
    TEntry entries[3];     // run in order; null ends the list
};

// The panel bits in the order they are handled.
const TPanelBit kPanelBits[] = {
    {LAYER, false, {&PanelRefreshTargets::layerListRepaintNow}},
    {LAYER_R, false, {&PanelRefreshTargets::layerListRelayout}},
    {NAVI, false, {&PanelRefreshTargets::naviRepaintNow}},
    {NAVI_R, false, {&PanelRefreshTargets::naviRedraw}},
    // The canvas shows its new guides before the snap button follows them.
    {ALIGN, true, {&PanelRefreshTargets::canvasOnUpdate, &PanelRefreshTargets::applySnapButton}},
    {COLOR, false, {&PanelRefreshTargets::colorRepaintAll}},
    {COLOR_CHANGE, false, {&PanelRefreshTargets::colorSyncColor, &PanelRefreshTargets::colorFollowersSync}},
    {LAYERACTIVE, false, {&PanelRefreshTargets::layerListScrollToCurrent, &PanelRefreshTargets::layerPanelUpdateControls,
      &PanelRefreshTargets::layerBottomUpdatePanel}},
    {BRUSHCONTROL, false, {&PanelRefreshTargets::brushPreviewUpdate, &PanelRefreshTargets::brushControlUpdate}},
    {BRUSHCONTROLFIXED, false, {&PanelRefreshTargets::brushPreviewRender, &PanelRefreshTargets::brushPreviewUpdate,
      &PanelRefreshTargets::brushControlUpdate}},
    {BRUSHLIST, false, {&PanelRefreshTargets::brushPreviewRender, &PanelRefreshTargets::brushPreviewUpdate,
      &PanelRefreshTargets::brushListRepaint}},
    {ONION_CACHE, false, {&PanelRefreshTargets::onionClearFrameCache}},
};

// Only the first entry can depend on the canvas: ALIGN without one skips canvasOnUpdate but still
// runs applySnapButton. Entries a row leaves out are null and are skipped.
void run(PanelRefreshTargets& targets, const TPanelBit& p, bool canvas)
{
    for (std::size_t i = 0; i < std::size(p.entries); ++i)
        if (p.entries[i] && (i > 0 || !p.firstNeedsCanvas || canvas))
            (targets.*p.entries[i])();
}

} // namespace

void refreshPanels(TUpdateFlags flags, PanelRefreshTargets& t)
{
    // Asked once, so the canvas block and the table go by the same answer.
    const bool canvas = t.hasCurrentCanvas();
    if (canvas) {
        t.canvasRequestRepaint();
        if (flags & CHILD)
            t.canvasOnUpdate();
        if (flags & CHILD_R)
            t.canvasRelayout();
        if (flags & CHILD_SCROLL)
            t.canvasUpdateScrollBars();
    }
    t.layerPanelRefresh(flags);
    // Rows run in table order, not bit order. Bits may share an entry, which then runs once for
    // each: BRUSHCONTROL with BRUSHLIST calls brushPreviewUpdate twice.
    for (const TPanelBit& p : kPanelBits)
        if (flags & p.bit)
            run(t, p, canvas);
    t.layerPanelUpdateControls();
    t.layerBottomUpdatePanel();
    t.updateUndoRedoButtons();
    t.updateActionStates();
}

void refreshPanelsForNewCanvas(PanelRefreshTargets& t)
{
    t.updateUndoRedoButtons();
    t.updateActionStates();
    t.updateSnapButton();
    t.updateStatusText();
    t.naviRedraw();
    t.layerPanelUpdateControls();
    t.layerBottomUpdatePanel();
    t.layerListRelayout();
    // No flags word comes in here, so the layer panel's own refresh is handed LAYER_R alone.
    t.layerPanelRefresh(LAYER_R);
    t.naviUpdateControls();
    t.colorRepaintAll();
    t.colorHistoryRepaint();
    t.paletteRepaint();
    t.referenceRepaint();
}

QString updateFlagNames(TUpdateFlags flags)
{
    QString text;
    // A name's place in the table is its bit number: 5 has bits 0 and 2 set and gives "LAYER,
    // BRUSHCONTROL, ". Set bits past the table's end are left out.
    for (std::size_t bit = 0; bit < std::size(kFlagNames); ++bit)
        if (flags & (1u << bit))
            text += QLatin1String(kFlagNames[bit]) + QStringLiteral(", ");
    return text;
}

QString updateFlagsText(TUpdateFlags flags)
{
    QString text = QString::number(flags);
    if (flags == 0)
        return text;
    // 5 gives "5 (LAYER, BRUSHCONTROL, )"; a word with only unnamed bits still gets its brackets,
    // empty.
    return text + QStringLiteral(" (") + updateFlagNames(flags) + QLatin1Char(')');
}

} // namespace vemo
