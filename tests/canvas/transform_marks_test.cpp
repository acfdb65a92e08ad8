// The transform box as the view's overlay pass draws it: a handle wherever
// a press grabs one, the box's edges between them, nothing for the move
// tool's transform, which has no handles, and nothing once the box is gone.
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace vemo {
namespace {

using namespace test;

// Handles are found by exact match with this opaque colour, so a blended or tinted pixel does not
// count.
constexpr uint32_t kHandleCentre = 0xFFF0F0F0u;

// A painted 60 by 40 selection of a 200 by 160 document in a turned view
// at zoom 1.5.
struct TMarksRig {
    // The order of these members matters: the view is built over the document, and state refers
    // into the view.
    CTestDoc doc;
    CCanvasView view;
    CTransformState& state;

    TMarksRig() : doc({{k32, kTopLevel, kCurrent}}, 200, 160), view(doc.doc.get()),
                  state(*view.transformState())
    {
        doc.parts.canvasSettings.handleMarkSize = 7;
        view.resize(360, 300);
        // With zoom and rotation both set, screen and canvas coordinates differ, so a handle drawn
        // at its raw canvas position would miss the checks.
        view.transform()->setZoom(1.5);
        view.transform()->setRotation(0.3);
        for (int y = 50; y < 90; ++y)
            for (int x = 40; x < 100; ++x)
                doc.layer(0).grid32.setPixel(x, y, 0xFF204080u);
        doc.select(TRect(40, 50, 60, 40));
        doc->currentSelection()->mode = kSelectModeRect;
    }
    // Runs the overlay pass again on each call, so a change to the transform or the settings shows
    // only after another call.
    const CImage32& overlay()
    {
        view.drawOverlayDefault();
        return view.selectionImage();
    }
};

// The light centres of the handles, 4 by 4 each.
int handleCount(const CImage32& image)
{
    int grey = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            grey += image.getPixel(x, y) == kHandleCentre;
    // Eight whole handles give 128 matching pixels, hence 8. The division rounds down, so one
    // covered or clipped pixel makes it 127 / 16 = 7.
    return grey / 16;
}

bool handleAt(const CCanvasView& view, const CImage32& image, const TPointD& canvas)
{
    const TPointD s = view.canvasToScreen(canvas.x, canvas.y);
    const int x = int(s.x), y = int(s.y);
    // The centre is 4 pixels wide, so a step of 4 up and left from anywhere inside it leaves it
    // and must land on the mark's opaque black.
    return image.getPixel(x, y) == kHandleCentre && image.getPixel(x - 4, y - 4) == 0xFF000000u;
}

// Pixels of the line's black or white drawn halfway between two handles.
bool edgeBetween(const CCanvasView& view, const CImage32& image, const TPointD& a,
                 const TPointD& b)
{
    // Samples a quarter of the way from a: between x = 0 and x = 40 that is x = 10.
    const TPointD s = view.canvasToScreen((3 * a.x + b.x) / 4, (3 * a.y + b.y) / 4);
    // The 3 by 3 search absorbs the truncation to whole pixels; any non-zero alpha counts,
    // whatever the colour.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((image.getPixel(int(s.x) + dx, int(s.y) + dy) >> 24) != 0)
                return true;
    return false;
}

TEST(TransformMarks, EveryHandleOfTheBoxIsDrawnWhereItIsGrabbed)
{
    // begin starts and shapes a transform, returning false if it is refused; handles is read
    // afterwards and gives the expected points in canvas coordinates.
    struct TCase {
        const char* what;
        std::function<bool(CTransformState&)> begin;
        std::function<std::vector<TPointD>(const CTransformState&)> handles;
    };
    // Corners alternate with edge midpoints in order round the box, so neighbours in the list
    // share an edge; i = 3 pairs with corner 0 to close it.
    const auto freeHandles = [](const CTransformState& s) {
        std::vector<TPointD> out;
        for (int i = 0; i < 4; ++i) {
            const TPointD &a = s.corner(i), &b = s.corner((i + 1) % 4);
            out.push_back(a);
            out.push_back(TPointD((a.x + b.x) / 2, (a.y + b.y) / 2));
        }
        return out;
    };
    const TCase cases[] = {
        {"plain, moved, turned and scaled",
         [](CTransformState& s) {
             if (!s.beginTransform())
                 return false;
             // Set after the begin, because a capture resets translation, angle and scale.
             s.setTranslationX(12);
             s.setTranslationY(-7);
             s.setAngle(0.5);
             s.setScaleX(1.25);
             return true;
         },
         [](const CTransformState& s) {
             std::vector<TPointD> out;
             s.outline(out);
             return out;
         }},
        {"free, a corner pulled",
         [](CTransformState& s) {
             if (!s.beginFreeTransform())
                 return false;
             s.corner(2).x += 20;
             s.corner(2).y += 15;
             return true;
         },
         freeHandles},
        {"mesh of 3 by 3",
         [](CTransformState& s) {
             // Unlike the geometry, the mesh size outlives the capture, so it is set first; 3 by 3
             // gives nine handles.
             s.setMeshSize(3, 3);
             return s.beginMeshTransform();
         },
         [](const CTransformState& s) { return s.meshPoints; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each case, since a begin is refused while another transform is active.
        TMarksRig rig;
        EXPECT_EQ(handleCount(rig.overlay()), 0);
        ASSERT_TRUE(c.begin(rig.state));
        const CImage32& image = rig.overlay();
        const std::vector<TPointD> handles = c.handles(rig.state);
        // The count rules out extra handles, the loop below misplaced ones.
        EXPECT_EQ(handleCount(image), int(handles.size()));
        for (const TPointD& p : handles)
            EXPECT_TRUE(handleAt(rig.view, image, p)) << p.x << "," << p.y;
        // Mesh points form a grid, not a ring: joining the last to the first would cross the whole
        // mesh.
        if (!rig.state.isMeshTransform()) {
            for (size_t k = 0; k < handles.size(); ++k) {
                EXPECT_TRUE(edgeBetween(rig.view, image, handles[k],
                                        handles[(k + 1) % handles.size()]))
                    << k;
            }
        }
        // Hidden by the settings, and gone with the box.
        rig.doc.parts.canvasSettings.showTransformOutline = 0;
        EXPECT_EQ(handleCount(rig.overlay()), 0);
        // Shown again before the cancel, so that the zero below comes from the missing box and not
        // from the setting.
        rig.doc.parts.canvasSettings.showTransformOutline = 1;
        rig.state.cancel();
        EXPECT_EQ(handleCount(rig.overlay()), 0);
    }
}

TEST(TransformMarks, TheMoveToolsTransformShowsNoHandles)
{
    TMarksRig rig;
    // Asserted, because a refused begin would also leave no handles and the count would prove
    // nothing.
    ASSERT_TRUE(rig.state.beginFlagged(true));
    EXPECT_EQ(handleCount(rig.overlay()), 0);
}

} // namespace
} // namespace vemo
