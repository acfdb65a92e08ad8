/*
 * Cuts comic frames into pieces: the struck frame shrinks to the first piece and new frames are
 * added for the others. A line drag enters at divideFrameLine, which picks the vector or the
 * material cutter by layer kind; both look for the line's crossings with a closed outline and
 * share splitOutline, but differ in where the gutter comes from and how the cut points are moved.
 * The grid cutter works straight from the rectangle under a point. All three record the layer for
 * undo before their first change.
 */
#include "commands/frame_division.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "core/numeric.h"
#include "history/undo_history.h"
#include "objects/vector_list.h"
#include "transform/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

struct TCrossing {
    int edge = -1;
    TPointD point;
};

double frameDivisionPointDistance(TPointD a, TPointD b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Edge k runs from point k to the next, and the modulo closes the outline: with four points, edge
// 3 leads from point 3 back to point 0. An empty outline must not get here, as the modulo would
// divide by zero.
TSegment edgeOf(const std::vector<TPointD>& outline, int k)
{
    return TSegment::fromPoints(outline[size_t(k)], outline[(size_t(k) + 1) % outline.size()]);
}

// The crossing of the line with edge k, when it falls on both segments.
bool crossEdge(const TSegment& line, const std::vector<TPointD>& outline, int k, TPointD& at)
{
    const TSegment edge = edgeOf(outline, k);
    return line.lineIntersectionPoint(edge, at) && line.projectsInside(at)
        && edge.projectsInside(at);
}

// Edges are walked in rising order, so the first hit has the lower edge number, as splitOutline
// requires. divideMaterialsAlongLine has empty edges skipped because it divides by the edge
// length.
std::vector<TCrossing> crossings(const TSegment& line, const std::vector<TPointD>& outline,
                                 bool skipEmptyEdges)
{
    std::vector<TCrossing> out;
    for (int k = 0; k < int(outline.size()); ++k) {
        const TSegment edge = edgeOf(outline, k);
        if (skipEmptyEdges && edge.x1 == edge.x2 && edge.y1 == edge.y2)
            continue;
        TCrossing c;
        if (crossEdge(line, outline, k, c.point)) {
            c.edge = k;
            out.push_back(c);
        }
    }
    return out;
}

// The corner order fixes the edge numbers: a vertical cut hits edges 0 and 2, a horizontal one
// edges 1 and 3. The first piece of such a cut, which holds corner 0, is therefore the left or the
// upper one.
std::vector<TPointD> frameDivisionFrameCorners(const TRect& r)
{
    const double x = r.x, y = r.y, w = r.width, h = r.height;
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// A gutter in pixels: a value in millimetres becomes (int)(mm x 0.1 x dpi /
// 2.54).
int gapPixels(int value, bool inPixels, int dpi)
{
    return inPixels ? value : cmToPixel(value * 0.1, dpi);
}

// Gives the main direction of a drag, not whether it is exactly upright; a drag as wide as it is
// high counts as horizontal.
bool isVerticalLine(int x0, int y0, int x1, int y1)
{
    return std::abs(x0 - x1) < std::abs(y0 - y1);
}

// The pieces of an outline cut at the two crossings (edges a < b), each
// crossing given as its point on the first piece's side and on the second's.
void splitOutline(const std::vector<TPointD>& outline, int a, int b, TPointD firstA, TPointD firstB,
                  TPointD secondA, TPointD secondB, TFrameCut& cut)
{
    // With corners 0 to 3 cut across edges 0 and 2, the first piece becomes corner 0, firstA,
    // firstB, corner 3, and the second secondA, corner 1, corner 2, secondB. Both keep the
    // outline's direction. When b is the closing edge, nothing follows firstB.
    cut.first.assign(outline.begin(), outline.begin() + a + 1);
    cut.first.push_back(firstA);
    cut.first.push_back(firstB);
    cut.first.insert(cut.first.end(), outline.begin() + b + 1, outline.end());
    cut.second.clear();
    cut.second.push_back(secondA);
    cut.second.insert(cut.second.end(), outline.begin() + a + 1, outline.begin() + b + 1);
    cut.second.push_back(secondB);
}

} // namespace

bool cutOutlineAlongLine(const std::vector<TPointD>& outline, TPointD p0, TPointD p1, double h,
                         TFrameCut& cut)
{
    const double length = frameDivisionPointDistance(p0, p1);
    if (outline.size() < 3 || length == 0.0)
        return false;
    const TSegment line = TSegment::fromPoints(p0, p1);
    const std::vector<TCrossing> found = crossings(line, outline, false);
    // splitOutline handles one way in and one way out, so a drag that ends inside the frame, or
    // one that crosses a concave outline four times, leaves it whole.
    if (found.size() != 2)
        return false;
    cut.edgeA = found[0].edge;
    cut.edgeB = found[1].edge;
    cut.crossA = found[0].point;
    cut.crossB = found[1].point;
    // s puts plus on the first piece's side whichever way the drag went. For a frame from 0 to 100
    // cut downwards at x = 50, the top edge is found first and lies nearer p0, so s is 1, the
    // normal is (-1, 0) and plus runs at 50 - h. Dragged upwards, the normal and s both flip, and
    // plus stays at 50 - h.
    const double s =
        frameDivisionPointDistance(found[0].point, p0) > frameDivisionPointDistance(found[1].point, p0) ? -1.0 : 1.0;
    // The left normal of the line's direction.
    const double nx = -(p1.y - p0.y) / length;
    const double ny = (p1.x - p0.x) / length;
    const auto moved = [&](double by) {
        return TSegment(p0.x + nx * by, p0.y + ny * by, p1.x + nx * by, p1.y + ny * by);
    };
    const TSegment plus = moved(h * s);
    const TSegment minus = moved(-h * s);
    TPointD a0, a1, b0, b1;
    // The moved lines must meet the same two edges as the drag itself; a cut so near a corner that
    // one of them slides off its edge is refused. By then cut already holds edges and crossings,
    // so callers may use it only after a true result.
    if (!crossEdge(plus, outline, cut.edgeA, a0) || !crossEdge(plus, outline, cut.edgeB, a1)
        || !crossEdge(minus, outline, cut.edgeA, b0) || !crossEdge(minus, outline, cut.edgeB, b1))
        return false;
    splitOutline(outline, cut.edgeA, cut.edgeB, a0, a1, b0, b1, cut);
    return true;
}

int documentFrameGap(const CMangaEvent* controller, bool verticalLine)
{
    const CMangaDoc* doc = controller ? controller->document() : nullptr;
    const CCanvasSettings* settings = controller ? controller->canvasSettings() : nullptr;
    const CCanvasSettings defaults;
    const CCanvasSettings& s = settings ? *settings : defaults;
    const int value = verticalLine ? s.divideX : s.divideY;
    // Unit 1 stands for pixels here, whereas the paint state read in divideMaterialsAlongLine uses
    // 0 for them.
    return gapPixels(value, s.divideUnit == 1, doc ? doc->dpi() : 600);
}

bool divideFrameLine(CMangaEvent* controller, int x0, int y0, int x1, int y1, bool withoutGap)
{
    if (!controller || isCommandRunning(controller) || (x0 == x1 && y0 == y1))
        return false;
    const TEditContext context(controller);
    const CMangaLayer* layer = context.currentLayer();
    if (!layer)
        return false;
    if (layer->isVector())
        return divideVectorFramesAlongLine(controller, x0, y0, x1, y1, withoutGap);
    // withoutGap ends here: the material cutter takes its gutter from the paint state and has no
    // parameter to drop it.
    return divideMaterialsAlongLine(controller, x0, y0, x1, y1);
}

bool divideVectorFramesAlongLine(CMangaEvent* controller, int x0, int y0, int x1, int y1,
                                 bool withoutGap)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!context.doc || !context.history || !layer || !layer->isVector())
        return false;
    const bool vertical = isVerticalLine(x0, y0, x1, y1);
    const int gap = documentFrameGap(controller, vertical);
    // Half the gutter, rounded up, goes to each side, and odd gives the surplus pixel back to the
    // second piece. A gap of 5 makes h = 3 and odd = 1: cut at 50, the first piece ends at 47 and
    // the second starts at 52. The polygon cuts take h on both sides without odd.
    const int h = withoutGap ? 0 : (gap + 1) / 2;
    const int odd = withoutGap ? 0 : gap % 2;
    const TPointD p0(x0, y0), p1(x1, y1);
    const int layerIndex = context.doc->currentLayerIndex();
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    CEditLock lock(context.view);
    bool recorded = false;
    // The count is taken before the loop because new pieces are appended to the same list and must
    // not be visited in turn.
    const int n = objects.count();
    for (int i = 0; i < n; ++i) {
        CVectorObject* object = objects.at(i);
        const int kind = object ? object->kind() : kVectorNone;
        if (kind != kVectorFrame && kind != kVectorFrameRect)
            continue;
        const std::vector<TPointD> outline =
            kind == kVectorFrame ? object->points : frameDivisionFrameCorners(object->rect);
        TFrameCut cut;
        if (!cutOutlineAlongLine(outline, p0, p1, h, cut))
            continue;
        if (!recorded) {
            // Recorded once, just before the first change, so the record holds the layer with all
            // its frames still whole. If it fails, nothing has been altered yet.
            if (!context.history->pushLayer(*layer, layerIndex, "Div Frame"))
                return false;
            recorded = true;
        }
        const TRect r = object->rect;
        const double radius = object->props.lineWidth;
        const bool slant = cut.crossA.x != cut.crossB.x && cut.crossA.y != cut.crossB.y;
        // The second piece's geometry, applied once the object exists.
        bool secondIsRect = false;
        TRect second;
        // A frame polygon stays a polygon even under an upright cut. A rectangle stays one only
        // when both crossings agree exactly in x or in y; a downward drag from x = 50 to x = 51
        // turns both pieces into polygons.
        if (kind == kVectorFrame || slant) {
            object->setFramePolygon(cut.first, radius);
        } else if (cut.crossA.x == cut.crossB.x) {
            const int at = int(cut.crossA.x);
            secondIsRect = true;
            if (withoutGap) {
                object->setFrameRect(r.x, r.y, at - r.x, r.height, radius);
                second = TRect(at, r.y, r.x + r.width - at, r.height);
            } else {
                object->setFrameRect(r.x, r.y, at - r.x - h, r.height, radius);
                second = TRect(at + h - odd, r.y, r.x + r.width + odd - at - h, r.height);
            }
        } else {
            const int at = int(cut.crossA.y);
            secondIsRect = true;
            if (withoutGap) {
                object->setFrameRect(r.x, r.y, r.width, at - r.y, radius);
                second = TRect(r.x, at, r.width, r.y + r.height - at);
            } else {
                object->setFrameRect(r.x, r.y, r.width, at - r.y - h, radius);
                second = TRect(r.x, at + h - odd, r.width, r.y + r.height + odd - at - h);
            }
        }
        object->resetThumbnail();
        object->updateThumbnail();
        // A full list takes no new piece; the frame keeps its first one.
        CVectorObject* piece = context.doc->insertVectorObject(layer, objects.count());
        if (!piece)
            continue;
        if (secondIsRect)
            piece->setFrameRect(second.x, second.y, second.width, second.height, radius);
        else
            piece->setFramePolygon(cut.second, radius);
        // The properties carry a kind of their own, so the piece's kind is read before they are
        // copied over and put back afterwards.
        const int pieceKind = piece->kind();
        piece->props = object->props;
        piece->props.kind = pieceKind;
        objects.setActive(objects.count() - 1);
        piece->resetThumbnail();
        piece->updateThumbnail();
    }
    if (recorded)
        layer->refreshVectorImage(); // the layer's picture follows its objects
    refreshVectorObject(controller, layer, nullptr);
    return recorded;
}

