// Edit > Canvas Size and Edit > Image Size through the main window: the
// dialog runs over the current document, OK applies the new size as one
// undo step and Cancel changes nothing.
#include "_manga/manga_doc.h"
#include "history/undo_history.h"
#include "main_window_fixture.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/canvas_size/dialog_canvas_resize.h"
#include "ui/dialogs/image_size/dialog_canvas_reso2.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

namespace {

struct SizeCase {
    const char* name;
    const char* action;
    bool canvasDialog; // else the image size dialog
    Qt::Key key;
    int widthAfter;
    int heightAfter;
};

class DocumentSizeMenu : public mwtest::MainWindowFixture, public ::testing::WithParamInterface<SizeCase> {};
class DocumentSizeStatus : public mwtest::MainWindowFixture {};

// The dialog's width field, whichever of the two dialogs is open.
QLineEdit* widthField(QWidget* dialog)
{
    if (auto* resize = qobject_cast<DialogCanvasResize*>(dialog))
        return resize->widthField();
    if (auto* image = qobject_cast<DialogCanvasReso2*>(dialog))
        return image->widthField();
    return nullptr;
}

TEST_P(DocumentSizeMenu, TheDialogSetsTheCurrentDocumentsSize)
{
    const SizeCase c = GetParam();
    WidgetCanvas* canvas = addCanvas(64, 32);
    const int stepsBefore = canvas->core()->history()->position();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(qobject_cast<DialogCanvasResize*>(dialog) != nullptr, c.canvasDialog);
        QLineEdit* width = widthField(dialog);
        ASSERT_NE(width, nullptr);
        shown = true;
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("128"));
        QTest::keyClick(dialog, c.key);
    });
    QAction* action = window->actionRegistry()->action(QString::fromLatin1(c.action));
    ASSERT_NE(action, nullptr);
    action->trigger();

    ASSERT_TRUE(shown);
    EXPECT_EQ(canvas->document()->width(), c.widthAfter);
    EXPECT_EQ(canvas->document()->height(), c.heightAfter);
    const bool changed = c.widthAfter != 64;
    EXPECT_EQ(canvas->core()->history()->position(), stepsBefore + (changed ? 1 : 0));
}

// A new resolution alone is one dpi record, and the status line reads it
// at once, not when the pointer next crosses the canvas.
TEST_F(DocumentSizeStatus, ANewResolutionAloneShowsInTheStatusLineAtOnce)
{
    WidgetCanvas* canvas = addCanvas(64, 32);
    const int dpiBefore = canvas->document()->dpi();
    ASSERT_NE(dpiBefore, 350);
    window->updateStatusText();
    QString before;
    (void)AppState::instance()->takePendingStatus(&before);
    ASSERT_TRUE(before.contains(QString::number(dpiBefore) + QStringLiteral(" dpi"))) << before.toStdString();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DialogCanvasReso2*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->resolutionField()->setText(QStringLiteral("350"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    window->actionRegistry()->action(QStringLiteral("action_EditResolution"))->trigger();
    EXPECT_EQ(canvas->document()->dpi(), 350);
    EXPECT_EQ(canvas->document()->width(), 64);
    QString after;
    ASSERT_TRUE(AppState::instance()->takePendingStatus(&after)) << "no new status line";
    EXPECT_TRUE(after.contains(QStringLiteral("350 dpi"))) << after.toStdString();
}

const SizeCase kSizeCases[] = {
    // The canvas grows around the old pixels; the height stays.
    {"CanvasSizeOk", "action_EditResize", true, Qt::Key_Return, 128, 32},
    {"CanvasSizeCancel", "action_EditResize", true, Qt::Key_Escape, 64, 32},
    // The image keeps its proportions.
    {"ImageSizeOk", "action_EditResolution", false, Qt::Key_Return, 128, 64},
    {"ImageSizeCancel", "action_EditResolution", false, Qt::Key_Escape, 64, 32},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, DocumentSizeMenu, ::testing::ValuesIn(kSizeCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

} // namespace
