// The brush and dot option bars as views of the paint state: each control
// writes its value into the paint state as it changes, and
// applyBrushOptionBars shows the paint state on the controls.
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

class CPaintState;
class CSymmetryRuler;

struct TBrushBarHooks {
    // True while a tool of the selection family is current: its strokes are
    // freehand whatever the shape list shows. Unset counts as false.
    std::function<bool()> selectionToolCurrent;
    // After the brush symmetry ruler changed: the canvas overlay follows.
    std::function<void()> symmetryChanged;
    // After a dot bar control changed: the brush panels and preview follow.
    std::function<void()> dotBrushChanged;
};

// Connects every control of the two bars (filled and linked by
// brush_option_bars.h) to its paint-state field, and writes the controls'
// present values there once. The paint state must outlive the bars.
void connectBrushBarsToPaintState(QToolBar& brushBar, QToolBar& dotBar, CPaintState& paint,
                                  TBrushBarHooks hooks);

// The shape box and list of the brush bar into the paint state's stroke
// shape; freehand while a selection tool is current. A tool switch calls it
// too, since the shape depends on the tool.
void writeBrushShape(const QToolBar& brushBar, CPaintState& paint, bool selectionTool);

// Shows the paint state on the controls of both bars without firing their
// signals. A freehand shape while a selection tool is current leaves the
// shape controls as they are (the freehand comes from the tool there), and
// a symmetry ruler that is no preset leaves the symmetry controls.
void applyBrushOptionBars(QToolBar& brushBar, QToolBar& dotBar, const CPaintState& paint,
                          bool selectionTool);

// The item of the brush symmetry list whose preset equals the ruler, 15 for
// no symmetry, -1 for none.
int brushSymmetryPresetIndex(const CSymmetryRuler& ruler);

} // namespace vemo
