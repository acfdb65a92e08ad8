// The tool commands: choosing a tool sets the shared tool state, then the
// main window's frame of a tool switch checks the tool's action and shows
// its option bar.
#pragma once

#include "history/update_flags.h"

class QMainWindow;

namespace vemo {

class ActionRegistry;
class CCanvasCore;
class CCanvasSettings;
class CommandHost;
class CToolState;
struct TCommandContext;

// The tools by their place among the action table's tool rows.
enum TToolIndex : int {
    kToolBrush,
    kToolEraser,
    kToolDot,
    kToolLiquify,
    kToolMove,
    kToolBucket,
    kToolGradient,
    kToolFill,
    kToolFillLasso,
    kToolSelect,
    kToolLasso,
    kToolWand,
    kToolSelectPen,
    kToolSelectErase,
    kToolText,
    kToolPath,
    kToolDivide,
    kToolSpoit,
    kToolHand,
    kToolCount
};

// Sets the tool state of the tool, and the selection-painting and
// selection-eraser flags of the canvas settings. The fill and select tools
// keep their group's shape (a rectangle when the group's sub-tool is no
// shape). False, nothing changed, outside the tool rows.
bool setToolState(int toolIndex, CToolState& tools, CCanvasSettings& settings);

// The tool row of the tool state; the brush when it matches none.
int toolIndexOf(const CToolState& tools, const CCanvasSettings& settings);

// A tool slot: the program's tool state, then the tool's action checked
// alone, its option bar shown alone, the brush bar's stroke shape written
// for the tool, and for the painting tools the brush dock's list (the
// eraser list for the eraser, the brush list for the others) with its
// current entry as the brush in use. Refused (false, nothing changed)
// while the interface is busy with a long operation, for a painting tool
// while the brush in use may not change (a stroke is still being drawn),
// and outside the tool rows.
bool chooseTool(QMainWindow& window, ActionRegistry& registry, int toolIndex);
// A tool chosen as a command: what floats on the current canvas is
// committed first; refused (false) while a stroke is drawn, the pointer is
// down or the document is busy; then chooseTool, and on the current canvas
// the status texts rebuilt for the tool, the selection compacted when the selection pen is left, and the whole
// canvas redrawn when the selection painting changed, a snap is on, or the
// object or panel-divide tool's marks come or go.
bool switchToTool(CommandHost& host, int toolIndex);
// The tool rows of the Tool menu and the tool bar: each chooses the tool
// of its parameter.
TUpdateFlags onToolRow(TCommandContext& context);
// The brush and the panel-divide tool, as other commands choose them.
TUpdateFlags setBrushTool(TCommandContext& context);
TUpdateFlags setDivTool(TCommandContext& context);


} // namespace vemo
