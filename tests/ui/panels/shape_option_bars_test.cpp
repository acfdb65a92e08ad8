// The fill, selection, select-pen and text bars: every control writes the
// field its tool reads, the shape decides which shape options are usable,
// one selection operation stays checked, and the buttons act on the press.
#include "ui/panels/tool_options/shape_option_bars.h"

#include "brush/paint_state.h"
#include "core/ui_language.h"
#include "ui/app/settings_io.h"
#include "ui/panels/tool_options/brush_option_bars.h"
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
#include <QtWidgets/QToolBar>

#include <functional>
#include <vector>

using namespace vemo;

namespace {

// Wires four real toolbars to one paint state, one set of stored settings and a set of hooks that
// only record their calls. Control changes must reach the fields or the hooks, while
// applyShapeBars and enableShapeOptions must change what the bars show without choosing a shape.
// Connecting also writes starting values into the tools, so a test that needs other values sets
// them after SetUp.
class ShapeBars : public ::testing::Test, uitest::WithApplication {
public:
    void SetUp() override
    {
        fillFillBar(fill);
        fillSelectBar(select);
        fillSelectPenBar(selectPen);
        fillTextBar(text);
        // The hooks capture the fixture and append to its vectors or counters, so a test can check
        // the order and number of calls as well as their arguments.
        TShapeBarHooks hooks;
        hooks.fillShapeChosen = [this](int s) { fillShapes.push_back(s); };
        hooks.selectShapeChosen = [this](int s) { selectShapes.push_back(s); };
        hooks.deselect = [this] { ++deselects; };
        hooks.transform = [this](int kind) { transforms.push_back(kind); };
        hooks.symmetryChanged = [this] { ++symmetryRedraws; };
        connectShapeBars(fill, select, selectPen, text, paint, stored, std::move(hooks));
    }
    QToolBar& bar(char which)
    {
        // Letters other than f, s and p give the text bar.
        return which == 'f' ? fill : which == 's' ? select : which == 'p' ? selectPen : text;
    }
    template <typename T>
    T* get(char which, const char* name)
    {
        // Gives null when no child has both this type and this name.
        return bar(which).findChild<T*>(QLatin1String(name));
    }

