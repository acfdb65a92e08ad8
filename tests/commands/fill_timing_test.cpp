// The steps of the bucket fill, the lasso fill and the transform commit are
// timed into the profiler slots the benchmark and debug logs print: with
// profiling on each command's steps add to their slots, with it off
// nothing does.
#include "edit_command_fixture.h"

#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/transform_state.h"
#include "commands/bucket_fill.h"
#include "commands/lasso_fill.h"
#include "commands/layer_transform_apply.h"
#include "core/profiler.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vemo::test {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr uint32_t kInk = 0xFF000000u, kPaint = 0xFF2050E0u;

// A closed ink ring round (42, 32)..(157, 117) on the first layer.
void drawRing(TCommandBench& b)
{
    b->setCanvasSize(300, 200);
    CImageTile32& grid = b.doc.layer(0).grid32;
    // Four strips two pixels thick that overlap at the corners, so the ring has no gap and a fill
    // started at (100, 75) stays inside it.
    fillRect(grid, 40, 30, 120, 2, kInk);
    fillRect(grid, 40, 118, 120, 2, kInk);
    fillRect(grid, 40, 30, 2, 90, kInk);
    fillRect(grid, 158, 30, 2, 90, kInk);
}

// One command and the slots it is held to. The run function returns whether the command did its
// work, so a command that refuses cannot pass as one that merely left its slots at zero.
struct TTimedCommand {
    const char* what;
    std::function<bool(TCommandBench&)> run;
    std::vector<unsigned> timed;   // slots that must have grown
    std::vector<unsigned> counted; // counting slots: exactly one each
};

void clearSlots()
{
    // Slots keep adding up, so they are emptied before each run; otherwise the ticks of the run
    // with profiling on would still be there in the run with it off, which comes second.
    for (unsigned s = 0; s < CProfiler::kSlotCount; ++s)
        profiler()->resetSlot(s);
}

TEST(CommandTiming, EachCommandTimesItsStepsIntoItsSlotsWhileProfilingIsOn)
{
    const TTimedCommand commands[] = {
        {"bucket on the canvas, grown by 2 with a smoothed edge",
         [](TCommandBench& b) {
             CPaintState& paint = *b->paintState();
             paint.bucketThreshold = 1;
             paint.bucketExtend = 2;
             paint.bucketAA = true;
             return bucketFill(&b.controller, 100, 75, kPaint, 0, nullptr);
         },
         {43, 47, 49},
         {}},
        {"bucket on the layer with gap closing, shrunk by 1",
         [](TCommandBench& b) {
             CPaintState& paint = *b->paintState();
             paint.bucketThreshold = 1;
             paint.bucketLeakSize = 2;
             paint.bucketExtend = -1;
             return bucketFill(&b.controller, 100, 75, kPaint, 1, nullptr);
         },
         {43, 49},
         {}},
        {"lasso round the ring, closed areas of the merged image",
         [](TCommandBench& b) {
             CPaintState& paint = *b->paintState();
             paint.fillLassoOption1 = true;
             paint.fillLassoMode1 = 0;
             // The polygon spans (20, 10) to (190, 140) and so encloses the whole ring, which
             // gives the search for closed areas something to find.
             std::vector<TPointD> points{{20, 10}, {190, 10}, {190, 140}, {20, 140}};
             return fillShapeFromTool(&b.controller, points, kPaint, 255);
         },
         {63, 64, 65, 66, 67, 68, 70},
         {69, 71}},
        {"lasso as a plain polygon",
         [](TCommandBench& b) {
             b->paintState()->fillLassoOption1 = false;
             std::vector<TPointD> points{{20, 10}, {190, 10}, {190, 140}, {20, 140}};
             return fillShapeFromTool(&b.controller, points, kPaint, 255);
         },
         {63},
         {}},
        {"a selection turned and committed",
         [](TCommandBench& b) {
             // The rectangle covers the ring's upper left corner, so there are ink pixels to turn.
             b.doc.select(TRect(30, 20, 80, 60));
             b->currentSelection()->mode = kSelectModeShape;
             CTransformState& ts = *b.view.transformState();
             if (!ts.beginTransform())
                 return false;
             ts.setAngle(0.4);
             return applyTransform(&b.controller, 1, true, nullptr) != 0;
         },
         {57, 58, 59, 60, 62},
         {}},
    };
    CProfiler& p = *profiler();
    const bool wasOn = p.enabled();
    for (const TTimedCommand& c : commands) {
        SCOPED_TRACE(c.what);
        for (const bool on : {true, false}) {
            // A new bench per run, since the command before has changed the layer and the paint
            // settings.
            TCommandBench b({{k32, kTopLevel, kCurrent}}, 300, 200);
            drawRing(b);
            clearSlots();
            p.setEnabled(on);
            const bool done = c.run(b);
            // Put back before the assertion, which leaves the test on failure; the profiler is
            // shared and would otherwise stay switched for later tests.
            p.setEnabled(wasOn);
            ASSERT_TRUE(done);
            for (unsigned s : c.timed)
                EXPECT_EQ(p.totalTicks(s) > 0, on) << "slot " << s << (on ? " on" : " off");
            for (unsigned s : c.counted) {
                // A counting slot has 1 added to it per run in place of a duration, so both of its
                // totals read exactly 1, where the timed slots can only be tested for more than 0.
                EXPECT_EQ(p.totalTicks(s), on ? 1 : 0) << "slot " << s;
                EXPECT_EQ(p.totalMs(s), on ? 1 : 0) << "slot " << s;
            }
        }
    }
    clearSlots();
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo::test
