// What a canvas window shows beside what its document holds: the back
// buffer read one pixel per document pixel, the engine's flatten composed as
// the canvas composes it, and the pixels where the two differ.
#pragma once

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "image/image32.h"
#include "render/layer_compositor.h"
#include "ui/canvas/widget_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace mwtest {

using vemo::CImage32;

// The canvas as its back buffer shows it, one pixel per document pixel (the
// view is at zoom 1, unturned): each screen pixel stands for the document
// pixel its centre falls in. On a view of odd width or height the page sits
// half a pixel off the screen's grid, so a centre lands on the edge between
// two document pixels; the view draws the one starting there.
inline std::vector<uint32_t> shown(WidgetCanvas* canvas)
{
    vemo::CCanvasView& view = *canvas->core()->view();
    const vemo::CMangaDoc& doc = *canvas->document();
    const vemo::CImage32& screen = view.backBuffer();
    std::vector<uint32_t> out(size_t(doc.width()) * size_t(doc.height()), 0u);
    for (int sy = 0; sy < screen.height; ++sy)
        for (int sx = 0; sx < screen.width; ++sx) {
            double x = 0, y = 0;
            view.screenToCanvas(sx + 0.5, sy + 0.5, x, y);
            const int dx = int(std::floor(x)), dy = int(std::floor(y));
            if (dx >= 0 && dy >= 0 && dx < doc.width() && dy < doc.height())
                out[size_t(dy) * size_t(doc.width()) + size_t(dx)] = *screen.pixelPtrConst(sx, sy);
        }
    return out;
}

inline std::vector<uint32_t> flattened(vemo::CMangaDoc& doc)
{
    CImage32 flat;
    vemo::TRenderOptions options;
    // Over a checker board only the opaque pixels can be compared.
    options.background = doc.isCheckerBackground() ? 0u : doc.backgroundColor();
    // As the canvas composes it: drafts and 3D scenes shown, the active
    // layer alone when the view is set so.
    options.showDrafts = 1;
    options.render3D = 1;
    options.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    EXPECT_TRUE(flat.resize(doc.width(), doc.height()));
    EXPECT_TRUE(doc.compositor()->flattenToImage(flat, options, nullptr));
    std::vector<uint32_t> out;
    for (int y = 0; y < doc.height(); ++y)
        for (int x = 0; x < doc.width(); ++x)
            out.push_back(flat.getPixel(x, y));
    return out;
}

inline std::vector<uint32_t> flattened(WidgetCanvas* canvas)
{
    return flattened(*canvas->document());
}

// Pixels whose colour channels differ by more than the rounding of the two
// compositions, where b is opaque; the first one named in where.
inline int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width,
              std::string& where)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if ((b[i] >> 24) != 0xFF)
            continue;
        bool off = false;
        for (int shift = 0; shift < 24; shift += 8)
            off = off || std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)) > 3;
        if (off && count++ == 0)
            where = "(" + std::to_string(int(i) % width) + ", " + std::to_string(int(i) / width) + ")";
    }
    return count;
}

} // namespace mwtest