    QToolBar fill, select, selectPen, text;
    CPaintState paint;
    TStoredSettings stored;
    std::vector<int> fillShapes, selectShapes, transforms;
    int deselects = 0;
    int symmetryRedraws = 0;
};

TEST_F(ShapeBars, TheToolsStartAsTheBarsShow)
{
    CPaintState fresh;
    // These fields start out different from what the bars show, so the checks below pass only if
    // connecting overwrites them: 1.0 becomes 0.6 and operation 2 becomes 0.
    fresh.fillScale = 1.0;
    fresh.fillAA = false;
    fresh.selectOperation = 2;
    TStoredSettings kept;
    kept.textAA = false;
    // Connects the bars a second time, to fresh targets. Empty hooks will do, because no control
    // is operated in this test.
    connectShapeBars(fill, select, selectPen, text, fresh, kept, {});
    EXPECT_DOUBLE_EQ(fresh.fillScale, 0.6) << "the corner lists show 60";
    EXPECT_DOUBLE_EQ(fresh.selectScale, 0.6);
    EXPECT_TRUE(fresh.fillAA);
    EXPECT_FALSE(fresh.fillRoundCorner);
    EXPECT_EQ(fresh.fillOpacity, 255);
    EXPECT_EQ(fresh.selectOperation, 0);
    EXPECT_TRUE(fresh.shapeSymmetry.isOff());
    EXPECT_TRUE(kept.textAA);
}

TEST_F(ShapeBars, EachControlReachesTheFieldItsToolReads)
{
    // The numbered option fields do not say what they hold, and the two bars number them
    // differently: rounding has its own fillRoundCorner field on the fill bar but is selectOption3
    // on the selection bar. On both bars option 1 is the centre box and option 2 the proportion
    // box.
    const struct {
        char bar;
        const char* control;
        int value; // check state or slider value
        std::function<int(ShapeBars&)> field;
    } cases[] = {
        {'f', "fillAACheck", 0, [](ShapeBars& t) { return int(t.paint.fillAA); }},
        {'f', "fillRoundCheck", 1, [](ShapeBars& t) { return int(t.paint.fillRoundCorner); }},
        {'f', "fillFromCenterCheck", 1, [](ShapeBars& t) { return int(t.paint.fillOption1); }},
        {'f', "fillConstrainCheck", 1, [](ShapeBars& t) { return int(t.paint.fillOption2); }},
        {'f', "fillAlphaSlider", 100, [](ShapeBars& t) { return t.paint.fillOpacity; }},
        {'s', "selectAACheck", 0, [](ShapeBars& t) { return int(t.paint.selectAA); }},
        {'s', "selectRoundCheck", 1, [](ShapeBars& t) { return int(t.paint.selectOption3); }},
        {'s', "selectCenterCheck", 1, [](ShapeBars& t) { return int(t.paint.selectOption1); }},
        {'s', "selectRatioCheck", 1, [](ShapeBars& t) { return int(t.paint.selectOption2); }},
        {'p', "selectPenAACheck", 0, [](ShapeBars& t) { return int(t.paint.selectPenAA); }},
        {'t', "textAACheck", 0, [](ShapeBars& t) { return int(t.stored.textAA); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        if (!uitest::setBarControl(bar(c.bar), c.control, c.value)) {
            // Records the failure and goes on, so the remaining rows still run.
            ADD_FAILURE() << "no such control";
            continue;
        }
        EXPECT_EQ(c.field(*this), c.value);
    }
    EXPECT_EQ(get<QLabel>('f', "fillAlphaLabel")->text(), UiLanguage::alphaPercentText(100));
}

TEST_F(ShapeBars, TheCornerListsGiveARateOfHalfTheShortSide)
{
    const struct {
        char bar;
        const char* list;
        std::function<double(ShapeBars&)> rate;
    } lists[] = {
        {'f', "fillRoundCombo", [](ShapeBars& t) { return t.paint.fillScale; }},
        {'s', "selectRoundCombo", [](ShapeBars& t) { return t.paint.selectScale; }},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        auto* list = get<QComboBox>(l.bar, l.list);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentText(), QStringLiteral("60"));
        // Setting the text from code skips the key filter, so abc can reach the rate, where it
        // counts as 0. The number is a percentage: 35 gives 0.35.
        list->setEditText(QStringLiteral("35"));
        EXPECT_DOUBLE_EQ(l.rate(*this), 0.35);
        list->setEditText(QStringLiteral("abc"));
        EXPECT_DOUBLE_EQ(l.rate(*this), 0.0);
    }
}

TEST_F(ShapeBars, TheShapeDecidesWhichShapeOptionsAreUsable)
{
    const struct {
        int shape;
        // The flags cover the shape list itself, the rounding box with its size list, and the
        // centre box with the proportion box. An ellipse has no corners to round, a polygon loses
        // the centre and proportion boxes, and the lasso turns off even the shape list.
        bool list, corners, sides;
    } cases[] = {
        {kShapeListRectangle, true, true, true},
        {kShapeListEllipse, true, false, true},
        {kShapeListPolygon, true, true, false},
        {kShapeListLasso, false, false, false},
    };
    const struct {
        char bar;
        const char *list, *round, *roundList, *centre, *ratio;
    } bars[] = {
        {'f', "fillShapeCombo", "fillRoundCheck", "fillRoundCombo", "fillFromCenterCheck",
         "fillConstrainCheck"},
        {'s', "selectShapeCombo", "selectRoundCheck", "selectRoundCombo", "selectCenterCheck",
         "selectRatioCheck"},
    };
    for (const auto& b : bars)
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << b.list << " shape " << c.shape);
            enableShapeOptions(bar(b.bar), c.shape);
            // The controls are of different classes, so they are looked up as QWidget, which
            // matches any widget with that name.
            EXPECT_EQ(get<QWidget>(b.bar, b.list)->isEnabled(), c.list);
            EXPECT_EQ(get<QWidget>(b.bar, b.round)->isEnabled(), c.corners);
            EXPECT_EQ(get<QWidget>(b.bar, b.roundList)->isEnabled(), c.corners);
            EXPECT_EQ(get<QWidget>(b.bar, b.centre)->isEnabled(), c.sides);
            EXPECT_EQ(get<QWidget>(b.bar, b.ratio)->isEnabled(), c.sides);
        }
    EXPECT_TRUE(fillShapes.empty()) << "showing a shape chooses no tool";

    // The last row left both shape lists disabled, but that stops only user input; a change from
    // code still goes through. Each list must call its own hook once, with the index chosen.
    get<QComboBox>('f', "fillShapeCombo")->setCurrentIndex(kShapeListEllipse);
    get<QComboBox>('s', "selectShapeCombo")->setCurrentIndex(kShapeListRectangle);
    EXPECT_EQ(fillShapes, std::vector<int>{kShapeListEllipse});
    EXPECT_EQ(selectShapes, std::vector<int>{kShapeListRectangle});
}

