// What a quit signal closes: every dialog and window without a parent
// first, the main window only once a dialog's own event loop has ended (so
// its questions show alone), and never a floating panel of the main
// window's layout or a question waiting for its answer.
#include "ui/app/quit_signals.h"

#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMessageBox>

namespace {

TEST(QuitSignals, DialogsAndLooseWindowsCloseBeforeTheMainWindowWhilePanelsAndQuestionsStay)
{
    uitest::application();
    QMainWindow main;
    auto* panel = new QDockWidget(QStringLiteral("panel"), &main);
    main.addDockWidget(Qt::LeftDockWidgetArea, panel);
    main.show();
    panel->setFloating(true);
    panel->show();
    QWidget loose;
    loose.show();
    QMessageBox question(QMessageBox::Question, QStringLiteral("q"), QStringLiteral("Save?"),
                         QMessageBox::Yes | QMessageBox::No);
    question.show();
    // A parentless dialog run as the store's is, inside the program's own
    // loop.
    QDialog store;
    bool storeClosed = false;
    bool mainOpenWhenStoreReturned = false;
    bool mainClosed = false;
    QEventLoop program;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] { closeProgramWindows(&main); });
        // Without the close the dialog would stay: it is ended here after a
        // while so that the test fails rather than hangs.
        QTimer::singleShot(20000, &store, [&] { store.done(2); });
        storeClosed = store.exec() == QDialog::Rejected;
        mainOpenWhenStoreReturned = main.isVisible();
        const QDeadlineTimer limit(60000);
        while (main.isVisible() && !limit.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        mainClosed = !main.isVisible();
        program.quit();
    });
    program.exec();
    EXPECT_TRUE(storeClosed);
    EXPECT_TRUE(mainOpenWhenStoreReturned) << "the main window closed inside the dialog's loop";
    EXPECT_TRUE(mainClosed);
    EXPECT_FALSE(loose.isVisible());
    EXPECT_TRUE(panel->isVisible()) << "a floating panel closed: the layout saved at close would lose it";
    EXPECT_TRUE(question.isVisible()) << "a question waiting for its answer was closed";
}

} // namespace
