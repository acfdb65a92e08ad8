// The brush control panel's size and opacity rows as a user works them:
// the size bar dragged (past its end too), sizes typed, stepped and wheeled,
// the opacity bar, and the brush editor's width field beside the panel.
#include "ui/panels/brushes/widget_brush_control.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/brush_list_store.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/trackbar_widgets.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// A mouse event at x across the middle of a widget; x may lie outside it,
// as it does for a widget holding the mouse during a drag.
void mouseAt(QWidget* w, QEvent::Type type, int x)
{
    const QPoint p(x, w->height() / 2);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void wheel(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, 5.0);
    QWheelEvent event(at, QPointF(w->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

class BrushControlSize : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        panel.resize(300, 300);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        // A width the map's breakpoints fall on whole pixels of.
        panel.sizeBar()->setFixedWidth(200);
        panel.layout()->activate();
        ASSERT_EQ(panel.sizeBar()->width(), 200);
    }
    CBrushInfo& brush() { return paint.currentBrush(); }
    void show(double size)
    {
        brush().curR = size;
        panel.updateControl();
    }
    void type(const QString& text)
    {
        panel.sizeEdit()->clear();
        QTest::keyClicks(panel.sizeEdit(), text);
    }

    CPaintState paint;
    WidgetBrushControl panel{&paint};
};

} // namespace

TEST_F(BrushControlSize, TheSizeBarFollowsTheDragPastItsEnd)
{
    WidgetTrackbarSimple2* bar = panel.sizeBar();
    const int w = bar->width();
    const struct {
        double pressAt; // times the bar's width
        std::vector<double> movesTo;
        double size;
        const char* text;
    } cases[] = {
        {0.5, {}, 25.0, "25"},
        {0.1, {0.75}, 50.0, "50"},
        {0.1, {0.3, 1.0}, 150.0, "150"},
        {0.9, {1.2, 1.5}, 500.0, "500"},
        {0.9, {1.75}, 1000.0, "1000"},
        {0.9, {2.0}, 2000.0, "2000"},
        {0.9, {3.0}, 2000.0, "2000"},
        {0.9, {2.0, -0.5}, 0.1, "0.1"},
    };
    for (const auto& c : cases) {
        show(80.0);
        QSignalSpy dragged(&panel, &WidgetBrushControl::sizeDragged);
        QSignalSpy ended(&panel, &WidgetBrushControl::sizeDragEnded);
        mouseAt(bar, QEvent::MouseButtonPress, int(c.pressAt * w));
        for (double to : c.movesTo)
            mouseAt(bar, QEvent::MouseMove, int(to * w));
        EXPECT_NEAR(brush().curR, c.size, 1e-9) << c.text;
        EXPECT_EQ(panel.sizeEdit()->text(), QLatin1String(c.text));
        // Every press and move shows the outline of the size on the canvas.
        ASSERT_EQ(dragged.count(), int(c.movesTo.size()) + 1) << c.text;
        EXPECT_NEAR(dragged.last().at(0).toDouble(), c.size, 1e-9) << c.text;
        EXPECT_EQ(ended.count(), 0);
        mouseAt(bar, QEvent::MouseButtonRelease, int(c.pressAt * w));
        EXPECT_EQ(ended.count(), 1);
        EXPECT_NEAR(brush().curR, c.size, 1e-9) << c.text;
    }
}

TEST_F(BrushControlSize, ShownSizesAndTheirSteps)
{
    const struct {
        double size;
        const char* shown;
        double up;   // after a wheel notch up
        double down; // after a notch down from the size
    } cases[] = {
        {15.7, "15", 16.0, 14.5}, // from the text, not from the brush
        {1.0, "1", 1.5, 0.9},
        {15.0, "15", 16.0, 14.5},
        {2.25, "2.3", 2.8, 1.8},
        {0.1, "0.1", 0.2, 0.1},
        {2000.0, "2000", 2000.0, 1999.0},
    };
    for (const auto& c : cases) {
        show(c.size);
        EXPECT_EQ(panel.sizeEdit()->text(), QLatin1String(c.shown)) << c.size;
        wheel(&panel, 120);
        EXPECT_NEAR(brush().curR, c.up, 1e-9) << c.size;
        show(c.size);
        wheel(&panel, -120);
        EXPECT_NEAR(brush().curR, c.down, 1e-9) << c.size;
        show(c.size);
        panel.increaseBrushSize();
        EXPECT_NEAR(brush().curR, c.up, 1e-9) << c.size;
        show(c.size);
        panel.decreaseBrushSize();
        EXPECT_NEAR(brush().curR, c.down, 1e-9) << c.size;
    }
    // Two half notches make one step; a double notch makes one only.
    show(20.0);
    wheel(&panel, 60);
    EXPECT_EQ(brush().curR, 20.0);
    wheel(&panel, 60);
    EXPECT_EQ(brush().curR, 21.0);
    wheel(&panel, 240);
    EXPECT_EQ(brush().curR, 22.0);
    wheel(&panel, 0); // no delta: nothing
    EXPECT_EQ(brush().curR, 22.0);
    EXPECT_EQ(panel.sizeEdit()->text(), QStringLiteral("22"));
}

