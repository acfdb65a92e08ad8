// Save As through the real file dialog, answered the way a painter answers
// it: the name it proposes has no suffix, so the file that is written is
// not the name the dialog saw, and a file of that final name is replaced
// only after one question, whose default and No leave it as it was.
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"
#include "support/unity_id.h"
#include "_manga/manga_doc.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/settings_canvas_host.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace MARROWLARK_UNITY_ID {
namespace {

using Host = vemo::test::CSettingsCanvasHost;

// Plays the painter: each time the file dialog is there to be answered
// (at first, and again after a question), the next of the dialog turns
// runs on it (none left: it is cancelled); every message box is noted and
// answered with the button given.
class Painter : public QObject {
public:
    using TTurn = std::function<void(QFileDialog*)>;
    Painter(std::vector<TTurn> turns, QMessageBox::StandardButton answer)
        : m_turns(std::move(turns)), m_answer(answer)
    {
        qApp->installEventFilter(this);
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !m_dialogDue)
                return;
            m_dialogDue = false;
            ++dialogTurns;
            if (m_next < m_turns.size())
                m_turns[m_next++](dialog);
            else
                dialog->reject();
        });
        m_timer.start();
    }
    ~Painter() override { qApp->removeEventFilter(this); }

    struct Box {
        QString title, text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };
    std::vector<Box> boxes;
    int dialogTurns = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = event->type() == QEvent::Show ? qobject_cast<QMessageBox*>(watched) : nullptr;
        if (!box)
            return false;
        const QMessageBox::StandardButton fallback =
            box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        boxes.push_back({box->windowTitle(), box->text(), box->standardButtons(), fallback});
        const QPointer<QMessageBox> guarded(box);
        QTimer::singleShot(0, box, [this, guarded] {
            if (!guarded)
                return;
            if (QAbstractButton* button = guarded->button(m_answer))
                button->click();
            else
                guarded->reject();
            m_dialogDue = true;
        });
        return false;
    }

private:
    std::vector<TTurn> m_turns;
    size_t m_next = 0;
    QMessageBox::StandardButton m_answer;
    bool m_dialogDue = true;
    QTimer m_timer;
};

// The dialog's Save, pressed on the name as it stands (the button runs
// the dialog's own accept, which QDialog makes public).
void pressSave(QFileDialog* dialog) { static_cast<QDialog*>(dialog)->accept(); }

// The name the dialog proposes, taken as it stands.
void acceptProposal(QFileDialog* dialog) { pressSave(dialog); }

class SaveAsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        vemo::test::offscreenApplication();
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
        window->setHost(&host);
        ASSERT_TRUE(window->initNew(64, 48, 0, vemo::kLayerType32Bit));
        // A document named picture.kvp, whose file another save has since
        // replaced with other work.
        ASSERT_TRUE(window->saveDocument(path(), true, true));
        QFile other(path());
        ASSERT_TRUE(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(kOtherWork);
    }
    QString path() const { return host.dir.filePath(QStringLiteral("picture.kvp")); }
    QByteArray bytes() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool untouched() const { return bytes() == QByteArray(kOtherWork); }

    static constexpr const char* kOtherWork = "other work, not to be lost";
    vemo::test::CCanvasServices services;
    Host host;
    std::unique_ptr<WidgetCanvas> window;
};

TEST_F(SaveAsDialog, TheProposedNameAsksOnceBeforeReplacingTheFileItsSuffixNames)
{
    // The proposal "picture" becomes picture.kvp only after the dialog.
    const QString question = QStringLiteral("picture.kvp already exists.\nDo you want to replace it?");
    {
        // No: the dialog comes back with the name, Cancel there, nothing written.
        Painter painter({acceptProposal}, QMessageBox::No);
        EXPECT_FALSE(window->saveAs());
        ASSERT_EQ(painter.boxes.size(), 1u);
        EXPECT_EQ(painter.boxes[0].text, question);
        EXPECT_EQ(painter.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(painter.boxes[0].defaultButton, QMessageBox::No);
        EXPECT_EQ(painter.dialogTurns, 2);
        EXPECT_TRUE(untouched()) << "the other work was written over";
    }
    {
        // Yes: the document is written there, after the one question.
        Painter painter({acceptProposal}, QMessageBox::Yes);
        EXPECT_TRUE(window->saveAs());
        ASSERT_EQ(painter.boxes.size(), 1u);
        EXPECT_EQ(painter.boxes[0].text, question);
        EXPECT_EQ(painter.dialogTurns, 1);
        EXPECT_FALSE(untouched()) << "Yes wrote nothing";
        vemo::test::CCanvasServices readerServices;
        WidgetCanvas reader(nullptr, nullptr, &readerServices);
        ASSERT_TRUE(reader.openKvpDocument(path().toStdWString()));
        EXPECT_EQ(reader.document()->width(), 64);
    }
}

TEST_F(SaveAsDialog, ATypedNameAsksOnceAndANewNameNotAtAll)
{
    struct Case {
        const char* typed;
        size_t questions;
    };
    // With its suffix the name the dialog sees is the one written: still
    // one question, not the dialog's and then another.
    const Case cases[] = {{"picture.kvp", 1}, {"picture", 1}, {"fresh", 0}, {"other.kvp", 0}};
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        Painter painter({[&typed](QFileDialog* dialog) {
                            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                                edit->setText(typed);
                            pressSave(dialog);
                        }},
                        QMessageBox::No);
        (void)window->saveAs();
        EXPECT_EQ(painter.boxes.size(), c.questions) << c.typed;
        EXPECT_TRUE(untouched()) << c.typed << ": the other work was written over";
    }
    EXPECT_TRUE(QFile::exists(host.dir.filePath(QStringLiteral("fresh.kvp"))));
    EXPECT_TRUE(QFile::exists(host.dir.filePath(QStringLiteral("other.kvp"))));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
