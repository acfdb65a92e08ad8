// The eyedropper through the controller: the colour under the press (and,
// with the drag-pick option, under the drag) becomes the foreground colour;
// points off the document and inverted picks leave it alone.
#include "canvas/eyedropper_tool.h"

#include "_manga/manga_doc.h"
#include "canvas/tool_rig.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace vemo;
using namespace vemo::test;

constexpr uint32_t kPainted = 0xFF336699u;
constexpr uint32_t kOther = 0xFFCC2211u;
constexpr uint32_t kStart = 0xFF000000u;

// One layer with a 4 by 4 patch of kPainted at (10, 10) and one of kOther at
// (40, 10), the eyedropper chosen.
struct TPickRig : TToolRig {
    TPickRig()
    {
        for (int y = 10; y < 14; ++y)
            for (int x = 0; x < 4; ++x) {
                doc.layer(0).grid32.setPixel(10 + x, y, kPainted);
                doc.layer(0).grid32.setPixel(40 + x, y, kOther);
            }
        doc->clearMergedCache();
        tools().setSpoit();
        paint().setForeColor(kStart);
    }
};

TEST(Eyedropper, APressPicksTheColourUnderIt)
{
    const struct {
        const char* name;
        double x, y;
        int button;
        bool shift;
        uint32_t colour;
        bool changed;
    } cases[] = {
        {"on the painted patch", 11.5, 12.5, kButtonPrimary, false, kPainted, true},
        {"on the other patch", 41.0, 10.0, kButtonPrimary, false, kOther, true},
        {"with the secondary button", 11.5, 12.5, kButtonSecondary, false, kStart, false},
        {"Shift inverts the source to the layer", 11.5, 12.5, kButtonPrimary, true, kStart, false},
        {"off the document", -3.0, 12.0, kButtonPrimary, false, kStart, false},
    };
    for (const auto& c : cases) {
        TPickRig rig;
        TToolModifiers mods;
        mods.shift = c.shift;
        const TUpdateFlags flags = rig.ctl->pointerTool()->press(c.button, c.x, c.y, 1.0, mods);
        rig.ctl->pointerTool()->release(c.button, c.x, c.y, 1.0, mods);
        EXPECT_EQ(rig.paint().foreColor(), c.colour) << c.name;
        EXPECT_EQ((flags & update_flag::COLOR_CHANGE) != 0, c.changed) << c.name;
        EXPECT_EQ(rig.history.count(), 0) << c.name;
    }
}

TEST(Eyedropper, ADragPicksAlongOnlyWithTheDragPickOption)
{
    for (bool dragPick : {false, true}) {
        TPickRig rig;
        rig.paint().moveOption = dragPick;
        rig.ctl->pointerPress(kButtonPrimary, 11, 11, 1.0);
        rig.ctl->pointerMove(41, 11, true);
        rig.ctl->pointerDrag(kButtonPrimary, 41, 11, 1.0);
        rig.ctl->pointerRelease(kButtonPrimary, 41, 11, 1.0);
        EXPECT_EQ(rig.paint().foreColor(), dragPick ? kOther : kPainted) << dragPick;
    }
}

TEST(Eyedropper, TheAverageIsTheMeanOfTheSquareAroundThePoint)
{
    TPickRig rig;
    rig.paint().spoitMode = 7; // beyond the list: the widest radius, two pixels
    // (10, 10) is the patch's corner: its 5 by 5 square holds 3 by 3
    // painted pixels, the other 16 lie on the white page.
    const uint32_t c = pickColorMerged(*rig.ctl, 10, 10);
    EXPECT_EQ(c >> 24, 0xFFu);
    for (int shift : {0, 8, 16}) {
        const double painted = (kPainted >> shift) & 0xFF;
        EXPECT_NEAR(double((c >> shift) & 0xFF), (9 * painted + 16 * 255.0) / 25, 1.0) << shift;
    }
}

} // namespace