bool divideMaterialsAlongLine(CMangaEvent* controller, int x0, int y0, int x1, int y1)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!context.doc || !context.history || !layer || layer->isVector() || (x0 == x1 && y0 == y1))
        return false;
    const CPaintState* paint = controller->paintState();
    const CPaintState defaults;
    const CPaintState& gaps = paint ? *paint : defaults;
    const int dpi = context.doc->dpi();
    const bool vertical = isVerticalLine(x0, y0, x1, y1);
    const int gap = vertical ? gapPixels(gaps.divideX, gaps.divideUnitX == 0, dpi)
                             : gapPixels(gaps.divideY, gaps.divideUnitY == 0, dpi);
    const int h = (gap + 1) / 2;
    const int odd = gap % 2;
    const TSegment line(x0, y0, x1, y1);
    const double lineLength = std::hypot(double(x1 - x0), double(y1 - y0));
    CMaterialList& list = layer->materials();
    CEditLock lock(context.view);
    bool recorded = false;
    const int n = list.items.count();
    for (int i = 0; i < n; ++i) {
        CMaterial* material = list.items.at(i);
        if (!material
            || (material->kind != kMaterialFrameRect && material->kind != kMaterialFramePoly))
            continue;
        const TRect r = material->placement.rect();
        const std::vector<TPointD> outline =
            material->kind == kMaterialFrameRect ? frameDivisionFrameCorners(r) : material->placement.points;
        // Each crossing moved along its edge by h / sin of the angle, so the
        // gutter measured across the cut is h on each side.
        struct TShifted {
            int edge;
            TPointD at, minus, plus;
        };
        std::vector<TShifted> kept;
        for (const TCrossing& c : crossings(line, outline, true)) {
            const TSegment edge = edgeOf(outline, c.edge);
            const double ex = edge.x2 - edge.x1, ey = edge.y2 - edge.y1;
            const double edgeLength = std::hypot(ex, ey);
            // The dot product over both lengths is the cosine of the angle between line and edge.
            // Neither length is zero, since equal drag points were refused above and empty edges
            // skipped. Rounding can push the quotient just past 1, where acos gives NaN, hence the
            // clamp below.
            const double cosine = ((x1 - x0) * ex + (y1 - y0) * ey) / (lineLength * edgeLength);
            const double sine = std::sin(std::acos(std::clamp(cosine, -1.0, 1.0)));
            // At a right angle d equals h; at 30 degrees the sine is 0.5, so h = 5 moves the
            // points 10 pixels along the edge. A line parallel to the edge would divide by zero
            // and takes h as it is.
            const double d = sine == 0.0 ? h : h / sine;
            const double ux = ex / edgeLength, uy = ey / edgeLength;
            TShifted s{c.edge,
                       c.point,
                       {c.point.x - d * ux, c.point.y - d * uy},
                       {c.point.x + d * ux, c.point.y + d * uy}};
            if (edge.projectsInside(s.minus) && edge.projectsInside(s.plus))
                kept.push_back(s);
        }
        if (kept.size() != 2)
            continue;
        if (!recorded) {
            if (!context.history->pushLayer(*layer, context.doc->currentLayerIndex(),
                                            "Div Frame (Material)"))
                return false;
            context.doc->setModified();
            recorded = true;
        }
        TMaterialPlacement piece;
        piece.color = material->placement.color;
        const int fw = material->placement.fw;
        const bool shareX = kept[0].at.x == kept[1].at.x;
        const bool shareY = kept[0].at.y == kept[1].at.y;
        bool pieceIsRect = false;
        if (material->kind == kMaterialFrameRect && vertical && shareX) {
            const int at = int(kept[0].at.x);
            // A placement takes the right and bottom sides here, where a vector object takes width
            // and height. With a frame from 0 to 100, at = 50 and a gap of 5, the pieces run from
            // 0 to 47 and from 52 to 100.
            material->placement.setFrameRect(r.x, r.y, at - h, r.y + r.height, fw);
            piece.setFrameRect(at + h - odd, r.y, r.x + r.width, r.y + r.height, fw);
            pieceIsRect = true;
        } else if (material->kind == kMaterialFrameRect && !vertical && shareY) {
            const int at = int(kept[0].at.y);
            material->placement.setFrameRect(r.x, r.y, r.x + r.width, at - h, fw);
            piece.setFrameRect(r.x, at + h - odd, r.x + r.width, r.y + r.height, fw);
            pieceIsRect = true;
        } else {
            TFrameCut cut;
            // Minus lies towards an edge's start and plus towards its end. Going round the
            // outline, the first piece turns off before the cut on the first edge and rejoins
            // after it on the second, so it takes minus there and plus here; the second piece gets
            // the other two points.
            splitOutline(outline, kept[0].edge, kept[1].edge, kept[0].minus, kept[1].plus,
                         kept[0].plus, kept[1].minus, cut);
            material->placement.setPolygon(cut.first, fw);
            // The next cut chooses the outline by kind, so a rectangle cut at a slant must change
            // kind along with its shape.
            material->kind = kMaterialFramePoly;
            piece.setPolygon(cut.second, fw);
        }
        piece.color = material->placement.color;
        if (!list.insert(list.items.count(), piece, pieceIsRect, false))
            continue;
    }
    if (recorded)
        list.render();
    refreshVectorObject(controller, layer, nullptr);
    return recorded;
}

