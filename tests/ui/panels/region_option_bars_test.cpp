// The fill-lasso, bucket and wand bars: every control writes the field its
// tool reads, the gap lists follow their boxes, and applying the fields
// shows them back without writing.
#include "ui/panels/tool_options/region_option_bars.h"

#include "brush/paint_state.h"
#include "core/ui_language.h"
#include "commands/tool_commits.h"
#include "ui/app/settings_io.h"
#include "option_bar_controls.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

#include <functional>

using namespace vemo;

namespace {

// Builds the three bars on real toolbars, wires them to a paint state, stored settings and a
// bucket choice owned by the fixture, and drives the controls by object name. A control change
// must land in those fields, and applyRegionBars must carry the fields back into the controls. The
// bars are filled before they are connected, because the wiring needs the controls to exist. A new
// fixture is built for each test, so no field or count carries over.
class RegionBars : public ::testing::Test, uitest::WithApplication {
public:
    void SetUp() override
    {
        fillFillLassoBar(lasso);
        fillBucketBar(bucket);
        fillWandBar(wand);
        connectRegionBars(lasso, bucket, wand, targets(), [this] { ++deselects; });
    }
    // Points at the fixture's own members, so connecting and applying work on the same objects the
    // tests read.
    TRegionBarTargets targets() { return {&paint, &stored, &choice}; }
    // Letters other than l and b fall through to the wand bar, so a mistyped letter shows up as a
    // control that is not found.
    QToolBar& bar(char which) { return which == 'l' ? lasso : which == 'b' ? bucket : wand; }
    template <typename T>
    T* get(char which, const char* name)
    {
        // The lookup matches both type and name and gives null when either differs.
        return bar(which).findChild<T*>(QLatin1String(name));
    }

