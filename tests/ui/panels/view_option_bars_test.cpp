// The picker, move, divide, liquify and empty bars: every control writes
// the field its tool reads, the picker's canvas-only boxes follow the
// reference, one liquify mode stays checked, and the commands wait for a
// canvas before they are usable.
#include "ui/panels/tool_options/view_option_bars.h"

#include "brush/paint_state.h"
#include "option_bar_controls.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>

#include <functional>
#include <utility>
#include <vector>

using namespace vemo;

namespace {

// Fills five toolbars and connects four of them to one paint state and a set of counting hooks;
// the empty bar has nothing to connect. Settings go straight into the paint state, while commands
// go through the hooks. Connecting also sets starting values for the move, divide and liquify
// tools, so tests that need others write them after SetUp. applyViewBars goes the other way and
// must not set off the commands.
class ViewBars : public ::testing::Test, uitest::WithApplication {
public:
    void SetUp() override
    {
        fillSpoitBar(spoit);
        fillMoveBar(move);
        fillDivideBar(divide);
        fillLiquifyBar(liquify);
        fillNullBar(empty);
        TViewBarHooks hooks;
        hooks.determine = [this] { ++determines; };
        // Keeps each step as a pair, so both the direction and the order of the calls can be
        // compared.
        hooks.nudge = [this](int dx, int dy) { nudges.emplace_back(dx, dy); };
        hooks.addPanelMaterial = [this] { ++materials; };
        hooks.liquifyDone = [this] { ++liquifyDone; };
        hooks.liquifyModeChosen = [this] { ++modeRefreshes; };
        hooks.liquifyStrengthSet = [this] { ++previewRedraws; };
        connectViewBars(spoit, move, divide, liquify, paint, std::move(hooks));
    }
    QToolBar& bar(char which)
    {
        // Letters other than s, m and d give the liquify bar. The empty bar has no letter and is
        // searched directly.
        return which == 's' ? spoit : which == 'm' ? move : which == 'd' ? divide : liquify;
    }
    template <typename T>
    T* get(char which, const char* name)
    {
        // Gives null when no child has both this type and this name.
        return bar(which).findChild<T*>(QLatin1String(name));
    }

    QToolBar spoit, move, divide, liquify, empty;
    CPaintState paint;
    int determines = 0, materials = 0, liquifyDone = 0, modeRefreshes = 0, previewRedraws = 0;
    std::vector<std::pair<int, int>> nudges;
};

TEST_F(ViewBars, TheMoveAndDivideBarsStartTheirToolsAsTheyShow)
{
    // These values come from connecting in SetUp; the test itself touches no control.
    EXPECT_FALSE(paint.moveUndoEach);
    EXPECT_FALSE(paint.pointerOptionPickLayer);
    EXPECT_EQ(paint.divideX, 2);
    EXPECT_EQ(paint.divideY, 6);
    EXPECT_EQ(paint.divideUnitX, 1);
    EXPECT_EQ(paint.divideUnitY, 1);
    EXPECT_EQ(paint.liquifyBrush.options.liquifyAmount, 50);
    EXPECT_EQ(get<QSpinBox>('d', "divideXSpin")->minimum(), 1);
    EXPECT_EQ(get<QSpinBox>('d', "divideXSpin")->maximum(), 100);
    EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("nullBarLabel"))->margin(), 0);
}