bool findFrameRectAt(CMangaEvent* controller, int x, int y, int& index)
{
    index = -1;
    const CMangaLayer* layer = TEditContext(controller).currentLayer();
    if (!layer || !layer->isVector())
        return false;
    const TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i) {
        const CVectorObject* o = objects.at(i);
        if (o && o->kind() == kVectorFrameRect && o->rect.contains(x, y)) {
            index = i;
            return true;
        }
    }
    return false;
}

bool divideFrameRectGrid(CMangaEvent* controller, int x, int y, int rows, int columns,
                         int horizontalGap, int verticalGap, bool gapsInPixels)
{
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!context.doc || !context.history || !layer || !layer->isVector())
        return false;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    int index = -1;
    (void)findFrameRectAt(controller, x, y, index);
    if (index < 0 || rows < 1 || columns < 1)
        return false;
    const int dpi = context.doc->dpi();
    const int hgap = gapPixels(horizontalGap, gapsInPixels, dpi);
    const int vgap = gapPixels(verticalGap, gapsInPixels, dpi);
    CVectorObject* frame = objects.at(index);
    const TRect r = frame->rect;
    // The gutters between the cells come off first and the rest is shared out in whole pixels: 101
    // wide in 3 columns with a gap of 5 gives (101 - 10) / 3 = 30, and the pixel left over stays
    // free at the right. Gutters that use up the frame give a size of 0 or less and are refused
    // before the undo record.
    const int cellW = (r.width + (1 - columns) * hgap) / columns;
    const int cellH = ((1 - rows) * vgap + r.height) / rows;
    if (cellW <= 0 || cellH <= 0)
        return false;
    CEditLock lock(context.view);
    if (!context.history->pushLayer(*layer, context.doc->currentLayerIndex(), "Div Frame (Vector)"))
        return false;
    const double radius = frame->props.lineWidth;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // Cell (0, 0) comes first and reuses the frame itself, which is why the cells are
            // computed from the copy r and not from the frame's changed rectangle.
            CVectorObject* piece = frame;
            if (i != 0 || j != 0) {
                // Each piece goes in at the frame's place, above it.
                piece = context.doc->insertVectorObject(layer, index);
                if (!piece)
                    continue;
                objects.setActive(index);
                // The insertion pushes the frame one place on, and index follows it. A 2 by 2 cut
                // of a frame at 4 puts the new pieces at 4, 5 and 6 and leaves the frame at 7.
                ++index;
                (void)piece->copyFrom(*frame, context.doc);
            }
            piece->setFrameRect(r.x + i * (cellW + hgap), r.y + j * (cellH + vgap), cellW, cellH,
                                radius);
            piece->resetThumbnail();
            piece->updateThumbnail();
        }
    layer->refreshVectorImage();
    refreshVectorObject(controller, layer, nullptr);
    return true;
}

} // namespace vemo
