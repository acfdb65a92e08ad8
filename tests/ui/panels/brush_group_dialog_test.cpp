// The brush group name dialog: its form, the number it starts with, the
// text selected and focused on showing, centred over its window the first
// time and then where the last one was left.
#include "ui/panels/brushes/dialog_brush_folder.h"
#include "ui/panels/brushes/widget_brush_bottom.h"

#include "core/ui_utils.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cstdlib>

namespace {

// Gives each test a visible window at a known place to centre over. The dialog's remembered
// position outlives the dialog object, so it is cleared before and after each test; otherwise one
// test's move would decide where the next one's dialog opens.
class BrushGroupDialog : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        DialogBrushFolder::forgetPosition();
        window.setGeometry(100, 80, 600, 400);
        window.show();
        QApplication::processEvents();
    }
    void TearDown() override { DialogBrushFolder::forgetPosition(); }
    QWidget window;
};

TEST_F(BrushGroupDialog, TheFormAsksForANameStartingWithANumber)
{
    DialogBrushFolder dialog(&window);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Brush Group"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Name"));
    const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok));
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel));
    EXPECT_EQ(dialog.sizeHint(), QSize(vemo::scaleUi(200), 1));
    bool number = false;
    const int start = dialog.text().toInt(&number);
    // The flag is needed beside the range: toInt returns 0 for text that is no number, and 0 would
    // pass both checks below.
    EXPECT_TRUE(number) << dialog.text().toStdString();
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 998);
    dialog.setText(QStringLiteral("Inks"));
    EXPECT_EQ(dialog.field()->text(), QStringLiteral("Inks"));
}

TEST_F(BrushGroupDialog, OpensCentredThenWhereTheLastWasLeft)
{
    // Kept outside the block, because the first dialog is destroyed at its end. The second can
    // then only take its place from what was remembered.
    QPoint centred;
    {
        DialogBrushFolder first(&window);
        first.setText(QStringLiteral("Untitled"));
        first.show();
        QApplication::processEvents();
        EXPECT_EQ(first.field()->selectedText(), QStringLiteral("Untitled"));
        EXPECT_EQ(first.focusWidget(), first.field());
        const QPoint mid = first.geometry().center();
        const QPoint over = window.geometry().center();
        // Two pixels are allowed because centres of odd and even sizes round differently in whole
        // pixels.
        EXPECT_LE(std::abs(mid.x() - over.x()), 2) << mid.x() << "," << mid.y();
        EXPECT_LE(std::abs(mid.y() - over.y()), 2) << mid.x() << "," << mid.y();
        centred = first.pos();
        // Moved away from the centre, so that a second dialog which was merely centred again would
        // fail the check below.
        first.move(centred + QPoint(37, 21));
        first.hide();
    }
    DialogBrushFolder second(&window);
    second.show();
    QApplication::processEvents();
    EXPECT_EQ(second.pos(), centred + QPoint(37, 21));
    EXPECT_EQ(second.field()->selectedText(), second.text());
}

TEST_F(BrushGroupDialog, TheQuestionAnswersWithTheTypedNameOrNothing)
{
    // Must be called before the question, which blocks until it is answered. The zero timer fires
    // once the dialog's own event loop runs, finds the dialog as the active modal widget, types
    // and closes it. The inner lambda copies its values, since this one has returned by then.
    const auto answer = [](bool ok, const char* typed) {
        QTimer::singleShot(0, [ok, typed] {
            auto* dialog = qobject_cast<DialogBrushFolder*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->text(), QStringLiteral("Untitled"));
            dialog->setText(QString::fromUtf8(typed));
            ok ? dialog->accept() : dialog->reject();
        });
    };
    // A starting value that no answer uses shows whether the call wrote to the name or left it
    // alone.
    QString name = QStringLiteral("kept");
    answer(true, "Soft Pens");
    EXPECT_TRUE(askBrushGroupName(&window, QStringLiteral("Untitled"), &name));
    EXPECT_EQ(name, QStringLiteral("Soft Pens"));
    // Accepting an empty field still returns true, so only the return value tells an empty name
    // from a cancelled dialog.
    answer(true, "");
    EXPECT_TRUE(askBrushGroupName(&window, QStringLiteral("Untitled"), &name));
    EXPECT_EQ(name, QString()) << "an empty name is taken";
    name = QStringLiteral("kept");
    // Text is typed before cancelling, so the check shows that it is dropped and the caller's name
    // survives.
    answer(false, "Never");
    EXPECT_FALSE(askBrushGroupName(&window, QStringLiteral("Untitled"), &name));
    EXPECT_EQ(name, QStringLiteral("kept"));
}

} // namespace
