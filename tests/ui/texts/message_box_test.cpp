/*
 * Checks that message boxes show user-supplied text literally and report which button closed them.
 * Two tests build a box without running it and look up its inner labels, since the text format on
 * those labels decides what is drawn. The third runs a modal box and answers it from a timer
 * callback, so no person is needed to press a button.
 */
#include "ui/texts/message_box.h"

#include "text_test_support.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/save_message_texts.h"

#include <QtCore/QTimer>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

class MessageBox : public texttest::TextTableTest {};

QLabel* label(QMessageBox& box, const char* name)
{
    return box.findChild<QLabel*>(QString::fromLatin1(name));
}

TEST_F(MessageBox, NamesWithMarkupAreShownAsWritten)
{
    texttest::use("en");
    // The file name comes first, so a box left to guess would take markup.
    const QString text = vemo::alreadyOpenText(QStringLiteral("/home/u/<img src=x>.kvp"));
    // Guards the test itself: if Qt would not guess markup here, the plain-text checks below would
    // prove nothing.
    ASSERT_TRUE(Qt::mightBeRichText(text));
    auto box = vemo::createMessageBox(nullptr, QMessageBox::Warning, text);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->windowTitle().isEmpty());
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    // Qt gives this label its object name inside QMessageBox. The lookup yields null when no child
    // has that name, hence the assertion before the pointer is used.
    QLabel* main = label(*box, "qt_msgbox_label");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->textFormat(), Qt::PlainText);
    EXPECT_EQ(main->text(), text);
}

TEST_F(MessageBox, InformativeTextIsPlainToo)
{
    auto box = vemo::createMessageBox(nullptr, QMessageBox::Critical,
                                      QStringLiteral("Invalid KVP file"));
    vemo::setPlainInformativeText(*box, QStringLiteral("<b>bold</b>.kvp could not be opened"));
    QLabel* info = label(*box, "qt_msgbox_informativelabel");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), QStringLiteral("<b>bold</b>.kvp could not be opened"));
}

TEST_F(MessageBox, ExecReturnsTheButtonThatClosedIt)
{
    bool seen = false;
    // Queued before the box runs, because execMessageBox returns only once the box is closed. The
    // timer fires inside the box's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->textFormat() == Qt::PlainText &&
               box->defaultButton() == box->button(QMessageBox::Cancel);
        // No is clicked while Cancel is the default, so the answer must come from the click and
        // not from the default button.
        box->button(QMessageBox::No)->click();
    });
    const QMessageBox::StandardButton answer = vemo::execMessageBox(
        nullptr, QMessageBox::Question, vemo::saveBeforeCloseText(QStringLiteral("<i>doc</i>")),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    EXPECT_TRUE(seen);
    EXPECT_EQ(answer, QMessageBox::No);
}

} // namespace
