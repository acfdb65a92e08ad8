// Cutting comic frames in two along a line (the divide tool's drag) or into
// a grid, with a gutter between the pieces. On a vector layer the frames are
// its frame rectangles and frame polygons; on a raster layer its frame
// materials. The divided frame keeps the first piece; each further piece is
// a new frame with the divided one's properties, and the command makes one
// undo record of the layer, only when something was cut.
#pragma once

#include "core/rect.h"
#include "history/update_flags.h"

#include <vector>

namespace vemo {

class CMangaEvent;

// The two outlines a cut of the closed outline along the line through
// (p0, p1) gives, with the cut lines moved h pixels to each side; empty when
// the line does not cross the outline exactly twice within the segment p0
// to p1, or when the moved lines miss the crossed edges. The first piece
// holds the outline's first point. Public for the tests.
struct TFrameCut {
    int edgeA = -1;
    int edgeB = -1;
    TPointD crossA;
    TPointD crossB;
    std::vector<TPointD> first;
    std::vector<TPointD> second;
};
bool cutOutlineAlongLine(const std::vector<TPointD>& outline, TPointD p0, TPointD p1, double h,
                         TFrameCut& cut);

// The document's frame gutter (the canvas settings') in pixels for a cut
// along a vertical line (the horizontal gutter) or a horizontal one.
int documentFrameGap(const CMangaEvent* controller, bool verticalLine);

// The divide tool's release: nothing while a command runs or for two equal
// points; on a vector layer every frame object the line crosses is cut
// ("Div Frame"; withoutGap makes the pieces meet), on another layer every
// frame material ("Div Frame (Material)"). True when something was cut.
bool divideFrameLine(CMangaEvent* controller, int x0, int y0, int x1, int y1, bool withoutGap);
bool divideVectorFramesAlongLine(CMangaEvent* controller, int x0, int y0, int x1, int y1,
                                 bool withoutGap);
bool divideMaterialsAlongLine(CMangaEvent* controller, int x0, int y0, int x1, int y1);

// The first frame rectangle (object kind 6) of the current vector layer, in
// list order, that holds the canvas point; index -1 and false when there is
// none or the layer is no vector layer.
bool findFrameRectAt(CMangaEvent* controller, int x, int y, int& index);

// The frame rectangle of the current vector layer under (x, y) cut into rows
// by columns with the gutters between (millimetres unless gapsInPixels),
// under "Div Frame (Vector)". True when it was cut.
bool divideFrameRectGrid(CMangaEvent* controller, int x, int y, int rows, int columns,
                         int horizontalGap, int verticalGap, bool gapsInPixels);

} // namespace vemo
