// The option bars of the tools that pick, move, divide and warp: the
// colour picker ("SpoitBar"), the layer move ("MoveBar"), the comic panel
// divide ("DivideBar"), the liquify brush ("LiquifyBar") and the bar of the
// tools without options ("NullBar").
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

class CPaintState;

// Appends the bar's controls to an empty bar, in their initial states.
// "Determine Position", the one-pixel moves, "Add Koma Material" and "Fix"
// start disabled: they wait for a canvas.
void fillSpoitBar(QToolBar& bar);
void fillMoveBar(QToolBar& bar);
void fillDivideBar(QToolBar& bar);
void fillLiquifyBar(QToolBar& bar);
void fillNullBar(QToolBar& bar);

// What the bars ask of the program beyond the paint state.
struct TViewBarHooks {
    std::function<void()> determine;             // the pending move committed
    std::function<void(int dx, int dy)> nudge;   // the selected layers one pixel on
    std::function<void()> addPanelMaterial;      // "Add Koma Material"
    std::function<void()> liquifyDone;           // "Fix": the pending liquify applied
    std::function<void()> liquifyModeChosen;     // the brush panels refreshed
    std::function<void()> liquifyStrengthSet;    // the brush preview redrawn
};

// Connects every control to the field its tool reads, so that a change
// reaches the tool at once, and writes the move and divide bars' present
// values once (their kept settings are shown on them later). The picker's
// two ignore boxes are usable only while the reference is the canvas; the
// liquify modes keep exactly one checked, also when the checked one is
// clicked again. The paint state outlives the bars.
void connectViewBars(QToolBar& spoit, QToolBar& move, QToolBar& divide, QToolBar& liquify,
                     CPaintState& paint, TViewBarHooks hooks);

// Shows the fields on the controls without firing their signals.
void applyViewBars(QToolBar& spoit, QToolBar& move, QToolBar& divide, QToolBar& liquify,
                   const CPaintState& paint);

} // namespace vemo
