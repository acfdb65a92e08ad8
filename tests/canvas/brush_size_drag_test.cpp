// Alt+Ctrl with a brush: a horizontal drag sizes the brush by a quarter of
// a window pixel per pixel at zoom 1 (twice that above radius 100) and paints
// nothing; a click without moving across puts the brush back to its size.
#include "brush/brush_info.h"
#include "canvas/tool_rig.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

namespace {

using namespace vemo;
using namespace vemo::test;

TEST(BrushSizeDrag, HorizontalMotionSizesTheBrush)
{
    struct TCase {
        double zoom;
        double radius;
        double dx;
        double expect;
    };
    for (const TCase c : {TCase{2.0, 50.0, 8.0, 51.0}, TCase{2.0, 150.0, 8.0, 152.0},
                          TCase{1.0, 20.0, -8.0, 18.0}, TCase{1.0, 20.0, 0.0, 12.0}}) {
        TToolRig rig;
        rig.view.transform()->setZoom(c.zoom);
        CBrushInfo& brush = rig.paint().currentBrush();
        brush.R = 12.0;
        brush.setCurrentRadius(c.radius);
        rig.ctl->heldKeyMode = 10;
        const int undoBefore = rig.history.count();
        TToolModifiers keys;
        keys.alt = true;
        keys.ctrl = true;
        rig.pointer().press(kButtonPrimary, TPenInput(100, 100, 1.0, keys));
        rig.pointer().drag(kButtonPrimary, TPenInput(100 + c.dx / 2, 103, 1.0, keys));
        rig.pointer().drag(kButtonPrimary, TPenInput(100 + c.dx, 106, 1.0, keys));
        const TUpdateFlags flags =
            rig.pointer().release(kButtonPrimary, TPenInput(100 + c.dx, 106, 0.0, keys));
        EXPECT_DOUBLE_EQ(brush.radius(), c.expect) << c.radius << " " << c.dx;
        EXPECT_TRUE(flags & update_flag::BRUSHLIST);
        EXPECT_EQ(rig.history.count(), undoBefore) << "the drag painted";
        EXPECT_EQ(rig.doc->currentLayer()->grid32.getPixel(100, 100), 0u);
    }
}

} // namespace