TEST_F(ViewBars, EachControlReachesTheFieldItsToolReads)
{
    // The fields take the control's value unchanged, with no offset. The divide and strength rows
    // ask for values other than the starting ones (2 becomes 40, 6 becomes 9, 1 becomes 0, 50
    // becomes 80), so a control that wrote nothing would be noticed.
    const struct {
        char bar;
        const char* control;
        int value; // index, check state, spin or slider value
        std::function<int(ViewBars&)> field;
    } cases[] = {
        {'s', "spoitRefCombo", 1, [](ViewBars& t) { return t.paint.spoitSource; }},
        {'s', "spoitAverageCombo", 2, [](ViewBars& t) { return t.paint.spoitMode; }},
        {'s', "spoitIgnoreLayerColorCheck", 1,
         [](ViewBars& t) { return int(t.paint.spoitIgnoreLayerColor); }},
        {'s', "spoitIgnoreDraftCheck", 1, [](ViewBars& t) { return int(t.paint.spoitIgnoreDraft); }},
        {'s', "spoitTransparentCheck", 1, [](ViewBars& t) { return int(t.paint.spoitTransparent); }},
        {'m', "movePickLayerCheck", 1,
         [](ViewBars& t) { return int(t.paint.pointerOptionPickLayer); }},
        {'d', "divideXSpin", 40, [](ViewBars& t) { return t.paint.divideX; }},
        {'d', "divideYSpin", 9, [](ViewBars& t) { return t.paint.divideY; }},
        {'d', "divideUnitXCombo", 0, [](ViewBars& t) { return t.paint.divideUnitX; }},
        {'d', "divideUnitYCombo", 0, [](ViewBars& t) { return t.paint.divideUnitY; }},
        {'l', "liquifyStrengthSlider", 80,
         [](ViewBars& t) { return t.paint.liquifyBrush.options.liquifyAmount; }},
        {'l', "liquifyFixedCheck", 1,
         [](ViewBars& t) { return t.paint.liquifyBrush.options.liquifyFlag; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        if (!uitest::setBarControl(bar(c.bar), c.control, c.value)) {
            // Records the failure and goes on to the next row.
            ADD_FAILURE() << "no such control";
            continue;
        }
        EXPECT_EQ(c.field(*this), c.value);
    }
    EXPECT_EQ(get<QLabel>('l', "liquifyStrengthLabel")->text(), QStringLiteral("80"));
}

TEST_F(ViewBars, TheIgnoreBoxesServeOnlyTheCanvasReference)
{
    auto* reference = get<QComboBox>('s', "spoitRefCombo");
    auto* layerColour = get<QCheckBox>('s', "spoitIgnoreLayerColorCheck");
    auto* draft = get<QCheckBox>('s', "spoitIgnoreDraftCheck");
    // Ticked before the reference changes, so that the test can tell a disabled box from one that
    // was also cleared.
    draft->setChecked(true);
    // Index 0 is the canvas and index 1 is not. Only the two ignore boxes depend on it; the
    // transparent box stays usable.
    reference->setCurrentIndex(1);
    EXPECT_FALSE(layerColour->isEnabled());
    EXPECT_FALSE(draft->isEnabled());
    EXPECT_TRUE(draft->isChecked()) << "the check state is kept";
    EXPECT_TRUE(get<QCheckBox>('s', "spoitTransparentCheck")->isEnabled());
    reference->setCurrentIndex(0);
    EXPECT_TRUE(layerColour->isEnabled());
    EXPECT_TRUE(draft->isEnabled());
}

TEST_F(ViewBars, OneLiquifyModeStaysChecked)
{
    // The repeated 3 triggers a mode that is already checked; it must stay checked and still call
    // the hook.
    for (int mode : {3, 3, 0, 4, 2}) {
        get<QAction>('l', QStringLiteral("liquifyAction%1").arg(mode).toLatin1().constData())
            ->trigger();
        EXPECT_EQ(paint.liquifyBrush.options.liquifyMode, mode);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(get<QAction>('l', QStringLiteral("liquifyAction%1").arg(i).toLatin1().constData())
                          ->isChecked(),
                      i == mode)
                << mode << " " << i;
    }
    // Five triggers give five calls, the repeated mode included.
    EXPECT_EQ(modeRefreshes, 5);
}

TEST_F(ViewBars, TheCommandsActOnceEach)
{
    const char* const waiting[] = {"moveDeterminButton", "divideButton", "liquifyFixButton"};
    for (const char* name : waiting) {
        // The three buttons sit on different bars, so the owner is picked by name, with the move
        // bar as the fallback.
        QToolBar& owner = qstrcmp(name, "divideButton") == 0 ? divide
                          : qstrcmp(name, "liquifyFixButton") == 0 ? liquify
                                                                 : move;
        auto* button = owner.findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->isEnabled()) << name << " waits for a canvas";
        // A disabled button ignores clicks, so the test enables it by hand in place of an open
        // canvas.
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(determines, 1);
    EXPECT_EQ(materials, 1);
    EXPECT_EQ(liquifyDone, 1);

    // The box starts unticked, so one click turns it on. It calls the same hook as the move
    // button, which takes the count from 1 to 2.
    get<QCheckBox>('m', "moveEachCheck")->click();
    EXPECT_TRUE(paint.moveUndoEach);
    EXPECT_EQ(determines, 2) << "switching the commit mode commits the pending move";

    const char* const nudgeNames[] = {"moveLeftAction", "moveUpAction", "moveDownAction",
                                      "moveRightAction"};
    for (const char* name : nudgeNames) {
        auto* action = get<QAction>('m', name);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_FALSE(action->isEnabled()) << name;
        // Triggering a disabled action does nothing, so the arrows have to be enabled first too.
        action->setEnabled(true);
        action->trigger();
    }
    // The steps are one unit long and y grows downwards, so up is -1 and down is 1.
    EXPECT_EQ(nudges, (std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
}

TEST_F(ViewBars, ApplyingShowsTheFieldsWithoutWritingThem)
{
    paint.spoitSource = 1;
    paint.divideX = 17;
    paint.divideUnitY = 0;
    // A click on this box would commit the pending move; applying the same value must only show
    // it, which the count of 0 below confirms.
    paint.moveUndoEach = true;
    paint.liquifyBrush.options.liquifyMode = 2;
    applyViewBars(spoit, move, divide, liquify, paint);
    EXPECT_EQ(get<QComboBox>('s', "spoitRefCombo")->currentIndex(), 1);
    // The picker source was set to 1, so applying must also bring the ignore boxes into line, not
    // just the list.
    EXPECT_FALSE(get<QCheckBox>('s', "spoitIgnoreDraftCheck")->isEnabled());
    EXPECT_EQ(get<QSpinBox>('d', "divideXSpin")->value(), 17);
    EXPECT_EQ(get<QComboBox>('d', "divideUnitYCombo")->currentIndex(), 0);
    EXPECT_TRUE(get<QCheckBox>('m', "moveEachCheck")->isChecked());
    EXPECT_TRUE(get<QAction>('l', "liquifyAction2")->isChecked());
    EXPECT_FALSE(get<QAction>('l', "liquifyAction0")->isChecked());
    EXPECT_EQ(determines, 0);
    // The liquify mode changed on the bar, but the hook for a chosen mode must stay silent.
    EXPECT_EQ(modeRefreshes, 0);
}

} // namespace
