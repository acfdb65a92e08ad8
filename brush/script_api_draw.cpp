// The bs_ functions that draw: pixels, rectangles, ellipses and round dabs,
// the script polygon and path with their fill, and the reset of what the
// stroke drew. Where a call lands depends on the script's draw mode and the
// target's depth: mode 0 the colour buffer of 32-bit targets, mode 1 the
// coverage buffer, mode 2 the layer itself; 8- and 1-bit targets take ink or
// bits straight into the layer in modes 0 and 2. Every call marks its bounds
// dirty in the current copy, also when its mode draws nothing.
#include "brush/brush_script.h"
#include "brush/script_api.h"

#include "blend/pixel_color.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"
#include "draw/dab_dispatch.h"
#include "draw/polygon_fill.h"
#include "draw/shape_outlines.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The most points the polygon and segments the path keep: they live in
// engine memory, which the state's memory cap does not cover.
constexpr size_t kMaxPolygonPoints = 100000;
// Both limits are tested before adding, so exactly 100000 points or segments fit; a call beyond
// that is ignored without an error and the script goes on with the shape it has.
constexpr int kMaxPathSegments = 100000;

// What one drawing call works with.
struct TDrawCall {
    // A snapshot for one call: mode, offsets and erase flag are copied when it is built, so each
    // drawing function builds its own instead of keeping one between calls.
    CStrokeEngine& engine;
    TScriptResources& res;
    const TStrokeTarget& target;
    int mode;
    // Layer pixel plus offset gives the canvas position: with left = 10, layer x 5 is canvas x 15.
    // The layer images are addressed in layer pixels, the stroke buffers and the selection in
    // canvas pixels, and mixing the two shifts the drawing.
    int left; // layer offset
    int top;
    bool erase;

    explicit TDrawCall(CStrokeEngine& e)
        : engine(e), res(e.scriptResources()), target(e.target()), mode(e.scriptResources().drawMode),
          left(e.layerOffsetX()), top(e.layerOffsetY()), erase(e.eraseMode() != 0)
    {
    }

    // Mode 0 counts as well, although on 32-bit targets it ends in the colour buffer; the 32-bit
    // branches separate modes 0 and 2 themselves after this test.
    bool drawsLayer() const { return mode == 0 || mode == 2; }
    // Also true for mode 1. The 1-bit branches test this one, so a 1-bit layer takes bits in each
    // of the three modes.
    bool drawsAtAll() const { return mode >= 0 && mode <= 2; }
    CStrokeBuffers* buffers() const { return target.buffers; }
};

// Ink of a colour on 8-bit layers and its bit on 1-bit layers, by the mean
// of the channels.
int meanOf(uint32_t c) { return (int(red32(c)) + int(green32(c)) + int(blue32(c))) / 3; }
// Dark paint means much ink: black gives 255 and white 0. The channels 100, 150, 200 have the mean
// 150 and give ink 105.
uint8_t inkOf(uint32_t c) { return uint8_t(255 - meanOf(c)); }
// The threshold lies between 127 and 128: a mean of 127 sets the bit, a mean of 128 clears it.
uint8_t bitOf(uint32_t c) { return meanOf(c) < 128 ? 1 : 0; }

// Reads r, g, b from argument k on and forces alpha to 255. The strength of the paint travels
// separately as the opacity argument, so it must not be looked for in the colour.
uint32_t opaque(const TScriptArgs& a, int k)
{
    return 0xFF000000u | uint32_t(a.component(k)) << 16 | uint32_t(a.component(k + 1)) << 8
           | uint32_t(a.component(k + 2));
}

// The points' bounds, each point truncated, grown by 2 on every side.
TRect listBounds(const TPointLists& lists)
{
    TRect r;
    for (const TPointList& list : lists)
        for (const TPointD& p : list)
            r.unitePoint(saturateTrunc(p.x), saturateTrunc(p.y));
    // Truncation can put a point almost a whole pixel inside the shape's edge, 10.9 becoming 10;
    // the margin keeps such edge pixels in the dirty area.
    r.inflate(2, 2);
    return r;
}

