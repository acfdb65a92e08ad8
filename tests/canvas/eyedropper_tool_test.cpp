// The eyedropper through the controller: the colour under the press (and,
// with the drag-pick option, under the drag) becomes the foreground colour;
// points off the document and inverted picks leave it alone.
#include "canvas/eyedropper_tool.h"

#include "_manga/manga_doc.h"
#include "canvas/tool_rig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace vemo;
using namespace vemo::test;

// The three colours differ in every colour channel, so the foreground after a pick tells which
// source it came from. The rig starts the foreground at kStart, which therefore reads as nothing
// picked; no patch may be painted with it.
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
                // The patches cover x 10 to 13 and 40 to 43, both at y 10 to 13; the coordinates
                // in the tests below depend on these bounds.
                doc.layer(0).grid32.setPixel(10 + x, y, kPainted);
                doc.layer(0).grid32.setPixel(40 + x, y, kOther);
            }
        // The pixels went straight into the layer's grid, so the cached merged image is dropped
        // after the writes; a pick from the merged image must see the patches.
        doc->clearMergedCache();
        tools().setSpoit();
        paint().setForeColor(kStart);
    }
};

TEST(Eyedropper, APressPicksTheColourUnderIt)
{
    // A point such as (11.5, 12.5) lies in pixel (11, 12), inside the first patch. At (30, 30) the
    // layer holds no pixel, so the inverted pick has nothing to take and must leave both the
    // foreground and the change flag alone.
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
        {"Shift inverts the source to the layer", 11.5, 12.5, kButtonPrimary, true, kPainted, true},
        {"Shift, nothing drawn on the layer", 30.0, 30.0, kButtonPrimary, true, kStart, false},
        {"off the document", -3.0, 12.0, kButtonPrimary, false, kStart, false},
    };
    for (const auto& c : cases) {
        // A new rig for each case puts the foreground back to kStart, so a pick from an earlier
        // case cannot pass for a result here.
        TPickRig rig;
        TToolModifiers mods;
        mods.shift = c.shift;
        const TUpdateFlags flags = rig.ctl->pointerTool()->press(c.button, TPenInput(c.x, c.y, 1.0, mods));
        rig.ctl->pointerTool()->release(c.button, TPenInput(c.x, c.y, 1.0, mods));
        EXPECT_EQ(rig.paint().foreColor(), c.colour) << c.name;
        EXPECT_EQ((flags & update_flag::COLOR_CHANGE) != 0, c.changed) << c.name;
        // A pick changes the paint state and not the document, so it must leave no undo step even
        // when the colour changes.
        EXPECT_EQ(rig.history.count(), 0) << c.name;
    }
}