TEST_F(BrushControlSize, TypedSizes)
{
    show(30.0);
    QSignalSpy set(&panel, &WidgetBrushControl::sizeSet);
    const struct {
        const char* typed;
        double size;
        const char* shown;
    } cases[] = {
        {"0.5", 0.5, "0.5"}, {"40", 40.0, "40"}, {"3000", 2000.0, "2000"}, {"", 0.1, ""},
        {"0", 0.1, "0"},     {"12.5", 12.5, "12.5"},
    };
    for (const auto& c : cases) {
        type(QLatin1String(c.typed));
        if (!*c.typed)
            Q_EMIT panel.sizeEdit()->textEdited(QString()); // clearing by hand is an edit
        EXPECT_DOUBLE_EQ(brush().curR, c.size) << c.typed;
        EXPECT_EQ(panel.sizeEdit()->text(), QLatin1String(c.shown)) << c.typed;
        // The bar follows; nothing else is shown again.
        EXPECT_DOUBLE_EQ(panel.sizeBar()->bar.value(), c.size) << c.typed;
    }
    EXPECT_GE(set.count(), int(std::size(cases)));
    // A decimal comma, as a comma locale's field lets it through.
    panel.sizeEdit()->setText(QStringLiteral("1,5"));
    Q_EMIT panel.sizeEdit()->textEdited(panel.sizeEdit()->text());
    EXPECT_DOUBLE_EQ(brush().curR, 1.5);
    EXPECT_EQ(panel.sizeEdit()->text(), QStringLiteral("1,5"));
    // A size from the size panel shows as set.
    panel.setSize(2500.0);
    EXPECT_EQ(brush().curR, 2000.0);
    EXPECT_EQ(panel.sizeEdit()->text(), QStringLiteral("2000"));
    panel.setSize(15.75);
    EXPECT_EQ(panel.sizeEdit()->text(), QStringLiteral("15.75"));
}

TEST_F(BrushControlSize, TheOpacityBarStoresWholePercents)
{
    brush().alpha = 0.004;
    panel.updateControl();
    EXPECT_EQ(panel.opacityLabel()->text(), QStringLiteral("0 %"));
    EXPECT_EQ(panel.opacityPercent(), 1.0);
    brush().alpha = 1.0;
    panel.updateControl();
    EXPECT_EQ(panel.opacityLabel()->text(), QStringLiteral("100 %"));

    WidgetTrackbarSimple* bar = panel.opacityBar();
    QSignalSpy released(&panel, &WidgetBrushControl::opacityReleased);
    mouseAt(bar, QEvent::MouseButtonPress, 0);
    EXPECT_DOUBLE_EQ(brush().alpha, 0.01); // at least 1 %
    EXPECT_EQ(panel.opacityLabel()->text(), QStringLiteral("1 %"));
    mouseAt(bar, QEvent::MouseMove, bar->width() / 2);
    EXPECT_NEAR(brush().alpha, 0.505, 0.01);
    mouseAt(bar, QEvent::MouseMove, bar->width() * 3);
    EXPECT_DOUBLE_EQ(brush().alpha, 1.0);
    EXPECT_EQ(released.count(), 0);
    mouseAt(bar, QEvent::MouseButtonRelease, bar->width() * 3);
    EXPECT_EQ(released.count(), 1);
}

TEST_F(BrushControlSize, NothingIsStoredWhileBusy)
{
    show(30.0);
    panel.setBusyCheck([] { return true; });
    mouseAt(panel.sizeBar(), QEvent::MouseButtonPress, panel.sizeBar()->width() / 2);
    mouseAt(panel.sizeBar(), QEvent::MouseButtonRelease, panel.sizeBar()->width() / 2);
    type(QStringLiteral("7"));
    wheel(&panel, 120);
    mouseAt(panel.opacityBar(), QEvent::MouseButtonPress, 0);
    EXPECT_EQ(brush().curR, 30.0);
    EXPECT_EQ(brush().alpha, 1.0);
    EXPECT_EQ(panel.sizeEdit()->text(), QStringLiteral("30"));
}

// The brush editor's width field beside the dock: what is typed stays as
// typed while the dock's panels follow the width.
TEST(BrushEditorWidth, TypedWidthsStayAsTyped)
{
    uitest::application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("brush_bitmap"))));
    CPaintState paint;
    CBrushListData list;
    loadBrushListOrDefaults(list, dir.filePath(QStringLiteral("BrushNew.xml")), TBrushListKind::Brushes);
    WidgetBrush dock(&list, &paint, {dir.filePath(QStringLiteral("brush_bitmap/")), dir.path() + '/'});
    ASSERT_TRUE(dock.brushList()->selectBrush(0));
    dock.brushList()->editBrush();
    DialogBrushEdit* editor = dock.brushList()->editor();
    ASSERT_TRUE(editor->isVisible());
    const struct {
        const char* typed;
        double width;
        const char* panel; // the control panel's size field
    } cases[] = {{"40", 40.0, "40"}, {"4", 4.0, "4"}, {"12.5", 12.5, "12.5"}, {"150", 150.0, "150"}};
    for (const auto& c : cases) {
        editor->widthEdit()->clear();
        QTest::keyClicks(editor->widthEdit(), QLatin1String(c.typed));
        EXPECT_EQ(editor->widthEdit()->text(), QLatin1String(c.typed));
        EXPECT_DOUBLE_EQ(list.at(0)->curR, c.width) << c.typed;
        EXPECT_EQ(&paint.currentBrush(), list.at(0));
        EXPECT_EQ(dock.brushControl()->sizeEdit()->text(), QLatin1String(c.panel)) << c.typed;
    }
    // A size set in the panel shows in the open editor.
    dock.brushControl()->sizeEdit()->clear();
    QTest::keyClicks(dock.brushControl()->sizeEdit(), QStringLiteral("33"));
    EXPECT_EQ(editor->widthEdit()->text(), QStringLiteral("33.0"));
    editor->hide();
    for (int i = 0; i < list.count(); ++i)
        if (list.at(i) == &paint.currentBrush())
            paint.setStrokeBrush(nullptr);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
