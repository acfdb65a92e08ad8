// The option bars of the brush and eraser ("BrushBar") and of the dot brush
// ("DotBar"): stroke shape, symmetry, anti-aliasing, stabilizer and
// zero-pressure ends; dot size, opacity and anti-aliasing. The controls only
// hold values, named after their role ("brushShapeCheck", ...) so the main
// window finds them; the shape controls of the two bars mirror each other.
#pragma once

#include "brush/symmetry_ruler.h"
#include "ui/app/brush_bar_settings.h"

#include <QtCore/QStringList>

#include <array>

class QToolBar;

namespace vemo {

// The stroke shape of the shape list's index while the shape box is checked
// and no selection tool is current (0 free hand otherwise): 1 line,
// 2 polyline, 3 polygon, 4 rectangle, 5 ellipse, 6 curve; square and circle
// set equalSides.
int strokeShapeFor(bool shapeChecked, int index, bool selectionTool, bool& equalSides);

// The symmetry rulers the brush symmetry list selects (15 items, and 15 for
// no symmetry) and the shape list's (10 items, and 10 for none).
std::array<CSymmetryRuler, 16> brushSymmetryPresets();
std::array<CSymmetryRuler, 11> shapeSymmetryPresets();

// The brush symmetry list's items; the shape lists show the first ten.
QStringList brushSymmetryItems();
constexpr int kShapeSymmetryItemCount = 10;

// Appends the brush bar's controls after its snap buttons, and the dot
// bar's to an empty bar; then joins the two bars' shape controls.
void fillBrushBar(QToolBar& bar);
void fillDotBar(QToolBar& bar);
void linkShapeControls(QToolBar& brushBar, QToolBar& dotBar);

} // namespace vemo
