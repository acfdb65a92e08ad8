// The commands that change the current selection of a document: select all,
// clear, invert, blur, select by the foreground colour, select from a layer's
// pixels, move, reduce to the bounding rectangle, grow and shrink; and what
// every selection command shares: the four ways of combining a new shape
// with the selection and their undo names, and the members that turn a
// layer grid into selection coverage.
//
// Each command takes the controller first, commits a pending liquify and
// then follows the edit-command sequence of history/edit_command.h: one
// selection record of the whole mask (type 7, with the mode from before)
// under its fixed name, pushed before the mask changes; then the change, the
// new mode and the selection refresh. A command that works out a new mask
// (blur, colour, layer pixels, move, grow, shrink) works it out first, so a
// command that is cancelled, runs out of memory or cannot store its record
// leaves the selection exactly as it was and records nothing.
//
// Every command returns true when it recorded its entry and changed the
// selection, false when it declined (command running, no document, no
// history, bad argument) or could not finish; callers return the update
// flags to the main window either way.
//
// Threads: as every edit command, on the thread that runs the controller.
// The grow and shrink spread their rows over the parallel-for; the mask is
// replaced under the view's document lock.
#pragma once

#include "core/progress.h"
#include "core/rect.h"
#include "image/tile_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CMangaEvent;

// How a new shape or region combines with the selection (s: the shape's
// coverage, d: the selection value).
enum TSelectOp : int {
    kSelectReplace = 0,   // the mask cleared, then the shape becomes the selection
    kSelectAdd = 1,       // shapes: d + (255 - d) s / 255; regions: min(255, d + s)
    kSelectSubtract = 2,  // max(0, d - s)
    kSelectIntersect = 3, // d s / 255
};

// "Select (Rect)", "Select (+Rect)", "Select (-Rect)", "Select (&Rect)" for
// the shape "Rect" and op 0..3; the empty string for any other op.
std::string selectUndoName(int op, const std::string& shape);

// The shape's coverage combined into the mask by op (TSelectOp); with
// saturatingAdd the add sums coverages as the automatic selection does
// (blend op 5) instead of mixing towards 255 (op 4). Shape and mask have the
// canvas size. False, with the mask unchanged, for an op outside 0..3.
bool combineSelection(CImageTile8& mask, const CImageTile8& shape, int op, bool saturatingAdd);

// ---- The members: selection coverage from a layer grid lying at (offsetX,
// offsetY) in canvas pixels (any offset; the grid is placed pixel-exactly).
// Selection pixel p takes the source pixel p - offset where the source grid
// has content there (a tile, or a non-zero fill value); elsewhere it is left
// as it is. With add it becomes the larger of its value and v, else v. v is
// the high byte of the 16-bit alpha (64 bits), the alpha (32 bits), the high
// byte of the value (16 bits, a layer mask), the value (8 bits), 255 for a
// set bit and 0 for a clear one (1 bit). With brightness the 64- and 32-bit
// v is first weighted by (max - luma) / max, truncated, so that dark opaque
// pixels are selected and light ones are not.

void selectionFromTiles64(CImageTile8& mask, const CImageTile64& source, int offsetX, int offsetY,
                          bool add, bool brightness);
void selectionFromTiles32(CImageTile8& mask, const CImageTile32& source, int offsetX, int offsetY,
                          bool add, bool brightness);
void selectionFromTiles16(CImageTile8& mask, const CImageTile16& source, int offsetX, int offsetY,
                          bool add);
void selectionFromTiles8(CImageTile8& mask, const CImageTile8& source, int offsetX, int offsetY,
                         bool add);
void selectionFromTiles1(CImageTile8& mask, const CImageTile1& source, int offsetX, int offsetY,
                         bool add);

// ---- Commands ("tested": declines while the controller's command-running
// flag is set; "held": also holds the flag while it runs)

