/*
 * Renders a block of text lines into a 32-bit or a 1-bit image. The lines are first measured, then
 * drawn through Qt into an 8-bit coverage image, and everything after that works on the coverage:
 * colouring with optional edges or thresholding, a quarter turn for vertical text and, for 32-bit
 * output, a free rotation. The drawing pass relies on the measuring pass having used the same
 * painter and lines. Sizes are computed in 64 bits and checked against a budget before any image
 * is allocated, and a failing step ends the rendering with false.
 */
#include "objects/text_info.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/span_cov8.h"
#include "core/rect.h"
#include "filter/outline_growth.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "objects/text_painter.h"
#include "objects/vector_object.h"
#include "transform/samplers.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace vemo {

namespace {

// The lines measured: each line's width and height, the line spacing, and
// the layout's width and height before margins.
struct TTextLayout {
    // One entry per line of the text, in the same order; the drawing pass indexes widths by line
    // number.
    std::vector<int> widths;
    std::vector<int> heights;
    int lineSpacing = 0;
    // Kept in 64 bits so that many tall lines or a large spacing cannot overflow before
    // withinBudget has judged the sum.
    int64_t width = 0;
    int64_t height = 0;
};

bool withinBudget(int64_t w, int64_t h)
{
    // The sides are tested first, so the product is formed only from bounded numbers and cannot
    // overflow. A side below 1 counts as 1, as the callers allocate at least one pixel.
    return w <= kMaxTextImageSide && h <= kMaxTextImageSide
           && (w < 1 ? 1 : w) * (h < 1 ? 1 : h) <= kMaxTextImagePixels;
}

int textInfoClampToInt(int64_t v)
{
    // Rectangles and the painter take int coordinates; saturating keeps an extreme position at the
    // edge of the range instead of wrapping it to the other side.
    return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Every line measured at (0, 0); the layout is the union of the lines' boxes
// stacked with the spacing, widened for italic overhang, and (when the
// spacing is negative) tall enough for the last line.
bool layOut(const CTextInfo& text, CTextPainter& painter, int lineSpacing, int extraHeight,
            TTextLayout& out)
{
    out.lineSpacing = lineSpacing;
    // Reserving one slot per line up front means the push_backs below need no allocation, so
    // running out of memory becomes a plain false.
    try {
        out.widths.reserve(text.lines.size());
        out.heights.reserve(text.lines.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    TRect box;
    int64_t y = 0;
    for (const std::wstring& line : text.lines) {
        TRect r;
        // With a null painter and the last argument false the line is only measured; its size
        // comes back in r.
        if (!painter.drawText(nullptr, line, 0, 0, r, false))
            return false;
        out.widths.push_back(r.width);
        out.heights.push_back(r.height);
        box.unite(TRect(0, textInfoClampToInt(y), r.width, textInfoClampToInt(int64_t(r.height) + lineSpacing)));
        y += int64_t(r.height) + lineSpacing;
    }
    // Slanted glyphs reach past the measured box, so italic text gets half the painter's height as
    // extra width.
    out.width = int64_t(box.width) + (painter.isItalic() ? painter.height() / 2 : 0);
    out.height = box.height;
    if (lineSpacing < 0)
        out.height -= int64_t(lineSpacing) * int64_t(text.lines.size());
    out.height += extraHeight;
    return true;
}

int64_t alignOffset(int align, int64_t layoutWidth, int lineWidth)
{
    switch (align) {
    case 1:
        return layoutWidth / 2 - lineWidth / 2;
    case 2:
        return layoutWidth - lineWidth;
    default:
        return 0;
    }
}

// Draws every line into the coverage image (0 empty .. 255 glyph) with the
// layout's first cell at (margin, margin).
bool textInfoDrawLines(const CTextInfo& text, CTextPainter& painter, const TTextLayout& layout,
               CImage8& coverage, int margin)
{
    // The QImage wraps the coverage buffer without copying it, so painting lands directly in
    // coverage, which must not be resized or released while the view is in use. The caller clears
    // it beforehand, since only the glyphs are painted.
    QImage view(coverage.data, coverage.width, coverage.height, coverage.pitch,
                QImage::Format_Alpha8);
    QPainter p;
    if (view.isNull() || !p.begin(&view))
        return false;
    int64_t y = margin;
    bool ok = true;
    for (size_t i = 0; i < text.lines.size() && ok; ++i) {
        const int64_t x = margin + alignOffset(text.align, layout.width, layout.widths[i]);
        TRect r;
        ok = painter.drawText(&p, text.lines[i], textInfoClampToInt(x), textInfoClampToInt(y), r, true);
        // Advances by the same rule as layOut, so each line falls where it was measured. The loop
        // stops at the first line that fails, but the painter is still ended.
        y += int64_t(r.height) + layout.lineSpacing;
    }
    p.end();
    return ok;
}

// The coverage as the alpha of one colour; transparent pixels are 0.
bool colorize(const CImage8& coverage, uint32_t color, CImage32& out)
{
    if (!out.resize(coverage.width, coverage.height))
        return false;
    // The colour's own alpha is dropped and coverage takes its place: 0x40FF0000 at coverage 200
    // gives 0xC8FF0000.
    const uint32_t rgb = color & 0x00FFFFFFu;
    for (int y = 0; y < coverage.height; ++y) {
        const uint8_t* c = coverage.pixelAddressUnchecked(0, y);
        uint32_t* d = out.pixelAddressUnchecked(0, y);
        for (int x = 0; x < coverage.width; ++x)
            d[x] = c[x] ? (rgb | (uint32_t(c[x]) << 24)) : 0u;
    }
    return true;
}

bool grownCopy(const CImage8& coverage, int distance, CImage8& out)
{
    // The size is compared as well as the result, because paintEdges reads the mask by the
    // coverage's width and height without bounds checks.
    return out.copyFrom(coverage) && out.width == coverage.width
           && out.height == coverage.height && outlineImage8Round(out, distance);
}

// Outer edge, inner edge, then the glyphs, each source-over in its colour.
bool paintEdges(const CTextInfo& text, const CImage8& coverage, int inner, int outer,
                CImage32& out)
{
    // Both masks grow from the glyphs, so the outer one needs the sum of the widths. Example:
    // inner 2 and outer 3 grow it by 5; the inner edge then covers the nearest 2 and leaves 3
    // visible.
    CImage8 innerMask, outerMask;
    if (inner > 0 && !grownCopy(coverage, inner, innerMask))
        return false;
    if (outer > 0 && !grownCopy(coverage, inner + outer, outerMask))
        return false;
    if (!out.resize(coverage.width, coverage.height))
        return false;
    // Source-over blends with what is already there, so the image has to start out transparent.
    out.fill(0);
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.opacity = 255;
    const int w = coverage.width;
    for (int y = 0; y < coverage.height; ++y) {
        uint32_t* row = out.pixelAddressUnchecked(0, y);
        // A mask is filled only when its width is above 0, so the same test guards reading it. The
        // widest layer goes first, because each later one covers the middle of the one before.
        if (outer > 0) {
            param.color = text.edgeColor[1];
            blendSpanCov8To32(param, outerMask.pixelAddressUnchecked(0, y), 0, row, 0, w);
        }
        if (inner > 0) {
            param.color = text.edgeColor[0];
            blendSpanCov8To32(param, innerMask.pixelAddressUnchecked(0, y), 0, row, 0, w);
        }
        param.color = text.color;
        blendSpanCov8To32(param, coverage.pixelAddressUnchecked(0, y), 0, row, 0, w);
    }
    return true;
}

// A quarter turn clockwise: new (x, y) = old (y, old height - 1 - x).
bool turnClockwise(const CImage32& src, CImage32& dst)
{
    // Source and target must be different images, as the target is resized before the source is
    // read. Example: 3 x 2 becomes 2 x 3, and the old bottom-left pixel (0, 1) lands at (0, 0).
    const int w = src.width, h = src.height;
    if (!dst.resize(h, w))
        return false;
    for (int y = 0; y < w; ++y) {
        uint32_t* d = dst.pixelAddressUnchecked(0, y);
        for (int x = 0; x < h; ++x)
            d[x] = src.getPixelUnchecked(y, h - 1 - x);
    }
    return true;
}

bool turnClockwise(const CImage1& src, CImage1& dst)
{
    const int w = src.width, h = src.height;
    if (!dst.resize(h, w))
        return false;
    // Every pixel is written, zeros included, so the target's earlier content does not show
    // through.
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            dst.setPixelUnchecked(x, y, src.getPixel(y, h - 1 - x));
    return true;
}

// The size of a w x h image turned by angle: the bounding box of its turned
// corners, rounded up.
void turnedSize(int w, int h, double angle, int64_t& tw, int64_t& th)
{
    const double c = std::cos(angle), s = std::sin(angle);
    double bw = 0.0, bh = 0.0;
    // The corners are measured from the centre, so twice the largest distance on an axis is the
    // full side. Example: 100 x 40 at 45 degrees gives 140 * 0.7071 = 98.99 both ways, rounded up
    // to 99.
    for (int k = 0; k < 4; ++k) {
        const double x = (k & 1 ? 0.5 : -0.5) * w, y = (k & 2 ? 0.5 : -0.5) * h;
        bw = std::max(bw, 2.0 * std::fabs(x * c - y * s));
        bh = std::max(bh, 2.0 * std::fabs(x * s + y * c));
    }
    tw = int64_t(std::ceil(bw));
    th = int64_t(std::ceil(bh));
}

// The source turned by -angle about its centre into the whole of dst (sized
// by the caller), the centres meeting; bilinear when smooth, else the
// nearest pixel. Pixels outside the source are transparent.
void turnInto(const CImage32& src, double angle, bool smooth, CImage32& dst)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double scx = src.width * 0.5, scy = src.height * 0.5;
    const double dcx = dst.width * 0.5, dcy = dst.height * 0.5;
    // Goes over the target and looks up the source for each pixel, so rotation leaves no holes.
    // The 0.5 offsets work with pixel centres. Source and target must be different images.
    for (int ty = 0; ty < dst.height; ++ty) {
        uint32_t* row = dst.pixelAddressUnchecked(0, ty);
        const double dy = ty + 0.5 - dcy;
        for (int tx = 0; tx < dst.width; ++tx) {
            const double dx = tx + 0.5 - dcx;
            const double sx = c * dx - s * dy + scx, sy = s * dx + c * dy + scy;
            uint32_t v = 0;
            // The sampler takes fixed-point positions with 16 fraction bits, counted from the
            // centre of the first pixel: sx = 10.5 becomes 10 * 65536.
            if (smooth) {
                (void)sampleBilinearImage32(src, std::llround((sx - 0.5) * 65536.0),
                                            std::llround((sy - 0.5) * 65536.0), v);
            } else {
                // Rounds down before the range test: -0.3 becomes -1 and is rejected, whereas a
                // cast to int would turn it into column 0.
                const double fx = std::floor(sx), fy = std::floor(sy);
                if (fx >= 0.0 && fy >= 0.0 && fx < src.width && fy < src.height)
                    v = src.getPixelUnchecked(int(fx), int(fy));
            }
            row[tx] = (v >> 24) ? v : 0u;
        }
    }
}

int edgeWidthOf(int w)
{
    // A negative width means no edge, and the upper limit bounds the margin and the growth
    // distance.
    return std::clamp(w, 0, kMaxRenderedEdgeWidth);
}

bool rasterize32(const CTextInfo& text, int dpi, CImage32& image)
{
    return text.renderTo(image, dpi);
}

bool rasterize1(const CTextInfo& text, int dpi, CImage1& image)
{
    return text.renderTo1(image, dpi);
}

} // namespace

bool CTextInfo::renderTo(CImage32& target, int dpi) const
{
    CTextPainter painter;
    const int lineSpacing = painter.setFromTextInfo(*this, dpi);
    // The coverage image stores alpha only, so the glyphs are drawn opaque here; the real colours
    // come in colorize or paintEdges.
    painter.setColor(0xFF000000u);
    TTextLayout layout;
    if (!layOut(*this, painter, lineSpacing, 3, layout))
        return false;
    const int inner = edgeWidthOf(edgeWidth[0]), outer = edgeWidthOf(edgeWidth[1]);
    // Room on each side for the grown edges, so inner 2 and outer 3 add 10 to both width and
    // height.
    const int margin = inner + outer;
    const int64_t w = std::max<int64_t>(1, layout.width + 2 * margin);
    const int64_t h = std::max<int64_t>(1, layout.height + 2 * margin);
    if (!withinBudget(w, h))
        return false;
    // A rotation that is not a number draws the text unturned.
    const bool turn = std::isfinite(rotation) && rotation != 0.0;
    int64_t tw = 0, th = 0;
    if (turn) {
        // The free rotation comes after the quarter turn, so vertical text enters with its sides
        // swapped. The turned box can be larger than the flat one and needs its own budget check.
        turnedSize(int(vertical ? h : w), int(vertical ? w : h), rotation, tw, th);
        if (!withinBudget(tw, th))
            return false;
    }

    CImage8 coverage;
    if (!coverage.resize(int(w), int(h)))
        return false;
    coverage.fill(0);
    if (!textInfoDrawLines(*this, painter, layout, coverage, margin))
        return false;

    // Each stage writes the target only when it is the last one.
    CImage32 flat, upright;
    // With a later stage to come the pixels go to flat, and from there to upright if both turns
    // apply. This way no stage reads the image it is writing.
    CImage32& flatOut = (vertical || turn) ? flat : target;
    const bool edges = inner > 0 || outer > 0;
    if (!(edges ? paintEdges(*this, coverage, inner, outer, flatOut)
                : colorize(coverage, color, flatOut)))
        return false;
    // Nothing reads the coverage after this point; freeing it before the next images are allocated
    // lowers the peak memory use. The same goes for flat after the quarter turn.
    coverage.releaseBuffer();
    const CImage32* last = &flatOut;
    if (vertical) {
        CImage32& uprightOut = turn ? upright : target;
        if (!turnClockwise(flat, uprightOut))
            return false;
        flat.releaseBuffer();
        last = &uprightOut;
    }
    if (turn) {
        if (!target.resize(int(std::max<int64_t>(1, tw)), int(std::max<int64_t>(1, th))))
            return false;
        // Reads flat or upright, never target, because turn being set kept the earlier stages out
        // of it.
        turnInto(*last, rotation, antialias, target);
    }
    return true;
}

// Takes the same route as renderTo without colour, edges or free rotation, so it needs no margin;
// of the turns only the quarter turn for vertical text is applied.
bool CTextInfo::renderTo1(CImage1& target, int dpi) const
{
    CTextPainter painter;
    const int lineSpacing = painter.setFromTextInfo(*this, dpi);
    // A 1-bit image has no grey levels.
    painter.setAntialias(false);
    painter.setColor(0xFFFFFFFFu);
    TTextLayout layout;
    if (!layOut(*this, painter, lineSpacing, 0, layout))
        return false;
    const int64_t w = std::max<int64_t>(1, layout.width), h = std::max<int64_t>(1, layout.height);
    if (!withinBudget(w, h))
        return false;
    CImage8 coverage;
    if (!coverage.resize(int(w), int(h)))
        return false;
    coverage.fill(0);
    if (!textInfoDrawLines(*this, painter, layout, coverage, 0))
        return false;
    CImage1 bits;
    if (!bits.resize(int(w), int(h)))
        return false;
    // Coverage becomes a bit at the halfway mark: 128 sets the pixel, 127 does not.
    for (int y = 0; y < coverage.height; ++y) {
        const uint8_t* c = coverage.pixelAddressUnchecked(0, y);
        for (int x = 0; x < coverage.width; ++x)
            if (c[x] >= 128)
                bits.setPixelUnchecked(x, y, 1);
    }
    coverage.releaseBuffer();
    if (vertical) {
        CImage1 turned;
        if (!turnClockwise(bits, turned))
            return false;
        // Success also requires that the target really took on the size of the result, not just
        // that copyFrom returned true.
        return target.copyFrom(turned) && target.width == turned.width
               && target.height == turned.height;
    }
    return target.copyFrom(bits) && target.width == bits.width && target.height == bits.height;
}

void installTextRasterizer()
{
    TTextRasterizer r;
    // Both entries are plain functions that forward to the text's own methods, so they carry no
    // state that would have to outlive this call.
    r.render32 = rasterize32;
    r.render1 = rasterize1;
    setTextRasterizer(r);
}

} // namespace vemo
