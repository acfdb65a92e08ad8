#include "ui/canvas/canvas_cursors.h"

#include "_manga/tool_state.h"
#include "canvas/vector_edit_tool.h"

#include <QtCore/QStringList>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <algorithm>
#include <iterator>

namespace {

// The glyph family of a cursor and its selection-combine mark.
enum TGlyph { kGlyphCross, kGlyphBrush, kGlyphEraser, kGlyphBucket, kGlyphMove, kGlyphRotate,
              kGlyphDivide, kGlyphRect, kGlyphEllipse, kGlyphPolygon, kGlyphRope, kGlyphWand,
              kGlyphSpoit, kGlyphZoomIn, kGlyphZoomOut, kGlyphLayer, kGlyphGradient };
enum TMark { kMarkNone, kMarkPlus, kMarkMinus, kMarkAnd, kMarkMove, kMarkDisabled, kMarkStraight };

struct TGlyphOf {
    TGlyph glyph;
    TMark mark;
};

TGlyphOf glyphOf(TCanvasCursor which)
{
    static const TGlyphOf table[kCanvasCursorCount] = {
        {kGlyphBrush, kMarkNone},       {kGlyphBrush, kMarkStraight},  {kGlyphEraser, kMarkNone},
        {kGlyphBrush, kMarkDisabled},   {kGlyphBucket, kMarkNone},     {kGlyphCross, kMarkNone},
        {kGlyphGradient, kMarkNone},    {kGlyphMove, kMarkNone},       {kGlyphMove, kMarkMove},
        {kGlyphLayer, kMarkNone},       {kGlyphRotate, kMarkNone},     {kGlyphDivide, kMarkNone},
        {kGlyphRect, kMarkNone},        {kGlyphRect, kMarkPlus},       {kGlyphRect, kMarkMinus},
        {kGlyphRect, kMarkAnd},         {kGlyphEllipse, kMarkNone},    {kGlyphEllipse, kMarkPlus},
        {kGlyphEllipse, kMarkMinus},    {kGlyphEllipse, kMarkAnd},     {kGlyphPolygon, kMarkNone},
        {kGlyphPolygon, kMarkPlus},     {kGlyphPolygon, kMarkMinus},   {kGlyphPolygon, kMarkAnd},
        {kGlyphRope, kMarkNone},        {kGlyphRope, kMarkPlus},       {kGlyphRope, kMarkMinus},
        {kGlyphRope, kMarkAnd},         {kGlyphRect, kMarkMove},       {kGlyphWand, kMarkNone},
        {kGlyphWand, kMarkPlus},        {kGlyphWand, kMarkMinus},      {kGlyphWand, kMarkAnd},
        {kGlyphSpoit, kMarkNone},       {kGlyphZoomIn, kMarkNone},     {kGlyphZoomOut, kMarkNone},
        {kGlyphMove, kMarkMove},
    };
    return table[which];
}

// Every glyph is drawn twice, a wide light stroke under a thin dark one, so
// it reads on dark and light paint alike. Coordinates are of a 24 by 24 box
// whose hot spot is (4, 4): the glyph sits below and to the right of it.
void strokeTwice(QPainter& p, const QPainterPath& path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(QColor(32, 32, 32), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// A glyph's outline in a small path language over the 24 by 24 box: "M x y"
// moves, "L x y" draws a line, "Z" closes, "R x y w h" a rectangle, "E x y
// w h" an ellipse, "A x y w h start span" an arc of that ellipse in degrees,
// "+" the small cross at the hot spot (4, 4).
QPainterPath parsePath(const char* text)
{
    QPainterPath path;
    const QStringList words
        = QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int i = 0;
    auto number = [&words, &i]() { return i < words.size() ? words[i++].toDouble() : 0.0; };
    while (i < words.size()) {
        const QString op = words[i++];
        if (op == QLatin1String("M") || op == QLatin1String("L")) {
            const double x = number();
            const double y = number();
            if (op == QLatin1String("M"))
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        } else if (op == QLatin1String("Z")) {
            path.closeSubpath();
        } else if (op == QLatin1String("R") || op == QLatin1String("E")
                   || op == QLatin1String("A")) {
            const double x = number();
            const double y = number();
            const double w = number();
            const double h = number();
            if (op == QLatin1String("R")) {
                path.addRect(x, y, w, h);
            } else if (op == QLatin1String("E")) {
                path.addEllipse(x, y, w, h);
            } else {
                const double start = number();
                const double span = number();
                path.arcMoveTo(x, y, w, h, start);
                path.arcTo(x, y, w, h, start, span);
            }
        } else if (op == QLatin1String("+")) {
            path.addPath(parsePath("M 0 4 L 8 4 M 4 0 L 4 8"));
        }
    }
    return path;
}

const char* glyphText(TGlyph glyph)
{
    static const char* const texts[] = {
        "M 12 2 L 12 22 M 2 12 L 22 12",                     // cross
        "M 4 4 L 9 7 L 20 18 L 18 20 L 7 9 Z",               // brush: a nib, tip at the hot spot
        "M 4 4 L 12 4 L 20 12 L 12 20 L 4 12 Z",             // eraser
        "+ R 10 10 10 10 M 10 10 L 15 6 L 20 10",            // bucket
        "M 12 2 L 12 22 M 2 12 L 22 12 M 9 5 L 12 2 L 15 5 M 9 19 L 12 22 L 15 19 "
        "M 5 9 L 2 12 L 5 15 M 19 9 L 22 12 L 19 15",         // move
        "A 4 4 16 16 90 270 L 16 9",                         // rotate
        "+ M 10 20 L 20 10",                                 // divide
        "+ R 10 10 10 8",                                    // rectangle
        "+ E 10 10 11 8",                                    // ellipse
        "+ M 10 20 L 14 10 L 20 14 L 18 20 Z",               // polygon
        "+ M 10 14 L 12 9 L 17 9 L 20 13 L 17 18 L 13 19 L 12 22", // rope
        "+ M 10 20 L 18 12 M 18 8 L 18 10 M 20 12 L 22 12",  // wand
        "M 4 4 L 14 14 M 12 16 L 19 9 E 16 4 6 6",           // dropper, tip at the hot spot
        "E 2 2 12 12 M 13 13 L 21 21 M 5 8 L 11 8 M 8 5 L 8 11", // zoom in
        "E 2 2 12 12 M 13 13 L 21 21 M 5 8 L 11 8",          // zoom out
        "+ M 10 14 L 16 11 L 22 14 L 16 17 Z M 10 18 L 16 21 L 22 18", // layer
        "+ R 10 10 12 8 M 14 10 L 14 18 M 18 10 L 18 18",    // gradient
    };
    return texts[glyph];
}

const char* markText(TMark mark)
{
    static const char* const texts[] = {
        "",                              // none
        "M 16 3 L 22 3 M 19 0 L 19 6",   // plus
        "M 16 3 L 22 3",                 // minus
        "M 16 6 L 19 0 L 22 6",          // and
        "M 17 1 L 21 5 M 21 1 L 17 5",   // move
        "E 15 0 7 7 M 16 6 L 21 1",      // disabled
        "M 14 2 L 22 2",                 // straight
    };
    return texts[mark];
}

// Where the glyph's point of action lies in its 24 by 24 box.
QPoint hotSpotOf(TGlyph glyph)
{
    switch (glyph) {
    case kGlyphCross:
    case kGlyphMove:
    case kGlyphRotate:
        return QPoint(12, 12);
    case kGlyphZoomIn:
    case kGlyphZoomOut:
        return QPoint(8, 8);
    default:
        return QPoint(4, 4);
    }
}

} // namespace

QCursor makeCanvasCursor(TCanvasCursor which, bool rightHanded, int scale)
{
    const TGlyphOf g = glyphOf(which);
    const int s = scale < 1 ? 1 : scale;
    const bool brushFamily = which <= kCursorBrushDis;
    const bool mirror = brushFamily && !rightHanded;
    QPixmap pixmap(24 * s, 24 * s);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(s, s);
        p.translate(0.5, 0.5);
        if (mirror) {
            p.translate(23, 0);
            p.scale(-1, 1);
        }
        strokeTwice(p, parsePath(glyphText(g.glyph)));
        strokeTwice(p, parsePath(markText(g.mark)));
    }
    QPoint hot = hotSpotOf(g.glyph);
    if (mirror)
        hot.setX(23 - hot.x());
    return QCursor(pixmap, hot.x() * s, hot.y() * s);
}

TCanvasCursorChoice canvasCursorForTool(const vemo::CToolState& tool, bool handDragging)
{
    using T = vemo::CToolState;
    TCanvasCursorChoice c;
    auto drawn = [&c](TCanvasCursor which) {
        c.drawn = true;
        c.cursor = which;
        return c;
    };
    auto shape = [&c](Qt::CursorShape s) {
        c.drawn = false;
        c.shape = s;
        return c;
    };
    switch (tool.group) {
    case T::kBrushGroup:
        switch (tool.brushSub) {
        case T::kEraserTool:
            return drawn(kCursorEraser);
        case T::kDotPenTool:
            return drawn(kCursorBrushStr);
        case T::kLiquifyTool:
            return drawn(kCursorCross);
        default:
            return drawn(kCursorBrush);
        }
    case T::kFillGroup:
        return drawn(tool.fillSub == T::kBucketTool ? kCursorBucket : kCursorCross);
    case T::kSelectGroup:
        switch (tool.selectSub) {
        case T::kSelectEllipseTool:
            return drawn(kCursorSellipse);
        case T::kSelectPolygonTool:
            return drawn(kCursorSpolygon);
        case T::kLassoTool:
            return drawn(kCursorSrope);
        case T::kWandTool:
            return drawn(kCursorWand);
        case T::kSelectPenTool:
            return drawn(kCursorBrush);
        default:
            return drawn(kCursorSelect);
        }
    case T::kMoveGroup:
        return drawn(kCursorMove);
    case T::kViewGroup:
        switch (tool.viewSub) {
        case T::kHandTool:
            return shape(handDragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
        case T::kRotateTool:
            return drawn(kCursorRot);
        case T::kSpoitTool:
            return drawn(kCursorSpoit);
        case T::kZoomInTool:
            return drawn(kCursorZoomIn);
        case T::kZoomOutTool:
            return drawn(kCursorZoomOut);
        default:
            return shape(Qt::OpenHandCursor);
        }
    case T::kTextGroup:
        return shape(Qt::IBeamCursor);
    case T::kGradationGroup:
        return drawn(kCursorGrad);
    case T::kDivideGroup:
        return drawn(kCursorDiv);
    default:
        return drawn(kCursorCross);
    }
}

namespace {

// A size cursor along the handle's direction: handles 0 and 4 run from the
// top left, 1 and 5 up and down, 2 and 6 from the top right, 3 and 7 across.
Qt::CursorShape handleShape(int point)
{
    static const Qt::CursorShape shapes[4] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return shapes[(point & ~4) & 3];
}

TCanvasCursorChoice objectCursorFor(int code, int point)
{
    TCanvasCursorChoice c;
    c.drawn = false;
    switch (code) {
    case vemo::kObjectCursorRefused:
        c.shape = Qt::ForbiddenCursor;
        break;
    case vemo::kObjectCursorMove:
        c.drawn = true;
        c.cursor = kCursorMove;
        break;
    case vemo::kObjectCursorSizeAll:
        c.shape = Qt::SizeAllCursor;
        break;
    case vemo::kObjectCursorSizeHor:
        c.shape = Qt::SizeHorCursor;
        break;
    case vemo::kObjectCursorSizeVer:
        c.shape = Qt::SizeVerCursor;
        break;
    case vemo::kObjectCursorPoint:
        c.shape = handleShape(point);
        break;
    default:
        c.shape = Qt::ArrowCursor;
        break;
    }
    return c;
}

} // namespace

TCanvasCursorChoice canvasCursorFor(const vemo::CToolState& tool, const TCanvasCursorState& state)
{
    TCanvasCursorChoice c;
    c.drawn = true;
    switch (state.heldKeyMode) {
    case 1:
        c.drawn = false;
        c.shape = state.navigating ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
        return c;
    case 2:
        c.cursor = kCursorRot;
        return c;
    case 3:
    case 4:
        if (tool.allowsAltSpoit()) {
            c.cursor = kCursorSpoit;
            return c;
        }
        break;
    case 6:
        c.cursor = kCursorZoomIn;
        return c;
    case 7:
        c.cursor = kCursorZoomOut;
        return c;
    case 5: // the pattern brush's origin is set where the pointer clicks
        if (tool.isBrushSub3()) {
            c.cursor = kCursorCross;
            return c;
        }
        break;
    case 8: // Shift: the brush draws a straight line
        if (tool.isBrushGroup()) {
            c.cursor = kCursorBrushStr;
            return c;
        }
        break;
    case 10: // Alt+Ctrl: a drag across sizes the brush
        if (tool.isBrushGroup()) {
            c.drawn = false;
            c.shape = Qt::SizeHorCursor;
            return c;
        }
        break;
    case 12:
        c.cursor = kCursorLayer;
        return c;
    default:
        break;
    }
    if (tool.isPathGroup() && state.objectCursor != 0)
        return objectCursorFor(state.objectCursor, state.objectPoint);
    if (tool.isBrushGroup() && state.brushRefused) {
        c.drawn = false;
        c.shape = Qt::ForbiddenCursor;
        return c;
    }
    if (tool.isBrushGroup() && state.brushPlaces) {
        c.cursor = kCursorBrushStr;
        return c;
    }
    c = canvasCursorForTool(tool, state.navigating);
    // Each selection shape's four cursors follow one another in the list:
    // new, add, subtract, intersect.
    const TCanvasCursor firsts[] = {kCursorSelect, kCursorSellipse, kCursorSpolygon, kCursorSrope,
                                    kCursorWand};
    const bool combines = tool.isSelectGroup() && c.drawn
                          && std::find(std::begin(firsts), std::end(firsts), c.cursor)
                                 != std::end(firsts);
    if (combines && state.combineMode > 0 && state.combineMode <= 3)
        c.cursor = TCanvasCursor(c.cursor + state.combineMode);
    return c;
}
