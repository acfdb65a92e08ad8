// File > New through the main window: the new canvas dialog runs, Enter
// accepts it and the document is built to its choice; Escape makes nothing.
// Over the new canvas window Ctrl+W has one holder, File > Close.
#include "_manga/manga_doc.h"
#include "ui/actions/action_registry.h"
#include "ui/dialogs/new_canvas/dialog_new.h"
#include "main_window_fixture.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include <optional>

namespace {

struct NewCase {
    const char* name;
    int tab;
    Qt::Key key;
    bool makesWindow;
};

class FileNewDialog : public mwtest::MainWindowFixture, public ::testing::WithParamInterface<NewCase> {};

TEST_P(FileNewDialog, BuildsTheDocumentTheDialogChose)
{
    const NewCase c = GetParam();
    std::optional<vemo::TNewDocumentSpec> shown;
    // The dialog is modal: the key reaches it once its own event loop runs.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DialogNew*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->tabs()->setCurrentIndex(c.tab);
        shown = dialog->choice(vemo::kLayerType32Bit, vemo::kLayerType8Bit).spec;
        QTest::keyClick(dialog, c.key);
    });
    QAction* fileNew = window->actionRegistry()->action(QStringLiteral("action_FileNew"));
    ASSERT_NE(fileNew, nullptr);
    fileNew->trigger();

    ASSERT_TRUE(shown.has_value());
    const std::vector<WidgetCanvas*> windows = window->canvasWindows();
    ASSERT_EQ(windows.size(), c.makesWindow ? 1u : 0u);
    if (!c.makesWindow)
        return;
    const vemo::TNewDocumentSpec spec = vemo::clampedSpec(*shown);
    const vemo::CMangaDoc* doc = windows.front()->document();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->width(), spec.width);
    EXPECT_EQ(doc->height(), spec.height);
    EXPECT_EQ(doc->dpi(), spec.dpi);
    if (spec.comic) {
        EXPECT_EQ(doc->comicGuide().outerWidth, spec.guide.outerWidth);
        EXPECT_EQ(doc->comicGuide().innerHeight, spec.guide.innerHeight);
    }
}

const NewCase kNewCases[] = {
    {"StandardEnter", DialogNew::kTabStandard, Qt::Key_Return, true},
    {"ComicEnter", DialogNew::kTabComic, Qt::Key_Enter, true},
    {"Escape", DialogNew::kTabStandard, Qt::Key_Escape, false},
};

TEST_F(FileNewDialog, OverTheNewCanvasOnlyFileCloseHoldsCtrlW)
{
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    window->actionRegistry()->action(QStringLiteral("action_FileNew"))->trigger();
    ASSERT_EQ(window->canvasWindows().size(), 1u);
    // Qt refuses a key two actions of one window hold, the document
    // window's own menu included.
    const QKeySequence close(Qt::CTRL + Qt::Key_W);
    QStringList holders;
    for (const QAction* a : window->findChildren<QAction*>())
        if (a->shortcuts().contains(close))
            holders << (a->objectName().isEmpty() ? a->text() : a->objectName());
    EXPECT_EQ(holders.join(QStringLiteral(", ")).toStdString(), "action_FileClose");
}

INSTANTIATE_TEST_SUITE_P(Keys, FileNewDialog, ::testing::ValuesIn(kNewCases),
                         [](const ::testing::TestParamInfo<NewCase>& info) { return std::string(info.param.name); });

} // namespace
