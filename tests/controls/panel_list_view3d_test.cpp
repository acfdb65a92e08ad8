/*
 * Checks the list of 3D objects by clicking, dragging and rendering it against a real scene and
 * view. The bench fills the scene with three objects, selects object 0 and binds the list to both.
 * Rows show the newest object first, so row r holds object 2 - r. The list reads the pointer
 * position from the last move, which is why clicks here are a move, a press and a release.
 */
#include "controls/panel_list_view3d.h"

#include "objects/camera3d.h"
#include "objects/scene3d.h"

#include "core/ui_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vemo {
namespace {

constexpr int kRow = 40; // at scale 1

// A plane, a box and a camera (objects 0, 1, 2): the top row shows the camera.
struct ListBench {
    // The list is given pointers to the scene and the view, so it is declared last and destroyed
    // before them.
    C3DScene scene;
    C3DView view;
    C3DPanelListView list;

    explicit ListBench(bool cameraOnTop = true)
    {
        (void)addPlaneObject(scene, default3DSecondColor);
        C3DObject* box = addBoxObject(scene, default3DObjectColor);
        box->setBox(10, 20, 30);
        if (cameraOnTop) {
            C3DObject* camera = scene.addObject();
            // The camera stores the view's placement at distance 123, after which the view goes
            // back to 600. Applying the camera later is therefore visible as a change of distance.
            view.distance = 123.0;
            camera->setCamera(view);
            view.distance = 600.0;
        } else {
            (void)addBoxObject(scene, default3DObjectColor);
        }
        // Object 0, in the bottom row, is current at the start, so a test can tell whether a press
        // changed the selection.
        scene.select(0);
        view.setScene(&scene);
        list.bindScene(&scene, &view);
        (void)list.resize(200, 400);
    }
    void click(int x, int row, bool ctrl = false)
    {
        list.move(x, row * kRow + kRow / 2);
        list.press(x, row * kRow + kRow / 2, 1, ctrl);
        list.release();
    }
};

TEST(PanelListView3D, TheTopRowShowsTheNewestObjectAndCamerasKeepTheirEye)
{
    ListBench b;
    b.list.move(100, 5);
    // The result is an object index, not a row number: the pointer is in row 0 and the answer is
    // 2.
    EXPECT_EQ(b.list.rowAtPointer(), 2);
    b.click(5, 0); // the camera's eye: never toggles
    EXPECT_TRUE(b.scene.object(2)->visible);
    b.click(5, 1); // the box
    EXPECT_FALSE(b.scene.object(1)->visible);
    // Clicks on an eye leave the current object alone.
    EXPECT_EQ(b.scene.current(), 0);
}

// The contrast of two colours by the relative luminance of their sRGB values.
double contrast(uint32_t a, uint32_t b)
{
    auto lum = [](uint32_t c) {
        auto channel = [](uint32_t v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((c >> 16) & 255) + 0.7152 * channel((c >> 8) & 255) + 0.0722 * channel(c & 255);
    };
    const double x = lum(a), y = lum(b);
    // Taking the lighter colour as numerator makes the order of the arguments irrelevant. Black
    // and white give 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST(PanelListView3D, TheCurrentRowsTextReadsInEitherTheme)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme is global state, so it is set before the bench draws and put back to light
        // after the loop for the tests that follow.
        setDarkTheme(dark);
        ListBench b;
        std::vector<T3DListLabel> labels;
        b.list.render(false, &labels);
        ASSERT_FALSE(labels.empty());
        // Object 0 is current, on the bottom of three rows; its ground
        // beside the right edge, away from the texts.
        const uint32_t ground = b.list.image().getPixel(b.list.image().width - 4, 2 * kRow + kRow / 2);
        const uint32_t ink = labels.front().color;
        EXPECT_GE(contrast(ground, ink), 4.5) << std::hex << ground << " under " << ink;
    }
    setDarkTheme(false);
}

TEST(PanelListView3D, CtrlClickTogglesEveryOtherObject)
{
    ListBench b(false);
    b.click(5, 1, true); // object 1
    // The clicked object keeps its state, and the ones on either side of it are inverted.
    EXPECT_FALSE(b.scene.object(0)->visible);
    EXPECT_TRUE(b.scene.object(1)->visible);
    EXPECT_FALSE(b.scene.object(2)->visible);
}

TEST(PanelListView3D, PressingACameraRowSelectsItAndAppliesItsPlacement)
{
    ListBench b;
    b.click(100, 0);
    EXPECT_EQ(b.scene.current(), 2);
    EXPECT_DOUBLE_EQ(b.view.distance, 123.0);
}

TEST(PanelListView3D, DragsMoveOnlyPastHalfARow)
{
    struct Case {
        const char* name;
        int dy;
        int movedTo; // where object 2 ends up
    };
    const Case cases[] = {
        {"less than half a row", kRow / 2 - 1, 2},
        {"two and a half rows down", kRow * 5 / 2, 0},
        {"one row down", kRow, 1},
    };
    for (const Case& c : cases) {
        ListBench b(false);
        // Indices shift when an object moves, so the dragged one is recognised by its name
        // afterwards.
        b.scene.object(2)->name = L"top";
        const int y = kRow / 2;
        b.list.move(100, y);
        b.list.press(100, y, 1, false);
        // From y 20, the long drag ends at y 120, just under the third row, and still drops the
        // object at the bottom, index 0. One row down ends at y 60, in row 1, which is index 1.
        b.list.move(100, y + c.dy);
        b.list.release();
        int at = -1;
        for (int i = 0; i < b.scene.count(); ++i)
            if (b.scene.object(i)->name == L"top")
                at = i;
        EXPECT_EQ(at, c.movedTo) << c.name;
    }
}

TEST(PanelListView3D, ADoubleClickOnANameAsksToRenameAndSkipsThePress)
{
    ListBench b;
    b.list.move(100, kRow + 10);
    EXPECT_EQ(b.list.doubleClick(false), 1);
    // This press is on row 0, the camera, and would normally select it; after a double click it is
    // swallowed, and the next click works as usual.
    b.list.press(100, 10, 1, false); // only clears the request
    b.list.release();
    EXPECT_EQ(b.scene.current(), 0);
    b.click(100, 0);
    EXPECT_EQ(b.scene.current(), 2);
}

TEST(PanelListView3D, KindLines)
{
    ListBench b;
    EXPECT_EQ(objectKindLine(*b.scene.object(1)), L"Box [10.00 x 20.00 x 30.00 cm]");
    EXPECT_EQ(objectKindLine(*b.scene.object(0)), L"Plane [200.00 x 200.00 cm]");
    EXPECT_EQ(objectKindLine(*b.scene.object(2)), L"Camera [90.00 deg]");
    b.scene.setDefaultCamera(2);
    EXPECT_EQ(objectKindLine(*b.scene.object(2)), L"*Camera [90.00 deg]");
    std::vector<T3DListLabel> labels;
    b.list.render(false, &labels);
    // Three rows give two labels each. The top row comes first, so index 5 belongs to the bottom
    // row.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].text, L"*Camera [90.00 deg]");
    EXPECT_TRUE(labels[5].bold); // the current object, in the bottom row
}

TEST(PanelListView3D, ScrollRangeCoversTheRows)
{
    ListBench b;
    const T3DListScroll s = b.list.resize(200, 100);
    // Three rows need 120 pixels, so a height of 100 leaves 20 to scroll. With a height of 400 the
    // maximum stops at 0 instead of going negative.
    EXPECT_EQ(s.maximum, 3 * kRow - 100);
    EXPECT_EQ(s.singleStep, kRow);
    EXPECT_EQ(s.pageStep, 100);
    EXPECT_EQ(b.list.resize(200, 400).maximum, 0);
}

} // namespace
} // namespace vemo
