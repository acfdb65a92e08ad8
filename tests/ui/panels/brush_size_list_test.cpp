// The brush size list: the previous- and next-size commands over sorted and
// unsorted lists, the edit dialog's text, and the settings file that keeps
// the list between sessions.
#include "ui/panels/brushes/brush_size_list.h"
#include "ui/panels/brushes/dialog_brush_size.h"
#include "ui/panels/brushes/widget_brush_size.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushSizeList : public ::testing::Test, uitest::WithApplication {
protected:
    CPaintState paint;
};

// Runs the next modal dialog: its text becomes text, then OK or Cancel.
void answerNextDialog(const QString& text, bool ok)
{
    QTimer::singleShot(0, [text, ok] {
        auto* dialog = qobject_cast<DialogBrushSize*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->textEdit()->setPlainText(text);
        if (ok)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace

TEST_F(BrushSizeList, PreviousAndNextFollowTheListOrder)
{
    const struct {
        std::vector<double> list;
        double size, previous, next;
    } cases[] = {
        {defaultBrushSizes(), 15, 12, 20},   {defaultBrushSizes(), 16, 15, 20},
        {defaultBrushSizes(), 0.5, 0.5, 0.7}, {defaultBrushSizes(), 2000, 1500, 2000},
        {{10, 5, 20}, 7, 5, 10},              {{10, 5, 20}, 30, 20, 30},
        {{10, 5, 20}, 1, 1, 10},              {{}, 7, 7, 7},
    };
    for (const auto& c : cases) {
        WidgetBrushSize panel(&paint, c.list);
        paint.currentBrush().setCurrentRadius(c.size);
        panel.selectPrevious();
        EXPECT_DOUBLE_EQ(paint.currentBrush().curR, c.previous) << "previous of " << c.size;
        paint.currentBrush().setCurrentRadius(c.size);
        panel.selectNext();
        EXPECT_DOUBLE_EQ(paint.currentBrush().curR, c.next) << "next of " << c.size;
    }
}

TEST_F(BrushSizeList, TheDialogTextKeepsOnlySizesInRange)
{
    const struct {
        const char* text;
        std::vector<double> sizes;
    } cases[] = {
        {"3\n\nabc\n0\n-2\n2500\n2000.5", {3}},
        {"1.5\n1.5", {1.5, 1.5}},
        {"20\n10\n2000\n0.1", {20, 10, 2000, 0.1}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseBrushSizeText(QString::fromUtf8(c.text)), c.sizes) << c.text;
    EXPECT_EQ(brushSizeText({0.5, 1.5, 2000, 1234567}), QStringLiteral("0.5\n1.5\n2000\n1.23457e+06"));
    EXPECT_EQ(parseBrushSizeText(brushSizeText(defaultBrushSizes())), defaultBrushSizes());
}

TEST_F(BrushSizeList, TheDialogShowsTheListAndItsDefaults)
{
    DialogBrushSize dialog({3, 1.5}, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.textEdit()->toPlainText(), QStringLiteral("3\n1.5"));
    dialog.onButtonInit(false);
    EXPECT_EQ(dialog.sizes(), defaultBrushSizes());
}

TEST_F(BrushSizeList, OkReplacesTheListAndCancelKeepsIt)
{
    WidgetBrushSize panel(&paint, defaultBrushSizes());
    int edited = 0;
    QObject::connect(&panel, &WidgetBrushSize::sizesEdited, [&] { ++edited; });
    answerNextDialog(QStringLiteral("5\n3"), false);
    panel.onMenuEdit();
    EXPECT_EQ(panel.sizes(), defaultBrushSizes());
    answerNextDialog(QStringLiteral("5\nabc\n3"), true);
    panel.onMenuEdit();
    EXPECT_EQ(panel.sizes(), (std::vector<double>{5, 3}));
    answerNextDialog(QStringLiteral("0"), true);
    panel.onMenuEdit();
    EXPECT_TRUE(panel.sizes().empty());
    EXPECT_EQ(edited, 2);
}

TEST_F(BrushSizeList, TheFileKeepsTheListBetweenSessions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("BrushSize.ini"));
    EXPECT_TRUE(readBrushSizeFile(path).empty());
    ASSERT_TRUE(writeBrushSizeFile(path, {30, 0.5, 30}));
    EXPECT_EQ(readBrushSizeFile(path), (std::vector<double>{30, 0.5, 30}));
    // A shorter list leaves no entries of the longer one behind.
    ASSERT_TRUE(writeBrushSizeFile(path, {7}));
    EXPECT_EQ(readBrushSizeFile(path), (std::vector<double>{7}));
    ASSERT_TRUE(writeBrushSizeFile(path, {}));
    EXPECT_TRUE(readBrushSizeFile(path).empty());
}

TEST_F(BrushSizeList, ADamagedFileGivesWhatReadsUpToTheFirstGap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* content;
        std::vector<double> sizes;
    } cases[] = {
        {"[0]\nsize=4\n[1]\nsize=9\n[3]\nsize=1\n", {4, 9}},
        {"[0]\nsize=abc\n[1]\nsize=nan\n[2]\nsize=6\n", {6}},
        {"[1]\nsize=4\n", {}},
        // The values the edit dialog takes (above 0, at most 2000) and no other.
        {"[0]\nsize=1e308\n[1]\nsize=-1e308\n[2]\nsize=inf\n[3]\nsize=0\n[4]\nsize=2000.5\n[5]\nsize=2000\n"
         "[6]\nsize=0.1\n",
         {2000, 0.1}},
        {"\xff\xfe\x00garbage[[[\n=\n", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("s%1.ini").arg(n++));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        EXPECT_EQ(readBrushSizeFile(path), c.sizes) << c.content;
    }
}

namespace {

void sendMouse(QWidget& widget, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(x, y), widget.mapToGlobal(QPoint(x, y)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void sendWheel(QWidget& widget, int angle)
{
    QWheelEvent event(QPointF(10, 10), widget.mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, angle),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

// The grid as the pointer meets it: hovering shows a cell's size on the
// canvas, a click gives it to the brush, the wheel scrolls half a cell per
// notch, and nothing answers while the canvas is busy.
TEST_F(BrushSizeList, ThePointerHoversPicksAndScrollsTheGrid)
{
    WidgetBrushSize panel(&paint, defaultBrushSizes());
    panel.resize(220, 120); // 200 for the cells: five columns, six rows
    panel.relayout();        // a hidden panel has its resize event only when shown
    ASSERT_EQ(panel.view().columns(), 5);
    EXPECT_EQ(panel.scrollBar()->maximum(), 6 * 50 - 120);
    std::vector<double> shown;
    panel.setHoverHook([&](double size) { shown.push_back(size); });
    std::vector<double> chosen;
    QObject::connect(&panel, &WidgetBrushSize::sizeChosen, [&](double size) { chosen.push_back(size); });

    sendMouse(panel, QEvent::MouseMove, 45, 10);
    sendMouse(panel, QEvent::MouseMove, 50, 20); // the same cell: shown once
    EXPECT_EQ(shown, std::vector<double>({0.7}));
    EXPECT_DOUBLE_EQ(panel.hoverSize(), 0.7);

    sendMouse(panel, QEvent::MouseMove, 85, 60);
    sendMouse(panel, QEvent::MouseButtonPress, 85, 60);
    EXPECT_TRUE(panel.view().pressed());
    sendMouse(panel, QEvent::MouseButtonRelease, 85, 60);
    EXPECT_FALSE(panel.view().pressed());
    EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 5) << "cell 7 of the defaults";
    ASSERT_FALSE(chosen.empty());
    EXPECT_DOUBLE_EQ(chosen.back(), 5);

    // A notch is 120; less waits for the rest of the turn.
    sendWheel(panel, -60);
    EXPECT_EQ(panel.scrollBar()->value(), 0);
    sendWheel(panel, -60);
    EXPECT_EQ(panel.scrollBar()->value(), 25);
    sendWheel(panel, -120);
    EXPECT_EQ(panel.scrollBar()->value(), 50);
    sendMouse(panel, QEvent::MouseMove, 5, 5);
    sendMouse(panel, QEvent::MouseButtonPress, 5, 5);
    sendMouse(panel, QEvent::MouseButtonRelease, 5, 5);
    EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 3) << "the second row's first cell at the top";
    sendWheel(panel, 120);
    EXPECT_EQ(panel.scrollBar()->value(), 25);

    // Past the last size nothing is chosen; leaving clears the hover.
    panel.scrollBar()->setValue(panel.scrollBar()->maximum());
    sendMouse(panel, QEvent::MouseMove, 165, 115);
    EXPECT_EQ(panel.hoverSize(), 0);
    sendMouse(panel, QEvent::MouseButtonPress, 165, 115);
    sendMouse(panel, QEvent::MouseButtonRelease, 165, 115);
    EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 3);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    EXPECT_EQ(panel.view().hoverCell(), -1);

    // Busy: no hover, no choice.
    panel.setBusyCheck([] { return true; });
    panel.scrollBar()->setValue(0);
    sendMouse(panel, QEvent::MouseMove, 5, 5);
    sendMouse(panel, QEvent::MouseButtonPress, 5, 5);
    sendMouse(panel, QEvent::MouseButtonRelease, 5, 5);
    EXPECT_EQ(panel.view().hoverCell(), -1);
    EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 3);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
