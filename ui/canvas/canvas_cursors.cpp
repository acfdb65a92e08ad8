#include "ui/canvas/canvas_cursors.h"

#include "_manga/tool_state.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>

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

QPainterPath glyphPath(TGlyph glyph)
{
    QPainterPath path;
    // The small cross at the hot spot that every glyph but the brush family has.
    auto hotCross = [&path] {
        path.moveTo(0, 4);
        path.lineTo(8, 4);
        path.moveTo(4, 0);
        path.lineTo(4, 8);
    };
    switch (glyph) {
    case kGlyphCross:
        path.moveTo(12, 2);
        path.lineTo(12, 22);
        path.moveTo(2, 12);
        path.lineTo(22, 12);
        break;
    case kGlyphBrush: // a pen nib from the tip up to the right
        path.moveTo(4, 4);
        path.lineTo(9, 7);
        path.lineTo(20, 18);
        path.lineTo(18, 20);
        path.lineTo(7, 9);
        path.closeSubpath();
        break;
    case kGlyphEraser:
        path.moveTo(4, 4);
        path.lineTo(12, 4);
        path.lineTo(20, 12);
        path.lineTo(12, 20);
        path.lineTo(4, 12);
        path.closeSubpath();
        break;
    case kGlyphBucket:
        hotCross();
        path.addRect(10, 10, 10, 10);
        path.moveTo(10, 10);
        path.lineTo(15, 6);
        path.lineTo(20, 10);
        break;
    case kGlyphMove:
        path.moveTo(12, 2);
        path.lineTo(12, 22);
        path.moveTo(2, 12);
        path.lineTo(22, 12);
        path.moveTo(9, 5);
        path.lineTo(12, 2);
        path.lineTo(15, 5);
        path.moveTo(9, 19);
        path.lineTo(12, 22);
        path.lineTo(15, 19);
        path.moveTo(5, 9);
        path.lineTo(2, 12);
        path.lineTo(5, 15);
        path.moveTo(19, 9);
        path.lineTo(22, 12);
        path.lineTo(19, 15);
        break;
    case kGlyphRotate:
        path.arcMoveTo(4, 4, 16, 16, 90);
        path.arcTo(4, 4, 16, 16, 90, 270);
        path.lineTo(16, 9);
        break;
    case kGlyphDivide:
        hotCross();
        path.moveTo(10, 20);
        path.lineTo(20, 10);
        break;
    case kGlyphRect:
        hotCross();
        path.addRect(10, 10, 10, 8);
        break;
    case kGlyphEllipse:
        hotCross();
        path.addEllipse(10, 10, 11, 8);
        break;
    case kGlyphPolygon:
        hotCross();
        path.moveTo(10, 20);
        path.lineTo(14, 10);
        path.lineTo(20, 14);
        path.lineTo(18, 20);
        path.closeSubpath();
        break;
    case kGlyphRope:
        hotCross();
        path.moveTo(10, 14);
        path.cubicTo(10, 6, 22, 8, 20, 14);
        path.cubicTo(19, 19, 12, 20, 12, 22);
        break;
    case kGlyphWand:
        hotCross();
        path.moveTo(10, 20);
        path.lineTo(18, 12);
        path.moveTo(18, 8);
        path.lineTo(18, 10);
        path.moveTo(20, 12);
        path.lineTo(22, 12);
        break;
    case kGlyphSpoit: // a dropper whose tip is the hot spot
        path.moveTo(4, 4);
        path.lineTo(14, 14);
        path.moveTo(12, 16);
        path.lineTo(19, 9);
        path.addEllipse(16, 4, 6, 6);
        break;
    case kGlyphZoomIn:
    case kGlyphZoomOut:
        path.addEllipse(2, 2, 12, 12);
        path.moveTo(13, 13);
        path.lineTo(21, 21);
        path.moveTo(5, 8);
        path.lineTo(11, 8);
        if (glyph == kGlyphZoomIn) {
            path.moveTo(8, 5);
            path.lineTo(8, 11);
        }
        break;
    case kGlyphLayer:
        hotCross();
        path.moveTo(10, 14);
        path.lineTo(16, 11);
        path.lineTo(22, 14);
        path.lineTo(16, 17);
        path.closeSubpath();
        path.moveTo(10, 18);
        path.lineTo(16, 21);
        path.lineTo(22, 18);
        break;
    case kGlyphGradient:
        hotCross();
        path.addRect(10, 10, 12, 8);
        path.moveTo(14, 10);
        path.lineTo(14, 18);
        path.moveTo(18, 10);
        path.lineTo(18, 18);
        break;
    }
    return path;
}

QPainterPath markPath(TMark mark)
{
    QPainterPath path;
    switch (mark) {
    case kMarkNone:
        break;
    case kMarkPlus:
        path.moveTo(16, 3);
        path.lineTo(22, 3);
        path.moveTo(19, 0);
        path.lineTo(19, 6);
        break;
    case kMarkMinus:
        path.moveTo(16, 3);
        path.lineTo(22, 3);
        break;
    case kMarkAnd:
        path.moveTo(16, 6);
        path.lineTo(19, 0);
        path.lineTo(22, 6);
        break;
    case kMarkMove:
        path.moveTo(17, 1);
        path.lineTo(21, 5);
        path.moveTo(21, 1);
        path.lineTo(17, 5);
        break;
    case kMarkDisabled:
        path.addEllipse(15, 0, 7, 7);
        path.moveTo(16, 6);
        path.lineTo(21, 1);
        break;
    case kMarkStraight:
        path.moveTo(14, 2);
        path.lineTo(22, 2);
        break;
    }
    return path;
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
        strokeTwice(p, glyphPath(g.glyph));
        strokeTwice(p, markPath(g.mark));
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