// Shifts a copy, because fillShape still needs the unmoved layer positions for its dirty rectangle
// after the fill.
TPointLists moved(const TPointLists& lists, double dx, double dy)
{
    TPointLists out = lists;
    for (TPointList& list : out)
        for (TPointD& p : list) {
            p.x += dx;
            p.y += dy;
        }
    return out;
}

// Fills closed point lists (layer pixels) by the mode and depth; the
// selection masks the fill at canvas positions.
void fillLists(const TDrawCall& d, const TPointLists& lists, bool antialias, uint32_t colour,
               int opacity)
{
    const TStrokeTarget& t = d.target;
    if (!d.drawsAtAll())
        return;
    TPolygonFill fill(antialias);
    // The mask is read at canvas positions. Branches that fill a layer pass the offset in maskX
    // and maskY; branches that fill a stroke buffer move the points to the canvas instead and
    // leave the mask offset alone. Doing both would apply the offset twice.
    fill.mask = t.selection;
    if (t.mode == kTarget1) {
        if (!t.target1)
            return;
        fill.maskX = d.left;
        fill.maskY = d.top;
        (void)fillPolygonsTile1(&fill, *t.target1, lists, d.erase ? 0 : bitOf(colour), 255);
        return;
    }
    if (t.mode != kTarget32 && t.mode != kTarget8)
        return;
    // Tested before the depth, so 32-bit and 8-bit targets share this branch. Coverage is written
    // as 255 at the given opacity; neither the colour nor the erase flag plays a part.
    if (d.mode == 1) {
        if (!d.buffers())
            return;
        // Asks the fill to keep the larger coverage where shapes overlap, the rule bsPixelSet
        // spells out by hand for one pixel.
        fill.keepMax = 1;
        (void)fillPolygonsTile8(&fill, d.buffers()->coverage8, moved(lists, d.left, d.top), 255,
                                opacity);
        return;
    }
    if (!d.drawsLayer())
        return;
    // Erasing on an 8-bit layer is painting ink 0 at the given opacity, so a half-opaque eraser
    // removes only part of the ink.
    if (t.mode == kTarget8) {
        if (!t.target8)
            return;
        fill.maskX = d.left;
        fill.maskY = d.top;
        (void)fillPolygonsTile8(&fill, *t.target8, lists, d.erase ? 0 : inkOf(colour), opacity);
        return;
    }
    if (d.mode == 2) {
        if (!t.target32)
            return;
        fill.maskX = d.left;
        fill.maskY = d.top;
        (void)fillPolygonsTile32(&fill, *t.target32, lists, colour, opacity);
    } else if (d.buffers()) {
        (void)fillPolygonsTile32(&fill, d.buffers()->color32, moved(lists, d.left, d.top), colour,
                                 opacity);
    }
}

// Takes layer pixels, fills with antialiasing whatever the script's setting, and then marks the
// bounds. The marking does not depend on whether fillLists found something to paint on.
void fillShape(CStrokeEngine& e, const TPointLists& lists, uint32_t colour, int opacity)
{
    const TDrawCall d(e);
    fillLists(d, lists, true, colour, opacity);
    e.markScriptRect(listBounds(lists));
}