TEST_F(ShapeBars, OneSelectionOperationStaysChecked)
{
    const char* const names[] = {"selectNewAction", "selectAddAction", "selectSubAction",
                                 "selectAndAction"};
    // The second 2 triggers an action that is already checked, which must stay checked and not
    // toggle off. The position of a name in the array is the operation number it writes.
    for (int op : {2, 2, 3, 0, 1}) {
        get<QAction>('s', names[op])->trigger();
        EXPECT_EQ(paint.selectOperation, op);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(get<QAction>('s', names[i])->isChecked(), i == op) << op << " " << i;
    }
}

TEST_F(ShapeBars, SymmetryWritesThePresetWhileItsBoxIsOn)
{
    auto* box = get<QCheckBox>('f', "shapeSymmetryCheck");
    auto* list = get<QComboBox>('f', "shapeSymmetryCombo");
    ASSERT_TRUE(box && list);
    EXPECT_EQ(list->count(), kShapeSymmetryItemCount);
    EXPECT_FALSE(list->isEnabled());
    // The presets are in the order of the list, so index 4 of the list must give presets[4].
    const auto presets = shapeSymmetryPresets();
    list->setCurrentIndex(4);
    EXPECT_TRUE(paint.shapeSymmetry.isOff()) << "the box is still off";
    // Ticking has to fetch the entry chosen earlier, since the list does not change again.
    box->click();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(paint.shapeSymmetry.mode, presets[4].mode);
    EXPECT_EQ(paint.shapeSymmetry.copyCount(), presets[4].copyCount());
    // Unticking clears the symmetry in the paint state; the list keeps its entry but can no longer
    // be used.
    box->click();
    EXPECT_FALSE(list->isEnabled());
    EXPECT_TRUE(paint.shapeSymmetry.isOff());
    // One call for the list change, made although the box was off, and one for each of the two
    // clicks.
    EXPECT_EQ(symmetryRedraws, 3);
}

TEST_F(ShapeBars, TheButtonsActOnThePress)
{
    const struct {
        char bar;
        const char* button;
    } presses[] = {{'s', "selectDeselectButton"}, {'p', "selectPenDeselectButton"},
                   {'s', "selectTransformButton"}, {'s', "selectFreeButton"},
                   {'s', "selectMeshButton"}};
    for (const auto& p : presses) {
        auto* button = get<QPushButton>(p.bar, p.button);
        ASSERT_NE(button, nullptr) << p.button;
        // Each button gets a full press and release, so the totals also show that the release adds
        // no second call.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
    }
    // Both deselect buttons share one hook, hence 2. The transform kinds do not follow the button
    // order: transform sends 0, free sends 2 and mesh sends 1.
    EXPECT_EQ(deselects, 2);
    EXPECT_EQ(transforms, (std::vector<int>{0, 2, 1}));
}

TEST_F(ShapeBars, ApplyingShowsTheFieldsWithoutWritingThem)
{
    // The fields are changed behind the bars' backs, so the controls still show the old values
    // until applyShapeBars runs.
    paint.fillAA = false;
    paint.fillScale = 0.2;
    paint.fillOpacity = 128;
    paint.selectOperation = 3;
    paint.selectOption1 = true;
    stored.textAA = false;
    applyShapeBars(fill, select, selectPen, text, paint, stored);
    EXPECT_FALSE(get<QCheckBox>('f', "fillAACheck")->isChecked());
    // The rate is turned back into a percentage for the list: 0.2 shows as 20.
    EXPECT_EQ(get<QComboBox>('f', "fillRoundCombo")->currentText(), QStringLiteral("20"));
    EXPECT_EQ(get<QSlider>('f', "fillAlphaSlider")->value(), 128);
    EXPECT_EQ(get<QLabel>('f', "fillAlphaLabel")->text(), UiLanguage::alphaPercentText(128));
    EXPECT_TRUE(get<QAction>('s', "selectAndAction")->isChecked());
    EXPECT_FALSE(get<QAction>('s', "selectNewAction")->isChecked());
    EXPECT_TRUE(get<QCheckBox>('s', "selectCenterCheck")->isChecked());
    EXPECT_FALSE(get<QCheckBox>('t', "textAACheck")->isChecked());
    // Showing the fields must not look like a user's choice, or loading settings would switch
    // tools.
    EXPECT_TRUE(fillShapes.empty() && selectShapes.empty());
}

} // namespace
