/*
 * Turns a page description in centimetres into a list of line and rectangle strokes in view
 * pixels, then plots that list into a tiled image. comicPageMarks does the geometry: it works out
 * the page centre and edges and hands them to a short-lived CPageMarks, which appends strokes to
 * the caller's list. drawComicMarks plots the list in order, so guides listed first lie beneath
 * the crop marks. drawComicPage joins the two steps, taking canvas size and dpi from the object's
 * document.
 */
#include "objects/comic_page.h"

#include "core/numeric.h"
#include "draw/lines.h"
#include "objects/object_host.h"
#include "objects/vector_object.h"

#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

struct TPaper {
    double width;
    double height;
};

// A row's position is its paper index, so the order matters: index 3 is A3, 29.7 x 42.0, and index
// 13 is B4, 25.7 x 36.4. Raising kPaperSizeCount without adding rows compiles and leaves zero
// sizes at the end.
constexpr TPaper kPapers[kPaperSizeCount] = {
    {84.1, 118.9}, {59.4, 84.1}, {42.0, 59.4}, {29.7, 42.0}, {21.0, 29.7}, {14.8, 21.0},
    {10.5, 14.8},  {7.4, 10.5},  {5.2, 7.4},   {103.0, 145.6}, {72.8, 103.0}, {51.5, 72.8},
    {36.4, 51.5},  {25.7, 36.4}, {18.2, 25.7}, {12.8, 18.2}, {9.1, 12.8},  {6.4, 9.1},
};

// Builds the page's strokes in view pixels.
class CPageMarks {
public:
    CPageMarks(const TComicPageSize& page, int dpi, const TObjectTransform& t,
               std::vector<TComicMark>& marks)
        : m_page(page), m_dpi(dpi), m_sx(t.scaleX), m_sy(t.scaleY), m_marks(marks)
    {
    }

    // Accounts for the dpi only, not the view scale; callers multiply by the horizontal or
    // vertical scale themselves.
    double px(double cm) const { return cmToPixelF(cm, m_dpi); }

    void line(double x0, double y0, double x1, double y1, uint32_t color, uint8_t opacity)
    {
        TComicMark m;
        m.shape = TComicMark::kLine;
        m.from = TPointD(x0, y0);
        m.to = TPointD(x1, y1);
        m.color = color;
        m.opacity = opacity;
        m_marks.push_back(m);
    }

    void rect(int x, int y, int w, int h)
    {
        TComicMark m;
        m.shape = TComicMark::kRect;
        m.rect = TRect(x, y, w, h);
        m.color = kComicGuideColor;
        m.opacity = kComicGuideOpacity;
        m_marks.push_back(m);
    }

    // A guide rectangle of w x h centred on (qx, qy), drawn twice: once as
    // it is and once a pixel larger on every side.
    void guideRect(double qx, double qy, double w, double h)
    {
        // A 10 x 10 box centred on (100, 100) covers 95 to 104; its second outline starts at 94
        // with side 12 and covers 94 to 105. The second outline's sums are done in double because
        // -1 or +2 on an int near its limit would overflow.
        const int x = saturateTrunc(qx - w / 2), y = saturateTrunc(qy - h / 2);
        const int iw = saturateTrunc(w), ih = saturateTrunc(h);
        rect(x, y, iw, ih);
        rect(saturateTrunc(double(x) - 1), saturateTrunc(double(y) - 1), saturateTrunc(double(iw) + 2),
             saturateTrunc(double(ih) + 2));
    }

    // Guide bars are two pixels thick: rows y and y - 1, columns x and x - 1.
    void guideBarH(double x0, double x1, double y)
    {
        line(x0, y, x1, y, kComicGuideColor, kComicGuideOpacity);
        line(x0, y - 1, x1, y - 1, kComicGuideColor, kComicGuideOpacity);
    }
    void guideBarV(double x, double y0, double y1)
    {
        line(x, y0, x, y1, kComicGuideColor, kComicGuideOpacity);
        line(x - 1, y0, x - 1, y1, kComicGuideColor, kComicGuideOpacity);
    }