// Arguments are x, y, r, g, b, opacity. The selection is folded into the opacity first, and the
// depth and mode then choose the image that receives the pixel.
int bsPixelSet(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return 0;
    const TScriptArgs a(lua, 6);
    const int x = saturateTrunc(a.number(0)), y = saturateTrunc(a.number(1));
    const uint32_t colour = opaque(a, 2);
    int opacity = a.component(5);
    const TDrawCall d(*e);
    const TStrokeTarget& t = d.target;
    // Summed in 64 bits, since x may be saturated at the 32-bit limit and adding the offset would
    // overflow an int. The narrowing casts further down are valid only where canvasInside holds.
    const int64_t cx = int64_t(x) + d.left, cy = int64_t(y) + d.top;
    const bool canvasInside = cx >= 0 && cy >= 0 && cx <= INT32_MAX && cy <= INT32_MAX;
    int selectionValue = 255;
    if (t.selection) {
        // Positions outside the selection image count as unselected. Without a selection the value
        // stays 255 and the opacity is left as given.
        selectionValue = canvasInside && cx < t.selection->width && cy < t.selection->height
                             ? int(t.selection->getPixel(int(cx), int(cy)))
                             : 0;
        // Divides the product by 255, rounding down, with shifts alone: 255 and 255 give v =
        // 65026, then (65026 + 254) >> 8 = 255, so full opacity survives full selection. 200 and
        // 128 give 100.
        const int v = opacity * selectionValue + 1;
        opacity = (v + (v >> 8)) >> 8;
    }
    const int luma = luma32(colour);
    if (t.mode == kTarget1) {
        // A bit cannot be partly set, so the selection becomes a yes or no: 127 blocks the pixel
        // and 128 lets it through. The opacity is not consulted.
        if (t.target1 && selectionValue >= 128 && d.drawsAtAll())
            t.target1->setPixel(x, y, d.erase || luma >= 128 ? 0 : 1);
    } else if ((t.mode == kTarget32 || t.mode == kTarget8) && d.mode == 1) {
        CStrokeBuffers* b = d.buffers();
        // Coverage can only rise here: a pixel at 200 ignores an opacity of 120, and a pixel at
        // 120 is raised to 200 by an opacity of 200. Setting the same pixel repeatedly therefore
        // does not build it up.
        if (b && opacity > 0 && canvasInside && b->coverage8.getPixel(int(cx), int(cy)) < opacity)
            b->coverage8.setPixel(int(cx), int(cy), uint8_t(opacity));
    } else if (d.drawsLayer() && opacity > 0) {
        if (t.mode == kTarget32) {
            // Mode 2 writes the layer at x, y; mode 0 writes the colour buffer at cx, cy and so
            // needs canvasInside as well.
            CImageTile32* dst = d.mode == 2 ? t.target32 : (d.buffers() ? &d.buffers()->color32 : nullptr);
            if (dst && d.mode == 2)
                dst->blendPixel(x, y, colour, opacity);
            else if (dst && canvasInside)
                dst->blendPixel(int(cx), int(cy), colour, opacity);
        } else if (t.mode == kTarget8 && t.target8) {
            if (d.erase)
                t.target8->setPixel(x, y, 0);
            else
                t.target8->blendPixel(x, y, uint8_t(255 - luma), opacity);
        }
    }
    e->markScriptPoint(x, y);
    return 0;
}

