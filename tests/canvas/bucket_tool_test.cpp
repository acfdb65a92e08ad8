// The bucket through the pointer tool: a click fills at the press, a drag
// with the drag-fill option fills each area of the press colour it crosses
// once, starting at the press once the pointer is 10 window pixels away.
#include "canvas/bucket_tool.h"

#include "_manga/manga_doc.h"
#include "canvas/tool_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace vemo;
using namespace vemo::test;

// Columns 0..49 are painted in one colour, 50..59 in another, the rest of
// the layer is empty; the fill stand-in fills the column band of its seed.
struct TBucketRig : TToolRig {
    std::vector<std::pair<int, int>> fills;

    TBucketRig()
    {
        for (int y = 0; y < doc->height(); ++y)
            for (int x = 0; x < 60; ++x)
                doc.layer(0).grid32.setPixel(x, y, x < 50 ? 0xFF2040A0u : 0xFFA04020u);
        doc->clearMergedCache();
        tools().setBucket();
        ctl->pointerTool()->setBucketFill([this](int x, int y, uint32_t, CImageTile8& mask) {
            fills.emplace_back(x, y);
            const int x0 = x < 50 ? 0 : x < 60 ? 50 : 60;
            const int x1 = x < 50 ? 50 : x < 60 ? 60 : doc->width();
            for (int py = 0; py < doc->height(); ++py)
                for (int px = x0; px < x1; ++px)
                    mask.setPixel(px, py, 255);
            return true;
        });
    }
    CBucketTool& bucket() { return ctl->pointerTool()->bucket(); }

    // The number of fills made before the release.
    size_t dragThrough(const std::vector<std::pair<double, double>>& points)
    {
        ctl->pointerPress(kButtonPrimary, TPenInput(points[0].first, points[0].second, 1.0));
        for (size_t i = 1; i < points.size(); ++i) {
            ctl->pointerMove(points[i].first, points[i].second, true, TToolModifiers());
            ctl->pointerDrag(kButtonPrimary, TPenInput(points[i].first, points[i].second, 1.0));
        }
        const size_t during = fills.size();
        ctl->pointerRelease(kButtonPrimary, TPenInput(points.back().first, points.back().second, 1.0));
        return during;
    }
};

using TFills = std::vector<std::pair<int, int>>;

TEST(Bucket, FillsWhereTheDragAndItsOptionSay)
{
    const struct {
        const char* name;
        bool dragFill;
        std::vector<std::pair<double, double>> path;
        TFills fills;
        size_t duringDrag;
    } cases[] = {
        {"a click fills at the press", false, {{20.7, 30.2}}, {{20, 30}}, 0},
        {"without the option a drag fills at the press on release", false,
         {{20, 30}, {40, 30}, {65, 30}}, {{20, 30}}, 0},
        {"9 pixels fill nothing until the release", true, {{20, 30}, {29, 30}}, {{20, 30}}, 0},
        {"10 pixels start the drag fill at the press", true, {{20, 30}, {30, 30}}, {{20, 30}}, 1},
        {"an area filled by this drag is not refilled", true,
         {{20, 30}, {30, 30}, {10, 60}, {45, 5}}, {{20, 30}}, 1},
        {"an area of another colour is not filled", true, {{20, 30}, {30, 30}, {55, 30}},
         {{20, 30}}, 1},
        {"a press off the document fills nothing", false, {{-4, 30}, {5, 30}}, {}, 0},
    };
    for (const auto& c : cases) {
        TBucketRig rig;
        rig.bucket().setDragFill(c.dragFill);
        EXPECT_EQ(rig.dragThrough(c.path), c.duringDrag) << c.name;
        EXPECT_EQ(rig.fills, c.fills) << c.name;
        EXPECT_FALSE(rig.bucket().isDragging()) << c.name;
    }
}

TEST(Bucket, HeldKeysAndOtherButtonsFillNothing)
{
    const struct {
        const char* name;
        int button;
        TToolModifiers modifiers;
    } cases[] = {
        {"Space", kButtonPrimary, [] { TToolModifiers m; m.space = true; return m; }()},
        {"Ctrl", kButtonPrimary, [] { TToolModifiers m; m.ctrl = true; return m; }()},
        {"secondary button", kButtonSecondary, TToolModifiers()},
    };
    for (const auto& c : cases) {
        TBucketRig rig;
        CPointerTool& pointer = *rig.ctl->pointerTool();
        pointer.press(c.button, TPenInput(20, 30, 1.0, c.modifiers));
        pointer.release(c.button, TPenInput(20, 30, 1.0, c.modifiers));
        EXPECT_TRUE(rig.fills.empty()) << c.name;
    }
}

// While a second touch point is down the touch is a gesture: neither the
// drag nor the release fills; once it is lifted a click fills again.
TEST(Bucket, ASecondTouchPointFillsNothing)
{
    TBucketRig rig;
    rig.bucket().setDragFill(true);
    rig.ctl->pointerTool()->bucketSuppressed = true;
    EXPECT_EQ(rig.dragThrough({{20, 30}, {40, 30}}), 0u);
    EXPECT_TRUE(rig.fills.empty());
    rig.ctl->pointerTool()->bucketSuppressed = false;
    rig.dragThrough({{20, 30}});
    EXPECT_EQ(rig.fills, (TFills{{20, 30}}));
}

TEST(Bucket, TheMaskIsEmptiedAfterEveryDrag)
{
    TBucketRig rig;
    rig.bucket().setDragFill(true);
    rig.dragThrough({{20, 30}, {30, 30}});
    EXPECT_EQ(rig.bucket().mask().width, rig.doc->width());
    EXPECT_EQ(rig.bucket().mask().getPixel(20, 30), 0);
    // The next drag fills the same area again.
    rig.dragThrough({{20, 30}, {30, 30}});
    EXPECT_EQ(rig.fills, (TFills{{20, 30}, {20, 30}}));
}

} // namespace
