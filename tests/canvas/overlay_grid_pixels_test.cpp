// The pixel-unit grid, drawn a row at a time, against the same lines laid
// pixel by pixel: every pixel of the work buffer the same, over opaque,
// half-clear and clear pixels, at several zooms, turned and mirrored views,
// and clips that cut the lines at the buffer's edges.
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "blend/pixel_blend32.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

// An opaque line pixel over an opaque pixel: each channel c * o + d * (255 -
// o), rounded to the nearest; any other pixel takes the straight-alpha mix.
void blendOne(uint32_t& d, uint32_t colour, unsigned o)
{
    if ((d >> 24) != 255) {
        pixelBlend32NormalOver(d, colour, o);
        return;
    }
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned v = ((colour >> shift) & 255u) * o + ((d >> shift) & 255u) * (255 - o);
        out |= (((v + 128 + (v >> 8)) >> 8) & 255u) << shift;
    }
    d = out;
}

// One family, a line at a time and a pixel at a time: lines at floor(origin
// + step * i), i = 1 .. n, inside the clip across, a line on the pixel of
// the one before left out, each running from..to cut to the clip.
void referenceFamily(CImage32& t, const TRect& clip, bool vertical, double origin, double step,
                     int n, int from, int to, uint32_t colour)
{
    const int lo = vertical ? clip.x : clip.y, hi = vertical ? clip.right() : clip.bottom();
    const int size = vertical ? t.width : t.height;
    from = std::max(from, vertical ? clip.y : clip.x);
    to = std::min(to, (vertical ? clip.bottom() : clip.right()) - 1);
    long long previous = -(1LL << 40);
    for (int i = 1; i <= n; ++i) {
        const double at = std::floor(origin + step * i);
        if (at < lo || at >= hi || at < 0 || at > size || at == previous)
            continue;
        previous = (long long)at;
        const unsigned o = i % 10 == 0 ? 64 : 32;
        for (int k = from; k <= to; ++k) {
            const int x = vertical ? int(at) : k, y = vertical ? k : int(at);
            if (x >= 0 && x < t.width && y >= 0 && y < t.height)
                blendOne(*t.pixelAddress(x, y), colour, o);
        }
    }
}

void referenceUnitGrid(CImage32& t, const CCanvasView& view, const TRect& clip, int pw, int ph,
                       uint32_t colour)
{
    const double s = view.renderScale();
    const int ox = view.workOriginX(), oy = view.workOriginY();
    const int w = view.document()->width(), h = view.document()->height();
    referenceFamily(t, clip, true, ox, s * pw, w / pw, oy, oy + int(h * s), colour);
    referenceFamily(t, clip, false, oy, s * ph, h / ph, ox, ox + int(w * s), colour);
}

// Opaque pixels of many colours, a band half clear and a band clear.
void fillBackground(CImage32& t)
{
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const uint32_t rgb = (uint32_t(x * 37 + y * 11) * 2654435761u) >> 8;
            const uint32_t a = y % 29 < 3 ? 0u : (x % 23 < 4 ? 0x80u : 0xFFu);
            t.setPixel(x, y, (a << 24) | (rgb & 0xFFFFFFu));
        }
}

TEST(OverlayGridPixels, RowWiseGridMatchesThePixelByPixelLines)
{
    struct TCase {
        const char* what;
        double zoom, rotation;
        bool mirrored;
        int cellW, cellH;
        // The clip as a share of the work buffer: x, y, width, height in
        // 1/8ths; a width past the edge runs off it.
        int cx, cy, cw, ch;
    };
    const TCase cases[] = {
        {"100 %, whole buffer", 1.0, 0, false, 10, 10, 0, 0, 8, 8},
        {"100 %, odd cells", 1.0, 0, false, 7, 3, 0, 0, 8, 8},
        {"200 %, right and bottom edge", 2.0, 0, false, 10, 6, 5, 5, 4, 4},
        {"40 %, cells denser than pixels", 0.4, 0, false, 1, 2, 0, 0, 8, 8},
        {"40 %, narrow strip", 0.4, 0, false, 5, 5, 2, 0, 1, 8},
        {"turned 30 degrees", 1.0, 30, false, 10, 10, 1, 2, 5, 5},
        {"mirrored at 200 %", 2.0, 0, true, 9, 9, 0, 3, 8, 3},
        {"turned and mirrored at 40 %", 0.4, 135, true, 3, 4, 2, 0, 7, 8},
    };
    for (const TCase& c : cases) {
        for (bool blue : {true, false}) {
            CTestDoc doc({{k32, kTopLevel, kCurrent}}, 420, 300);
            CCanvasView view(doc.doc.get());
            view.resize(240, 180);
            view.transform()->setZoom(c.zoom);
            view.transform()->setRotation(c.rotation);
            view.transform()->setMirrored(c.mirrored);
            view.updateView();
            TGridSettings& grid = doc.parts.canvasSettings.grid;
            grid.setPixelSize(c.cellW, c.cellH);
            grid.setVisible(true);
            CViewOverlay painter(&view);

            const int ww = view.workBuffer().width, wh = view.workBuffer().height;
            CImage32 image(ww, wh), expected(ww, wh);
            fillBackground(image);
            fillBackground(expected);
            const TRect clip(ww * c.cx / 8, wh * c.cy / 8, ww * c.cw / 8 + 1, wh * c.ch / 8 + 1);
            painter.drawPixelUnitGrid(image, clip, blue);
            referenceUnitGrid(expected, view, clip, grid.pixelWidth(), grid.pixelHeight(),
                              blue ? 0xFF0000FFu : 0xFFFF0000u);

            int differ = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < wh; ++y)
                for (int x = 0; x < ww; ++x)
                    if (image.getPixel(x, y) != expected.getPixel(x, y) && differ++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(differ, 0) << c.what << (blue ? " (blue)" : " (red)") << ": first at "
                                 << firstX << "," << firstY;
            // The case must have drawn something to compare.
            int changed = 0;
            CImage32 untouched(ww, wh);
            fillBackground(untouched);
            for (int y = 0; y < wh; ++y)
                for (int x = 0; x < ww; ++x)
                    changed += image.getPixel(x, y) != untouched.getPixel(x, y);
            EXPECT_GT(changed, 0) << c.what;
        }
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