// Arguments are x, y, width, height, r, g, b, opacity. Plain cases go to direct rectangle fills;
// those that need a mask or the coverage rule go through fillLists.
int bsRect(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return 0;
    const TScriptArgs a(lua, 8);
    const TDrawCall d(*e);
    const TStrokeTarget& t = d.target;
    // The rectangle held to the target first, so no sum below overflows.
    TRect r;
    // With x = -5 and width 20 on a target 100 wide, the part kept is x = 0, width 15.
    r.setIntersection(TRect(a.integer(0), a.integer(1), a.integer(2), a.integer(3)),
                      TRect(0, 0, e->targetWidth(), e->targetHeight()));
    // A rectangle with no part on the target ends the call here and marks nothing dirty.
    if (r.isNull())
        return 0;
    const uint32_t colour = opaque(a, 4);
    const int opacity = a.component(7);
    // The direct fills below are given neither a selection nor a keep-the-larger rule, so both
    // cases have to take the shape route.
    const bool plain = !t.selection && d.mode != 1;
    if (plain && t.mode == kTarget32 && d.drawsLayer()) {
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        p.color = colour;
        p.opacity = uint8_t(opacity);
        if (d.mode == 2 && t.target32)
            (void)fillRectWith(*t.target32, p, r.x, r.y, r.width, r.height);
        else if (d.mode == 0 && d.buffers())
            (void)fillRectWith(d.buffers()->color32, p, r.x + d.left, r.y + d.top, r.width,
                               r.height);
    } else if (plain && t.mode == kTarget8 && d.drawsLayer() && t.target8) {
        TBlendParam8 p;
        p.op = kBlendNormalOver;
        p.color = d.erase ? 0 : inkOf(colour);
        p.opacity = uint8_t(opacity);
        (void)fillRectWith(*t.target8, p, r.x, r.y, r.width, r.height);
    } else if (plain && t.mode == kTarget1 && t.target1 && d.drawsAtAll()) {
        (void)fillRect(*t.target1, r.x, r.y, r.width, r.height,
                       uint8_t(d.erase ? 0 : bitOf(colour)));
    } else {
        // A selection or the coverage buffer: the rectangle as a shape.
        const double x0 = r.x, y0 = r.y, x1 = r.right64(), y1 = r.bottom64();
        const TPointLists lists{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
        // The corners lie on whole pixels, so no antialiasing is needed. Draw modes outside 0 to 2
        // and other target depths also arrive here, and fillLists turns them away.
        fillLists(d, lists, false, colour, opacity);
    }
    e->markScriptRect(r);
    return 0;
}

// Sub-pixel sampling of a round dab by its radius.
int dabSubdivisions(double radius)
{
    // The bounds are exclusive: radius 1.5 gives 9, exactly 2.0 gives 7 and 5.0 gives 4. In a
    // small dab a larger share of the pixels lies on the edge, so it needs finer sampling.
    return radius < 2.0 ? 9 : (radius < 3.0 ? 7 : (radius < 5.0 ? 5 : 4));
}

// x and y are the dab's centre in layer pixels. The target is chosen by depth and mode as in
// fillLists, and the bounding square is marked in any case.
void drawRoundDab(CStrokeEngine& e, double x, double y, double radius, uint32_t colour,
                  int opacity)
{
    const TDrawCall d(e);
    const TStrokeTarget& t = d.target;
    // One pixel of margin on each side, plus truncation of the corner: centre 10.9 with radius 3
    // gives left 6 and width 8, which reaches to 14 and contains the dab's right edge at 13.9.
    const TRect rect(saturateTrunc(x - radius - 1.0), saturateTrunc(y - radius - 1.0),
                     saturateTrunc(2.0 * radius + 2.0), saturateTrunc(2.0 * radius + 2.0));
    if (radius > 0.0 && d.drawsAtAll()) {
        // Two descriptions of the same selection: layerMask carries the layer offset and goes with
        // atLayer, while canvasMask has none set because atCanvas is already shifted. They must be
        // used in these pairs.
        TDabTarget layerMask;
        layerMask.mask = t.selection;
        layerMask.offsetX = d.left;
        layerMask.offsetY = d.top;
        TDabTarget canvasMask;
        canvasMask.mask = t.selection;
        const TDabPoint atLayer(x, y, radius);
        const TDabPoint atCanvas(x + d.left, y + d.top, radius);
        const int sub = dabSubdivisions(radius);
        if (t.mode == kTarget1 && t.target1) {
            TDabPaint8 p;
            p.value = d.erase ? 0 : bitOf(colour);
            // Round dabs follow the script's antialias setting, unlike shapes drawn through
            // fillShape.
            p.antialias = d.res.antiAlias;
            p.subdivisions = sub;
            (void)drawDabTile1(p, *t.target1, atLayer, layerMask);
        } else if ((t.mode == kTarget32 || t.mode == kTarget8) && d.mode == 1 && d.buffers()) {
            TDabPaint8 p;
            p.value = 255;
            p.opacity = uint8_t(opacity);
            p.antialias = d.res.antiAlias;
            p.subdivisions = sub;
            p.maxMode = 1;
            (void)drawDabTile8(p, d.buffers()->coverage8, atCanvas, canvasMask);
        } else if (t.mode == kTarget8 && d.drawsLayer() && t.target8) {
            TDabPaint8 p;
            p.value = d.erase ? 0 : inkOf(colour);
            p.opacity = uint8_t(opacity);
            p.antialias = d.res.antiAlias;
            p.subdivisions = sub;
            (void)drawDabTile8(p, *t.target8, atLayer, layerMask);
        } else if (t.mode == kTarget32 && d.drawsLayer()) {
            TDabPaint32 p;
            p.value = colour;
            p.opacity = uint8_t(opacity);
            p.antialias = d.res.antiAlias;
            p.subdivisions = sub;
            p.overMode = 1;
            if (d.mode == 2 && t.target32)
                (void)drawDabTile32(p, *t.target32, atLayer, layerMask);
            else if (d.mode == 0 && d.buffers())
                (void)drawDabTile32(p, d.buffers()->color32, atCanvas, canvasMask);
        }
    }
    e.markScriptRect(rect);
}

// Arguments are x, y, width, height, angle, r, g, b, opacity; x and y are the centre.
int bsEllipse(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return 0;
    const TScriptArgs a(lua, 9);
    const double x = a.number(0), y = a.number(1), w = a.number(2), h = a.number(3);
    const uint32_t colour = opaque(a, 5);
    const int opacity = a.component(8);
    // A circle looks the same at any angle, so the angle is left unread and the dab code draws it:
    // a width and height of 30 become radius 15. Circles wider than 2000 are filled as an outline
    // like other ellipses.
    if (w == h && w <= 2000.0) {
        drawRoundDab(*e, x, y, w / 2.0, colour, opacity);
        return 0;
    }
    TPointLists lists(1);
    ellipseOutline(lists[0], x, y, w, h, a.number(4));
    fillShape(*e, lists, colour, opacity);
    return 0;
}

// ---- The polygon

std::vector<TPointD>* polygonOf(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    return e ? &e->scriptResources().polygon : nullptr;
}

// Appends one point. The list lives in the engine's script resources, so the points stay there
// across calls until bsFill or bsPolygonClear empties it.
int bsPolygon(lua_State* lua)
{
    std::vector<TPointD>* p = polygonOf(lua);
    const TScriptArgs a(lua, 2);
    if (p && p->size() < kMaxPolygonPoints)
        p->emplace_back(a.number(0), a.number(1));
    return 0;
}

int bsPolygonMove(lua_State* lua)
{
    std::vector<TPointD>* p = polygonOf(lua);
    const TScriptArgs a(lua, 2);
    if (p)
        for (TPointD& q : *p) {
            q.x += a.number(0);
            q.y += a.number(1);
        }
    return 0;
}

// Moves the mean of the points to the origin, which is not the centre of their bounds: x values 0,
// 0, 9 have the mean 3 and become -3, -3, 6.
int bsPolygonMoveCenter(lua_State* lua)
{
    std::vector<TPointD>* p = polygonOf(lua);
    // An empty list must leave here, since the mean below divides by the number of points.
    if (!p || p->empty())
        return 0;
    double sx = 0.0, sy = 0.0;
    for (const TPointD& q : *p) {
        sx += q.x;
        sy += q.y;
    }
    sx /= double(p->size());
    sy /= double(p->size());
    for (TPointD& q : *p) {
        q.x -= sx;
        q.y -= sy;
    }
    return 0;
}

// The angle is in radians and the turn is about the origin, so a shape meant to spin in place has
// to be centred there first. Each new point is built whole from the old x and y before it is
// assigned.
int bsPolygonRotate(lua_State* lua)
{
    std::vector<TPointD>* p = polygonOf(lua);
    const double t = TScriptArgs(lua, 1).number(0);
    const double c = std::cos(t), s = std::sin(t);
    if (p)
        for (TPointD& q : *p)
            q = TPointD(q.x * c - q.y * s, q.x * s + q.y * c);
    return 0;
}

// Scales about the origin. As arguments are counted from the last, a call with one argument, 2,
// reads it as the y factor and takes 0 for x, which flattens the shape.
int bsPolygonMul(lua_State* lua)
{
    std::vector<TPointD>* p = polygonOf(lua);
    const TScriptArgs a(lua, 2);
    if (p)
        for (TPointD& q : *p) {
            q.x *= a.number(0);
            q.y *= a.number(1);
        }
    return 0;
}

int bsPolygonRegion(lua_State* lua)
{
    const std::vector<TPointD>* p = polygonOf(lua);
    // A size of -1 marks an empty polygon and tells it from a single point, whose width and height
    // are 0.
    if (!p || p->empty())
        return pushNumbers(lua, 0.0, 0.0, -1.0, -1.0);
    double x0 = (*p)[0].x, x1 = x0, y0 = (*p)[0].y, y1 = y0;
    for (const TPointD& q : *p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return pushNumbers(lua, x0, y0, x1 - x0, y1 - y0);
}

int bsPolygonClear(lua_State* lua)
{
    if (std::vector<TPointD>* p = polygonOf(lua))
        p->clear();
    return 0;
}

// ---- The path

TBezierPath* pathOf(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    return e ? &e->scriptResources().path : nullptr;
}

// The path when it may take one more segment.
TBezierPath* growablePath(lua_State* lua)
{
    TBezierPath* p = pathOf(lua);
    return p && p->segmentCount() < kMaxPathSegments ? p : nullptr;
}

// Drops the path built so far before setting the start point; bsBezierM sets a point and keeps the
// earlier segments.
int bsBezierBegin(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    if (TBezierPath* p = pathOf(lua)) {
        p->clear();
        p->moveTo(a.number(0), a.number(1));
    }
    return 0;
}

int bsBezierM(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    if (TBezierPath* p = pathOf(lua))
        p->moveTo(a.number(0), a.number(1));
    return 0;
}

int bsBezierL(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    if (TBezierPath* p = growablePath(lua))
        p->lineTo(a.number(0), a.number(1));
    return 0;
}

int bsBezierC(lua_State* lua)
{
    const TScriptArgs a(lua, 6);
    if (TBezierPath* p = growablePath(lua))
        p->curveTo(a.number(0), a.number(1), a.number(2), a.number(3), a.number(4), a.number(5));
    return 0;
}

int bsBezierV(lua_State* lua)
{
    const TScriptArgs a(lua, 4);
    if (TBezierPath* p = growablePath(lua))
        p->curveToV(a.number(0), a.number(1), a.number(2), a.number(3));
    return 0;
}

int bsBezierY(lua_State* lua)
{
    const TScriptArgs a(lua, 4);
    if (TBezierPath* p = growablePath(lua))
        p->curveToY(a.number(0), a.number(1), a.number(2), a.number(3));
    return 0;
}

int bsBezierMove(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    if (TBezierPath* p = pathOf(lua))
        p->translate(a.number(0), a.number(1));
    return 0;
}

int bsBezierMoveCenter(lua_State* lua)
{
    if (TBezierPath* p = pathOf(lua))
        p->centerOnOrigin();
    return 0;
}

int bsBezierRotate(lua_State* lua)
{
    const double t = TScriptArgs(lua, 1).number(0);
    if (TBezierPath* p = pathOf(lua))
        p->rotate(t);
    return 0;
}

int bsBezierMul(lua_State* lua)
{
    const TScriptArgs a(lua, 2);
    if (TBezierPath* p = pathOf(lua))
        p->scale(a.number(0), a.number(1));
    return 0;
}

int bsBezierRegion(lua_State* lua)
{
    const TBezierPath* p = pathOf(lua);
    // A path that has a start point but no segment yet also reports the size -1.
    if (!p || p->segmentCount() == 0)
        return pushNumbers(lua, 0.0, 0.0, -1.0, -1.0);
    // The box is taken over the four stored values of each segment's x and y cubics, without
    // flattening the path.
    double x0 = p->xCubic(0)->c0, x1 = x0, y0 = p->yCubic(0)->c0, y1 = y0;
    for (int i = 0; i < p->segmentCount(); ++i) {
        const TCubic& cx = *p->xCubic(i);
        const TCubic& cy = *p->yCubic(i);
        for (double v : {cx.c0, cx.c1, cx.c2, cx.c3}) {
            x0 = std::min(x0, v);
            x1 = std::max(x1, v);
        }
        for (double v : {cy.c0, cy.c1, cy.c2, cy.c3}) {
            y0 = std::min(y0, v);
            y1 = std::max(y1, v);
        }
    }
    return pushNumbers(lua, x0, y0, x1 - x0, y1 - y0);
}

int bsBezierClear(lua_State* lua)
{
    if (TBezierPath* p = pathOf(lua))
        p->clear();
    return 0;
}

// Arguments are r, g, b, opacity. Paints the polygon and then the path in the same colour, and
// leaves both empty, so the next shape starts from nothing.
int bsFill(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return 0;
    const TScriptArgs a(lua, 4);
    const uint32_t colour = opaque(a, 0);
    const int opacity = a.component(3);
    TScriptResources& res = e->scriptResources();
    if (!res.polygon.empty()) {
        // The list holds its own copy of the points, which is why the polygon can be cleared
        // before the fill runs.
        const TPointLists lists{res.polygon};
        res.polygon.clear();
        fillShape(*e, lists, colour, opacity);
    }
    res.polygon.clear();
    if (res.path.segmentCount() > 0) {
        TPointLists lists;
        // Each subpath becomes a list of its own, and the lists go to a single fill together
        // rather than being painted one after another.
        if (res.path.hasSeveralSubpaths()) {
            res.path.flattenSubpaths(lists);
        } else {
            lists.resize(1);
            res.path.flatten(lists[0]);
        }
        res.path.clear();
        fillShape(*e, lists, colour, opacity);
    }
    // Reached also by a path without segments, which skips the fill but must still lose its start
    // point.
    res.path.clear();
    return 0;
}

// Overwrites the whole image with its backup. When either pointer is null the target keeps its
// pixels.
template <class T>
void restoreGrid(CImageTile<T, 128>* target, const CImageTile<T, 128>* backup)
{
    if (target && backup)
        *target = *backup;
}

int bsReset(lua_State* lua)
{
    CStrokeEngine* e = callingEngine(lua);
    if (!e)
        return 0;
    // The backups cover the whole layer, so restoring them in a later copy would also wipe what
    // earlier copies painted. Later copies therefore only forget their own dirty area.
    if (e->isFirstCopy()) {
        const TStrokeTarget& t = e->target();
        restoreGrid(t.target64, t.backup64);
        restoreGrid(t.target32, t.backup32);
        restoreGrid(t.target8, t.backup8);
        restoreGrid(t.target1, t.backup1);
        if (CStrokeBuffers* b = t.buffers) {
            b->color32.clear();
            b->coverage8.clear();
            for (int i = 0; i < 3; ++i) {
                b->coverage16[i].clear();
                b->color64[i].clear();
            }
        }
    }
    // The copy's dirty record is emptied before the stroke's area is marked below; in the other
    // order the new mark would be lost.
    TScriptState& s = e->scriptState(e->currentCopy());
    s.dirtyRect = TRect();
    s.dirtyCells.clear();
    // What the stroke drew before is gone from the layer, so it is shown
    // again from the restored pixels.
    if (e->isFirstCopy())
        e->markScriptRect(e->dirtyRect());
    return 0;
}

} // namespace

// The declaration in script_api.h gives this array external linkage; a const array defined without
// one is local to its file.
const TScriptFunction kScriptDrawFunctions[] = {
    {"bs_pixel_set", &bsPixelSet},
    {"bs_rect", &bsRect},
    {"bs_ellipse", &bsEllipse},
    {"bs_polygon", &bsPolygon},
    {"bs_polygon_move", &bsPolygonMove},
    {"bs_polygon_move_center", &bsPolygonMoveCenter},
    {"bs_polygon_rotate", &bsPolygonRotate},
    {"bs_polygon_mul", &bsPolygonMul},
    {"bs_polygon_region", &bsPolygonRegion},
    {"bs_polygon_clear", &bsPolygonClear},
    {"bs_bezier_begin", &bsBezierBegin},
    {"bs_bezier_m", &bsBezierM},
    {"bs_bezier_c", &bsBezierC},
    {"bs_bezier_v", &bsBezierV},
    {"bs_bezier_y", &bsBezierY},
    {"bs_bezier_l", &bsBezierL},
    {"bs_bezier_move", &bsBezierMove},
    {"bs_bezier_move_center", &bsBezierMoveCenter},
    {"bs_bezier_rotate", &bsBezierRotate},
    {"bs_bezier_mul", &bsBezierMul},
    {"bs_bezier_region", &bsBezierRegion},
    {"bs_bezier_clear", &bsBezierClear},
    {"bs_fill", &bsFill},
    {"bs_reset", &bsReset},
};
// Computed from the array itself, so a new row in the table needs no change here.
const int kScriptDrawCount = int(sizeof(kScriptDrawFunctions) / sizeof(kScriptDrawFunctions[0]));

} // namespace vemo
