// The option bars of the shape tools: the shape fill ("FillBar"), the
// selection shapes and lasso ("SelectBar"), the selection pen and eraser
// ("SelectPenBar") and the text tool ("TextBar"). The fill and selection
// bars share the shape list, rounded corners, drawing from the centre and
// constrained proportions; the selection bars add the selection operation,
// "Deselect" and the transform buttons.
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

class CPaintState;
struct TStoredSettings;

// The shape lists' items: 0 rectangle, 1 ellipse, 2 polygon.
constexpr int kShapeListRectangle = 0;
constexpr int kShapeListEllipse = 1;
constexpr int kShapeListPolygon = 2;
// What the selection bar shows for the lasso: no shape of its own.
constexpr int kShapeListLasso = -1;

// Appends the bar's controls to an empty bar, in their initial states. The
// grid-snap boxes start disabled: they are usable only while a canvas shows
// its grid. The select-pen bar's controls follow its snap buttons.
void fillFillBar(QToolBar& bar);
void fillSelectBar(QToolBar& bar);
void fillSelectPenBar(QToolBar& bar);
void fillTextBar(QToolBar& bar);

// What the bars ask of the program beyond the paint state.
struct TShapeBarHooks {
    std::function<void(int shape)> fillShapeChosen;   // the fill tool with that shape
    std::function<void(int shape)> selectShapeChosen; // the selection tool with that shape
    std::function<void()> deselect;                   // both "Deselect" presses
    std::function<void(int kind)> transform;          // 0 transform, 1 mesh, 2 free
    std::function<void()> symmetryChanged;            // the ruler over the canvas redrawn
};

// Connects every control to the field its tool reads, so that a change
// reaches the tool at once: the fill bar to the fill fields, the selection
// bar to the selection fields and operation (exactly one operation stays
// checked, also when the checked one is clicked again), the pens'
// anti-aliasing and the text tool's to the kept settings. The fill bar's
// symmetry writes the shape ruler: the list's preset while its box is
// checked, no symmetry otherwise. Every field takes the bar's present value
// at once; kept settings are shown on the bar later. The targets outlive
// the bars.
void connectShapeBars(QToolBar& fill, QToolBar& select, QToolBar& selectPen, QToolBar& text,
                      CPaintState& paint, TStoredSettings& stored, TShapeBarHooks hooks);

// Shows the fields on the controls without firing their signals (after the
// settings are read); the paint state is only read.
void applyShapeBars(QToolBar& fill, QToolBar& select, QToolBar& selectPen, QToolBar& text,
                    CPaintState& paint, const TStoredSettings& stored);

// Enables the shape options that the shape reads: rounded corners for the
// rectangle and the polygon, centre and proportions for the rectangle and
// the ellipse. kShapeListLasso disables the shape list and all four; any
// other shape enables the list.
void enableShapeOptions(QToolBar& bar, int shape);

} // namespace vemo