    // Crop marks are three pixels thick: rows (columns) +1, 0 and -1.
    void markH(double x0, double x1, double y)
    {
        for (int k = 1; k >= -1; --k)
            line(x0, y + k, x1, y + k, kComicMarkColor, kComicMarkOpacity);
    }
    void markV(double x, double y0, double y1)
    {
        for (int k = 1; k >= -1; --k)
            line(x + k, y0, x + k, y1, kComicMarkColor, kComicMarkOpacity);
    }

    // Inner frame, trim and bleed rectangles and the centre cross of one page.
    void pageGuides(double qx, double qy)
    {
        const TComicPageSize& p = m_page;
        guideRect(qx, qy, px(p.innerWidth) * m_sx, px(p.innerHeight) * m_sy);
        guideRect(qx, qy, px(p.outerWidth) * m_sx, px(p.outerHeight) * m_sy);
        // The bleed counts on both sides of the trim: for B4, 2 * 0.5 + 25.7 gives 26.7 cm across
        // and 37.4 cm down.
        guideRect(qx, qy, px(2 * p.cutSize + p.outerWidth) * m_sx,
                  px(2 * p.cutSize + p.outerHeight) * m_sy);
        const double c = px(1) * m_sx;
        guideBarH(qx - c, qx + c, qy);
        guideBarV(qx, qy - c, qy + c);
    }

    // Two marks at each corner along x (at the bleed and trim edges) and two
    // along y, each d long running outwards from the bleed edge.
    void cropMarks(double l, double r, double t, double b, double bleed, double d)
    {
        // l, r, t and b are bleed edges, so a step of bleed inwards reaches the trim edge. For a
        // single B4 page l is 13.35 cm left of the centre, and the second mark stands at 12.85 cm,
        // half the trim width.
        markV(l, t, t - d);
        markV(l + bleed, t, t - d);
        markH(l, l - d, t);
        markH(l, l - d, t + bleed);

        markV(r, t, t - d);
        markV(r - bleed, t, t - d);
        markH(r, r + d, t);
        markH(r, r + d, t + bleed);

        markV(l, b, b + d);
        markV(l + bleed, b, b + d);
        markH(l, l - d, b);
        markH(l, l - d, b - bleed);

        markV(r, b, b + d);
        markV(r - bleed, b, b + d);
        markH(r, r + d, b);
        markH(r, r + d, b - bleed);
    }

    double sx() const { return m_sx; }
    double sy() const { return m_sy; }

private:
    const TComicPageSize& m_page;
    int m_dpi;
    double m_sx;
    double m_sy;
    std::vector<TComicMark>& m_marks;
};

// The four edges of the rectangle; a side below 2 counts as 2 wide.
void plotRectOutline(CImageTile32& target, const TRect& r, uint32_t color, int opacity)
{
    const double x = r.x, y = r.y;
    // The last pixel lies at x + width - 1: width 10 from x = 5 ends at 14. The side edges start
    // and stop one row inside the top and bottom edges, so from height 3 up no corner is plotted
    // twice.
    const double xr = r.width >= 2 ? x + (double(r.width) - 1) : x + 1;
    const double yb = r.height >= 2 ? y + (double(r.height) - 1) : y + 1;
    (void)drawLine(target, x, y, xr, y, color, opacity);
    (void)drawLine(target, x, yb, xr, yb, color, opacity);
    (void)drawLine(target, x, y + 1, x, yb - 1, color, opacity);
    (void)drawLine(target, xr, y + 1, xr, yb - 1, color, opacity);
}

} // namespace

void setB4Template2(TComicPageSize& page)
{
    page.setB4Template2();
}

void setA4Template(TComicPageSize& page)
{
    page.setA4Template();
}