// The pick sources: 0 the merged image (inverted, the current layer), 1
// the reverse, 2 nothing unless inverted and then both, the layer winning
// where it has a drawn pixel within the averaging reach.
TEST(Eyedropper, TheSourceChoosesTheMergedImageOrTheCurrentLayer)
{
    // At y 11 the lower layer is drawn at x 10 to 13 and the current one at x 20 to 23, so x 11 is
    // bare on the current layer and x 21 is drawn. From x 19 a reach of one pixel touches the
    // column at 20; the expected colour is kPainted unmixed, so the empty pixels in the square
    // must not dilute the mean.
    const struct {
        const char* name;
        int source;
        int radius;
        int x;
        bool invert;
        uint32_t colour; // kStart: nothing picked
    } cases[] = {
        {"merged", 0, 0, 11, false, kOther},
        {"merged inverted, layer bare here", 0, 0, 11, true, kStart},
        {"merged inverted, layer drawn here", 0, 0, 21, true, kPainted},
        {"layer bare here", 1, 0, 11, false, kStart},
        {"layer drawn here", 1, 0, 21, false, kPainted},
        {"layer inverted", 1, 0, 11, true, kOther},
        {"layer within the reach", 1, 1, 19, false, kPainted},
        {"neither", 2, 0, 21, false, kStart},
        {"both, the layer bare", 2, 0, 11, true, kOther},
        {"both, the layer wins", 2, 0, 21, true, kPainted},
    };
    for (const auto& c : cases) {
        TToolRig rig({{k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
        for (int y = 10; y < 14; ++y)
            for (int x = 0; x < 4; ++x) {
                rig.doc.layer(0).grid32.setPixel(10 + x, y, kOther);
                rig.doc.layer(1).grid32.setPixel(20 + x, y, kPainted);
            }
        rig.doc->clearMergedCache();
        rig.paint().setForeColor(kStart);
        rig.paint().spoitSource = c.source;
        rig.paint().spoitMode = c.radius;
        const TUpdateFlags flags = spoitAt(*rig.ctl, c.x, 11, c.invert);
        EXPECT_EQ(rig.paint().foreColor(), c.colour) << c.name;
        // The expected flags follow from the colour: kStart stands for no pick, and then the call
        // must report no change at all.
        EXPECT_EQ(flags != 0, c.colour != kStart) << c.name;
    }
}

TEST(Eyedropper, ADragPicksAlongOnlyWithTheDragPickOption)
{
    for (bool dragPick : {false, true}) {
        TPickRig rig;
        rig.paint().moveOption = dragPick;
        rig.ctl->pointerPress(kButtonPrimary, TPenInput(11, 11, 1.0));
        rig.ctl->pointerMove(41, 11, true, TToolModifiers());
        rig.ctl->pointerDrag(kButtonPrimary, TPenInput(41, 11, 1.0));
        rig.ctl->pointerRelease(kButtonPrimary, TPenInput(41, 11, 1.0));
        // The press lands on the first patch and the drag ends on the second. Without the option
        // the colour of the press stays; with it the last point wins, giving kOther.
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
    // Each colour channel is averaged by itself. For the lowest one, 0x99 is 153, and (9 * 153 +
    // 16 * 255) / 25 is 218.28; the tolerance of 1 admits rounding either way.
    for (int shift : {0, 8, 16}) {
        const double painted = (kPainted >> shift) & 0xFF;
        EXPECT_NEAR(double((c >> shift) & 0xFF), (9 * painted + 16 * 255.0) / 25, 1.0) << shift;
    }
}

TEST(Eyedropper, AltStandsForItWhileHeldAndTheToolComesBack)
{
    TPickRig rig;
    rig.tools().setSelectShape0();
    int selections = 0;
    // The comma expression counts the commit and then returns true.
    rig.pointer().setShapeCommit([&](const TShapeRequest&) { return ++selections, true; });
    TToolModifiers alt;
    alt.alt = true;
    CPointerTool& p = rig.pointer();

    // The drag ends on bare page at (30, 30), so a foreground still at kPainted shows that only
    // the press picked. The zero count shows that the selection tool received no finished shape
    // from the gesture.
    p.press(kButtonPrimary, TPenInput(11, 11, 1.0, alt));
    p.drag(kButtonPrimary, TPenInput(30, 30, 1.0, alt));
    p.release(kButtonPrimary, TPenInput(30, 30, 1.0, alt));
    EXPECT_EQ(rig.paint().foreColor(), kPainted);
    EXPECT_EQ(selections, 0);

    // Alt released: the rectangle selection again, and no pick.
    p.press(kButtonPrimary, TPenInput(41, 11, 1.0, TToolModifiers()));
    p.drag(kButtonPrimary, TPenInput(60, 30, 1.0, TToolModifiers()));
    p.release(kButtonPrimary, TPenInput(60, 30, 1.0, TToolModifiers()));
    EXPECT_EQ(selections, 1);
    // This second press was on the kOther patch, so a pick still in force would have replaced
    // kPainted.
    EXPECT_EQ(rig.paint().foreColor(), kPainted);
    EXPECT_TRUE(rig.tools().isSelectShape0());
}

TEST(Eyedropper, WhichKeysStandForIt)
{
    TPickRig rig;
    CPointerTool& p = rig.pointer();
    rig.tools().setSpoit();
    // The tool object itself serves as the reference: the cases below compare addresses, so the
    // lookup has to return the same object each time.
    CCanvasTool* const eyedropper = p.toolFor(rig.tools());
    ASSERT_NE(eyedropper, nullptr);
    const auto mods = [](bool alt, bool shift, bool ctrl) {
        TToolModifiers m;
        m.alt = alt;
        m.shift = shift;
        m.ctrl = ctrl;
        return m;
    };
    const struct {
        const char* name;
        std::function<void(CToolState&)> choose;
        TToolModifiers keys;
        bool picks;
    } cases[] = {
        {"Alt on a selection tool", [](CToolState& t) { t.setSelectShape0(); }, mods(1, 0, 0), 1},
        {"Alt and Shift on the bucket", [](CToolState& t) { t.setBucket(); }, mods(1, 1, 0), 1},
        {"Alt and Ctrl is another mode", [](CToolState& t) { t.setSelectShape0(); },
         mods(1, 0, 1), 0},
        {"Alt on the pattern brush sets its origin", [](CToolState& t) { t.setBrushSub3(); },
         mods(1, 0, 0), 0},
        {"no key", [](CToolState& t) { t.setSelectShape0(); }, mods(0, 0, 0), 0},
    };
    // The cases can share one rig because each chooses its own tool first and only the lookup is
    // asked; no press is sent that could leave state behind.
    for (const auto& c : cases) {
        c.choose(rig.tools());
        EXPECT_EQ(p.toolFor(rig.tools(), c.keys) == eyedropper, c.picks) << c.name;
    }
}

} // namespace