    QToolBar lasso, bucket, wand;
    CPaintState paint;
    TStoredSettings stored;
    TBucketChoice choice;
    int deselects = 0;
};

TEST_F(RegionBars, EachControlReachesTheFieldItsToolReads)
{
    // The field can differ from the value set. An extend field is the list index less 3: index 0
    // gives -3, 1 gives -2 and 6 gives 3. The opacity slider stops at 3, so asking it for 0 leaves
    // 3.
    const struct {
        char bar;
        const char* control;
        int value; // index, slider value or check state
        std::function<int(RegionBars&)> field;
        int expected;
    } cases[] = {
        {'l', "fillLassoClosedCheck", 1, [](RegionBars& t) { return int(t.paint.fillLassoOption1); }, 1},
        {'l', "fillLassoAreaCombo", 3, [](RegionBars& t) { return t.paint.fillLassoMode2; }, 3},
        {'l', "fillLassoRefCombo", 1, [](RegionBars& t) { return t.paint.fillLassoMode1; }, 1},
        {'l', "fillLassoThreSlider", 77, [](RegionBars& t) { return t.paint.fillLassoThreshold; }, 77},
        {'l', "fillLassoAACheck", 0, [](RegionBars& t) { return int(t.paint.fillLassoOption2); }, 0},
        {'l', "fillLassoExtendCombo", 0, [](RegionBars& t) { return t.paint.fillLassoExtend; }, -3},
        {'l', "fillLassoAlphaSlider", 0, [](RegionBars& t) { return t.paint.fillLassoOpacity; }, 3},
        {'l', "fillLassoNarrowCheck", 0, [](RegionBars& t) { return int(t.paint.fillLassoNarrow); }, 0},
        {'b', "bucketRefCombo", 1, [](RegionBars& t) { return t.choice.reference; }, 1},
        {'b', "bucketThreSlider", 254, [](RegionBars& t) { return t.paint.bucketThreshold; }, 254},
        {'b', "bucketEraseCheck", 1, [](RegionBars& t) { return int(t.choice.erase); }, 1},
        {'b', "bucketAACheck", 0, [](RegionBars& t) { return int(t.paint.bucketAA); }, 0},
        {'b', "bucketExtendCombo", 6, [](RegionBars& t) { return t.paint.bucketExtend; }, 3},
        {'w', "wandRefCombo", 1, [](RegionBars& t) { return t.paint.wandMode; }, 1},
        {'w', "wandThreSlider", 30, [](RegionBars& t) { return t.paint.wandThreshold; }, 30},
        {'w', "wandAACheck", 0, [](RegionBars& t) { return int(t.paint.wandAA); }, 0},
        {'w', "wandExtendCombo", 1, [](RegionBars& t) { return t.paint.wandExtend; }, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        if (!uitest::setBarControl(bar(c.bar), c.control, c.value)) {
            // A control that is not found fails the test but not the loop, so one renamed control
            // does not hide the results of the others.
            ADD_FAILURE() << "no such control";
            continue;
        }
        EXPECT_EQ(c.field(*this), c.expected);
    }
    // The labels follow their sliders, and the opacity label shows the value the slider settled
    // on, 3, not the 0 that was asked for.
    EXPECT_EQ(get<QLabel>('b', "bucketThreLabel")->text(), QStringLiteral("254"));
    EXPECT_EQ(get<QLabel>('l', "fillLassoAlphaLabel")->text(), UiLanguage::alphaPercentText(3));
}

TEST_F(RegionBars, TheGapBoxAndListSetTheGapSizeAndTheKeptChoice)
{
    const struct {
        char bar;
        const char* prefix;
        std::function<int(RegionBars&)> size;
        // Returns the kept field itself. The lambdas spell out the reference return because they
        // would otherwise return a copy, which cannot bind here.
        std::function<TStoredGapClosing&(RegionBars&)> kept;
    } cases[] = {
        {'l', "fillLasso", [](RegionBars& t) { return t.paint.fillLassoLeakSize; },
         [](RegionBars& t) -> TStoredGapClosing& { return t.stored.fillLassoGap; }},
        {'b', "bucket", [](RegionBars& t) { return t.paint.bucketLeakSize; },
         [](RegionBars& t) -> TStoredGapClosing& { return t.stored.bucketGap; }},
        {'w', "wand", [](RegionBars& t) { return t.paint.wandLeakSize; },
         [](RegionBars& t) -> TStoredGapClosing& { return t.stored.wandGap; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const std::string prefix = c.prefix;
        auto* box = get<QCheckBox>(c.bar, (prefix + "LeakCheck").c_str());
        auto* list = get<QComboBox>(c.bar, (prefix + "LeakCombo").c_str());
        ASSERT_TRUE(box && list);
        // The level is chosen before the tick, so ticking has to pick up the list's current entry:
        // index 4 becomes a gap size of 15 for the tool, while the stored choice keeps the index.
        list->setCurrentIndex(4);
        box->setChecked(true);
        EXPECT_EQ(c.size(*this), 15);
        EXPECT_TRUE(c.kept(*this).enabled);
        EXPECT_EQ(c.kept(*this).level, 4);
        EXPECT_TRUE(list->isEnabled());
        // Unticking gives the tool size 0, which is how it learns that gap closing is off.
        box->setChecked(false);
        EXPECT_EQ(c.size(*this), 0);
        EXPECT_FALSE(c.kept(*this).enabled);
        EXPECT_FALSE(list->isEnabled());
    }
}

TEST_F(RegionBars, ApplyingShowsTheFieldsWithoutWritingThem)
{
    paint.bucketThreshold = 40;
    paint.wandExtend = -3;
    paint.fillLassoOpacity = 128;
    paint.fillLassoOption1 = false;
    // The stored choice is on while the tool's size is 0. If showing the tick set off the normal
    // wiring, the size would change and the check for 0 further down would fail.
    stored.bucketGap = {true, 2};
    paint.bucketLeakSize = 0; // left alone: applying writes nothing
    applyRegionBars(lasso, bucket, wand, targets());
    EXPECT_EQ(get<QSlider>('b', "bucketThreSlider")->value(), 40);
    EXPECT_EQ(get<QLabel>('b', "bucketThreLabel")->text(), QStringLiteral("40"));
    EXPECT_EQ(get<QComboBox>('w', "wandExtendCombo")->currentIndex(), 0);
    EXPECT_EQ(get<QLabel>('l', "fillLassoAlphaLabel")->text(), UiLanguage::alphaPercentText(128));
    EXPECT_TRUE(get<QCheckBox>('b', "bucketLeakCheck")->isChecked());
    EXPECT_EQ(get<QComboBox>('b', "bucketLeakCombo")->currentIndex(), 2);
    EXPECT_TRUE(get<QComboBox>('b', "bucketLeakCombo")->isEnabled());
    EXPECT_EQ(paint.bucketLeakSize, 0);
    EXPECT_FALSE(get<QComboBox>('l', "fillLassoRefCombo")->isEnabled())
        << "the closed-area group waits for Closed Area";
    EXPECT_TRUE(get<QSlider>('l', "fillLassoAlphaSlider")->isEnabled());

    // The tick now comes as a user's change would, which also shows that the wiring still works
    // after applying. The gap list needs both Closed Area and its own box, so it stays disabled.
    get<QCheckBox>('l', "fillLassoClosedCheck")->setChecked(true);
    EXPECT_TRUE(get<QComboBox>('l', "fillLassoRefCombo")->isEnabled());
    EXPECT_FALSE(get<QComboBox>('l', "fillLassoLeakCombo")->isEnabled()) << "its box is off";
}

TEST_F(RegionBars, DeselectActsOnThePress)
{
    auto* button = get<QPushButton>('w', "wandDeselectButton");
    ASSERT_NE(button, nullptr);
    // Press and release are sent apart: the count must be 1 before the button comes up, and the
    // release must not add a second call.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(deselects, 1);
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(deselects, 1);
}

} // namespace