void setA5Template(TComicPageSize& page)
{
    page.setA5Template();
}

void setB5Template(TComicPageSize& page)
{
    page.setB5Template();
}

void paperSizeCm(double& width, double& height, int index)
{
    if (index < 0 || index >= kPaperSizeCount) {
        width = height = 10.0;
        return;
    }
    width = kPapers[index].width;
    height = kPapers[index].height;
}

void comicPageMarks(const TComicPageSize& page, int width, int height, int dpi,
                    const TObjectTransform& transform, int yShift, bool omitGuides,
                    std::vector<TComicMark>& marks)
{
    // Earlier strokes are dropped first. A single page then adds 10 guide strokes and 60 mark
    // lines, a spread 20 and 66; omitGuides leaves only the mark lines.
    marks.clear();
    CPageMarks m(page, dpi, transform, marks);
    const double sx = m.sx(), sy = m.sy();
    const double d = m.px(2) * sx;
    const double bleed = m.px(page.cutSize) * sx;
    const double gap = m.px(page.openOffset) * sx;
    // The canvas centre is scaled and then offset. yShift is added last, in view pixels, so the
    // scale does not touch it.
    const double cx = sx * width * 0.5 + transform.offsetX;
    const double cy = sy * height * 0.5 + transform.offsetY + yShift;
    const double tw = m.px(page.outerWidth) * 0.5 * sx;
    const double th = m.px(page.outerHeight) * 0.5 * sy;
    const double t = cy - th - bleed, b = cy + th + bleed;

    if (!page.open) {
        if (!omitGuides)
            m.pageGuides(cx, cy);
        const double l = cx - tw - bleed, r = cx + tw + bleed;
        m.cropMarks(l, r, t, b, bleed, d);
        m.markV(cx, t - d, t);
        m.markV(cx, b + d, b);
        m.markH(l - d, l, cy);
        m.markH(r + d, r, cy);
        return;
    }
    // A spread: the two pages' trim edges stand 2 gap apart about the centre.
    const double pl = cx - tw - gap, pr = cx + tw + gap;
    if (!omitGuides) {
        m.pageGuides(pl, cy);
        m.pageGuides(pr, cy);
    }
    // Each page centre is tw + gap from the middle and its outer trim edge another tw further. For
    // B4 with openOffset 1 at scale 1, the centres lie 13.85 cm out and the bleed edges 25.7 + 1 +
    // 0.5 = 27.2 cm out. The crop marks go round the whole spread.
    const double l = cx - 2 * tw - gap - bleed, r = cx + 2 * tw + gap + bleed;
    m.cropMarks(l, r, t, b, bleed, d);
    m.markH(l - d, l, cy);
    m.markH(r + d, r, cy);
    m.markV(pl, t - d, t);
    m.markV(pl, b + d, b);
    m.markV(pr, t - d, t);
    m.markV(pr, b + d, b);
}

void drawComicMarks(CImageTile32& target, const std::vector<TComicMark>& marks)
{
    for (const TComicMark& m : marks) {
        if (m.shape == TComicMark::kRect)
            plotRectOutline(target, m.rect, m.color, m.opacity);
        else
            (void)drawLine(target, m.from.x, m.from.y, m.to.x, m.to.y, m.color, m.opacity);
    }
}

void drawComicPage(const CVectorObject& object, CImageTile32& target,
                   const TObjectRenderParam& param, int yShift)
{
    const CObjectHost* doc = object.document;
    // Without a document there is no canvas size or dpi to place the page by, so the target stays
    // untouched.
    if (!doc)
        return;
    std::vector<TComicMark> marks;
    comicPageMarks(object.props.comic, doc->hostWidth(), doc->hostHeight(), doc->hostDpi(),
                   param.transform,
                   yShift, param.omitGuides, marks);
    drawComicMarks(target, marks);
}

} // namespace vemo