// "Select (All)", tested: every tile the fill value 255, mode 2.
bool selectAll(CMangaEvent* controller);
// "Select (Clear)", tested: nothing selected, mode 0.
bool selectClear(CMangaEvent* controller);
// "Select (Inverse)", tested: every value v becomes 255 - v, mode 3.
bool selectInverse(CMangaEvent* controller);
// "Select (Gauss)", held: the mask blurred with a Gaussian of the radius
// (at least 1), mode 3.
bool selectGauss(CMangaEvent* controller, int radius, TProgressFunc progress);
// "Select (ForeColor)", held: exactly the pixels whose merged colour is
// opaque and equal to the foreground colour, mode 3. The merged-image cache
// is emptied before and after. The view is left for the caller to repaint.
bool selectByForeColor(CMangaEvent* controller);
// "Select Pixels", not tested: coverage from the layer at the index (nothing
// for an index outside the stack). brightness 0 by opacity, 1 by
// brightness; add 0 replaces the selection, 1 adds to it. Pixels of the
// layer (folders composed, vector layers drawn, 64-, 32-, 8- and 1-bit
// grids at the layer offset) or, while its mask is edited, the mask at the
// mask offset; other kinds add nothing. Mode 3.
bool selectLayerPixels(CMangaEvent* controller, int layerIndex, int brightness, uint8_t add);
// "Select (Move)", tested, with the wait cursor: the selection moved by
// whole pixels; what leaves the canvas is lost, the uncovered area becomes
// unselected. Mode 3.
bool selectMove(CMangaEvent* controller, int dx, int dy);
// "Select (to Rect)", not tested: the exact bounding rectangle of every
// non-zero value becomes fully selected, mode 1 (an empty selection stays
// empty).
bool selectToRect(CMangaEvent* controller);
// "Select (Extend)", held: every selected value spread by `pixels` (at
// least 1) over a square, or with round over a disc, keeping the larger
// coverage. Mode 3. A refusing progress callback cancels the whole command.
bool selectExtend(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress);
// "Select (Shrink)", held: every value becomes the smallest within `pixels`
// (at least 1) over a square, or with round over a disc; the canvas edge
// does not eat into the selection. Mode 3. Cancelled as selectExtend.
bool selectShrink(CMangaEvent* controller, int pixels, uint8_t round, TProgressFunc progress);

// "Select (Auto)", "Select (+Auto)", "Select (-Auto)", "Select (&Auto)"
// for op 0..3, held: the magic wand. The connected region like the pixel at
// (x, y) (canvas pixels) is found on the paint state's wand reference: 0
// the merged image, marked by the current selection so that a region stops
// at its edge (with gap closing the selection is a barrier only when the
// seed lies outside it); 1 the current layer's edit target, the seed moved
// by its offset and the region moved back. Tolerance and gap size are the
// wand's. expand > 0 grows the region (square), < 0 shrinks it, the canvas
// edge eating in; with the wand's antialiasing its edges are smoothed
// (filter/mask_edges.h). Replace and add sum coverages, subtract and intersect
// take op 7 and 8; intersect leaves the selection outside a layer grid
// alone. Mode 3. Nothing found, a refused progress callback or an op
// outside 0..3: false, nothing recorded.
bool selectAuto(CMangaEvent* controller, int x, int y, int op, int expand,
                TProgressFunc progress);

// ---- Selection shapes (tested; the view's rotation turns the shape so
// that it stands upright on screen). (x, y, width, height) is the dragged
// rectangle in canvas pixels; shape width and height are its extent along
// the screen axes, which a rotated view draws turned about its centre.
// Antialiased edges unless the paint state's selectAA is off (then only 0
// and 255). Each records once under its name ("Select (Rect)", "Select
// (+Rect)", ...) with the mode from before, and combines by op as
// combineSelection does.

// "Select (Rect)": on an upright view the pixel-exact rectangle cut to the
// canvas (mode 1 when replacing); with the selection bar's "RoundCorner"
// (selectOption3) a rounded rectangle of the ratio selectScale, a shape of
// mode 3, as on a turned view; a rectangle of no size deselects through
// "Select (Clear)" when anything is selected and does nothing otherwise.
bool selectRect(CMangaEvent* controller, double x, double y, double width, double height,
                double shapeWidth, double shapeHeight, int op);
// "Select (Ellipse)": the ellipse inside the rectangle; mode 3. No size:
// as selectRect.
bool selectEllipse(CMangaEvent* controller, double x, double y, double width, double height,
                   double shapeWidth, double shapeHeight, int op);
// "Select (Polygon)": the closed polygon through the points, filled by the
// non-zero winding rule (a figure eight selects both loops); fewer than three
// points fill nothing but still record. Mode 3. With smooth (the polygon
// tool) and "RoundCorner", the smooth closed curve through the points with
// selectScale as its tension.
bool selectPolygon(CMangaEvent* controller, const std::vector<TPointD>& points, int op,
                   uint8_t smooth = 0);
// The lasso: the points smoothed along the spline through them
// (smoothPolyline), then selectPolygon, under the same names.
bool selectPath(CMangaEvent* controller, const std::vector<TPointD>& points, int op);

} // namespace vemo
