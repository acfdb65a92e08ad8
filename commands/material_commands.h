// The comic panel frames of a raster layer, kept as materials of the layer:
// adding frames placed by the document's comic guide, restyling the current
// frame's line width and colour, and cutting the current rectangle frame
// into a grid of frames with the divide tool's gutters between them.
//
// Each command is a free function taking the canvas controller first, as
// every edit command does (commands/edit_command.h): it commits a pending
// liquify, records one undo entry and changes the document's current layer.
#pragma once

#include "core/rect.h"
#include "history/update_flags.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaEvent;
class CMangaLayer;

// Where the add dialog puts a new panel: inside a margin of a thirtieth of
// the canvas width, on the comic guide's inner (safe) frame or on its outer
// (trim) frame.
enum TPanelPosition : int {
    kPanelUnspecified = 0,
    kPanelInnerFrame = 1,
    kPanelOuterFrame = 2,
};

// The comic guide can place panels: it is shown and its inner width and
// height are both above 0.
bool comicGuidePlacesPanels(const CMangaDoc& doc);

// The rectangles (canvas pixels) of the panels for the position: one,
// centred on the canvas, or two centred on the pages of a spread. A
// position the guide cannot place, and any unknown one, is taken as
// kPanelUnspecified.
std::vector<TRect> comicPanelRects(const CMangaDoc& doc, int position);

// The colour a new frame gets on the layer: opaque black, or the foreground
// colour made opaque; on an 8-bit layer always the grey of the foreground
// colour, on a 1-bit layer black for a dark foreground colour (the mean of
// its red, green and blue below 128) and white otherwise.
uint32_t comicPanelColor(const CMangaLayer& layer, uint32_t foreColor, bool useForeColor);

// One rectangle frame (x, y, width, height) of the line width appended to
// the current raster layer's materials, then the record "Add Material
// (Koma)". False, with nothing changed, for another layer kind, a full
// material list or a record that could not be stored.
bool addComicPanelMaterial(CMangaEvent* controller, int x, int y, int width, int height,
                           int lineWidth, bool useForeColor);

// The panels of comicPanelRects added one by one (a record each), the
// materials drawn again. The update flags NAVI_R | CHILD_R | LAYER_R when a
// panel was added, else 0.
TUpdateFlags addComicPanels(CMangaEvent* controller, int position, int lineWidth,
                            bool useForeColor);

// The current layer is a raster layer that is not locked: frames may be
// added to it.
bool canAddComicPanel(const CMangaDoc& doc);
// The current layer is a raster layer whose current material is a frame
// (rectangle or polygon): its line and colour may be edited.
bool canEditMaterialFrame(const CMangaDoc& doc);
// The same with a rectangle frame: it may be cut into a grid.
bool canDivideMaterialFrame(const CMangaDoc& doc);

// The current frame's line width (at least 1) and colour, after one record
// of the material with an empty name; the materials drawn again. CHILD_R, or
// 0 with nothing changed when the current material is not a frame or the
// record could not be stored. Unchanged values still record.
TUpdateFlags setMaterialFrameStyle(CMangaEvent* controller, int lineWidth, uint32_t color);

// The current rectangle frame cut into rows by columns of equal frames with
// the divide tool's gutters between them (converted from millimetres at the
// document's resolution unless their unit is pixels), under one record "Div
// Frame (Vector)". The frame keeps the top-left cell; the other cells are
// inserted at its index and take its line width and colour. Nothing, and no
// record, without a rectangle frame, for counts below 1 or for cells that
// would be 0 pixels or less. True when the frame was cut.
bool divideMaterialGrid(CMangaEvent* controller, int rows, int columns);

// The menu's division: nothing while the controller's command-running flag
// is set; on a vector layer the frame rectangle under the point is cut with
// the gutters (divideFrameRectGrid), on a raster layer divideMaterialGrid
// with the counts. NAVI_R | CHILD_R | LAYER_R when something was
// cut, else 0.
TUpdateFlags divideVectorFrame(CMangaEvent* controller, int x, int y, int rows, int columns,
                               int horizontalGap, int verticalGap, bool gapsInPixels);

} // namespace vemo
