#include "ui/canvas/canvas_cursors.h"

#include <QtCore/QStringList>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

#include <iterator>

namespace {

// The glyph family of a cursor and its selection-combine mark.
enum TGlyph { kGlyphCross, kGlyphBrush, kGlyphEraser, kGlyphBucket, kGlyphMove, kGlyphRotate,
              kGlyphDivide, kGlyphRect, kGlyphEllipse, kGlyphPolygon, kGlyphRope, kGlyphWand,
              kGlyphSpoit, kGlyphZoomIn, kGlyphZoomOut, kGlyphLayer, kGlyphGradient };
enum TMark { kMarkNone, kMarkPlus, kMarkMinus, kMarkAnd, kMarkMove, kMarkDisabled, kMarkStraight,
             kMarkMarquee };

struct TGlyphOf {
    TGlyph glyph;
    TMark mark;
};

TGlyphOf glyphOf(TCanvasCursor which)
{
    static const TGlyphOf table[kCanvasCursorCount] = {
        {kGlyphBrush, kMarkNone},       {kGlyphBrush, kMarkStraight},  {kGlyphEraser, kMarkNone},
        {kGlyphBrush, kMarkDisabled},   {kGlyphBucket, kMarkNone},     {kGlyphCross, kMarkNone},
        {kGlyphGradient, kMarkNone},    {kGlyphMove, kMarkNone},       {kGlyphMove, kMarkMarquee},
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
        "M 15 1 L 17 1 M 19 1 L 21 1 M 21 3 L 21 5 M 21 7 L 19 7 M 17 7 L 15 7 M 15 5 L 15 3",
                                         // marquee: the selected pixels move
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

namespace {

// A size cursor along the handle's direction: handles 0 and 4 run from the
// top left, 1 and 5 up and down, 2 and 6 from the top right, 3 and 7 across.
Qt::CursorShape handleShape(int point)
{
    static const Qt::CursorShape shapes[4] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return shapes[(point & ~4) & 3];
}

// What each code shows: a drawn cursor (>= 0) or a Qt shape (the negated
// shape minus one), by code 0..58.
constexpr int shapeOf(Qt::CursorShape s) { return -int(s) - 1; }
constexpr int kArrow = shapeOf(Qt::ArrowCursor);
constexpr int kHand = -1000; // open or closed as the navigation runs
constexpr int kPoint = -1001; // by the point's direction
const int kShown[] = {
    kArrow,                        // 0 nothing to do here
    shapeOf(Qt::ForbiddenCursor),  // 1 refused
    kArrow,                        // 2 (unused)
    kCursorEraser,                 // 3
    kCursorMove,                   // 4
    kCursorRot,                    // 5
    shapeOf(Qt::IBeamCursor),      // 6 a new text
    kCursorDiv,                    // 7
    kCursorBucket,                 // 8
    kCursorSpoit,                  // 9
    kArrow,                        // 10 view sub-tool 5
    kCursorGrad,                   // 11
    kCursorCross,                  // 12 fill shapes
    kCursorBrush,                  // 13
    kCursorBrushStr,               // 14 a straight line
    kCursorBrushStr,               // 15 a snap ruler
    kCursorBrushDis,               // 16 paints nothing here
    kHand,                         // 17 pan
    kHand,                         // 18 rotate the view
    kCursorZoomIn,                 // 19
    kCursorZoomOut,                // 20
    kCursorSelect,                 // 21
    kCursorSelectMove,             // 22 a drag moves the selection
    kCursorSelectPlus,             // 23
    kCursorSelectMinus,            // 24
    kCursorSelectAnd,              // 25
    kCursorWand,                   // 26
    kCursorWandPlus,               // 27
    kCursorWandMinus,              // 28
    kCursorWandAnd,                // 29
    kCursorSrope,                  // 30
    kCursorSropePlus,              // 31
    kCursorSropeMinus,             // 32
    kCursorSropeAnd,               // 33
    kCursorSpolygon,               // 34
    kCursorSpolygonPlus,           // 35
    kCursorSpolygonMinus,          // 36
    kCursorSpolygonAnd,            // 37
    kCursorSellipse,               // 38
    kCursorSellipsePlus,           // 39
    kCursorSellipseMinus,          // 40
    kCursorSellipseAnd,            // 41
    kArrow,                        // 42 brush kind 16
    kArrow,                        // 43 the same with Alt
    kArrow,                        // 44 brush kind 17
    kCursorMove,                   // 45 several layers or a folder
    kCursorMoveSelect,             // 46 the selected pixels
    kArrow,                        // 47 the same with Ctrl
    kArrow,                        // 48 path tools
    shapeOf(Qt::SizeAllCursor),    // 49 a corner or box handle
    kArrow,                        // 50 path tools with Shift
    kArrow,                        // 51 with Ctrl
    kArrow,                        // 52 Alt+Ctrl over a curve point
    shapeOf(Qt::SizeHorCursor),    // 53 a left or right edge
    shapeOf(Qt::SizeVerCursor),    // 54 a top or bottom edge
    kPoint,                        // 55 a point handle
    kArrow,                        // 56 add an anchor
    kArrow,                        // 57 remove a vertex
    kCursorLayer,                  // 58 pick a layer
};

} // namespace

TCanvasCursorChoice canvasCursorForCode(int code, bool navigating, int point)
{
    TCanvasCursorChoice c;
    const int shown = code >= 0 && code < int(std::size(kShown)) ? kShown[code] : kArrow;
    if (shown >= 0) {
        c.drawn = true;
        c.cursor = TCanvasCursor(shown);
    } else if (shown == kHand) {
        c.shape = navigating ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    } else if (shown == kPoint) {
        c.shape = handleShape(point);
    } else {
        c.shape = Qt::CursorShape(-shown - 1);
    }
    return c;
}
