// A filter dialog run from the main window's Filter menu: its first opening
// stands over the middle of the main window, the canvas takes no stroke
// while it is open, and its apply runs in the window's busy state, whose
// progress strip a long filter shows.
#include "main_window_fixture.h"

#include "core/progress.h"

#include "canvas/canvas_core.h"
#include "canvas/manga_event.h"
#include "ui/actions/action_registry.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"
#include "ui/widgets/widget_processing.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

namespace {

class FilterDialogWindow : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window->setGeometry(40, 30, 900, 700);
        window->show();
    }

    QAction* action(const char* id) const
    {
        QAction* a = window->actionRegistry()->action(QLatin1String(id));
        if (!a)
            a = window->findChild<QAction*>(QLatin1String(id));
        EXPECT_TRUE(a) << id;
        return a;
    }
};

TEST_F(FilterDialogWindow, TheBlurDialogStandsOverTheWindowAndAppliesWhileBusy)
{
    WidgetCanvas* canvas = addCanvas(300, 200);
    canvas->setReady(true);
    // The canvas window sits in a corner of the document area, so that a
    // dialog centred over it would stand apart from the window's middle.
    canvas->parentWidget()->setGeometry(0, 0, 200, 150);
    vemo::DialogFilterGauss::place().stored = false;
    vemo::CMangaEvent* controller = canvas->core()->controller();
    ASSERT_TRUE(controller);

    bool seen = false, commandMode = false, busyInApply = false;
    QPoint dialogMiddle;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        seen = true;
        dialogMiddle = dialog->geometry().center();
        commandMode = controller->isCommandMode1();
        // Runs at the first event the apply lets through, or after it.
        QTimer::singleShot(0, [&] { busyInApply = isInterfaceBusy(); });
        dialog->accept();
    });
    // The apply's first progress report lets events through, as in a program
    // that has run longer than one throttle interval.
    vemo::resetProgressThrottleForTest();
    action("action_FilterGauss")->trigger();

    ASSERT_TRUE(seen);
    const QPoint windowMiddle = window->geometry().center();
    EXPECT_LE((dialogMiddle - windowMiddle).manhattanLength(), 4)
        << "dialog at " << dialogMiddle.x() << "," << dialogMiddle.y() << ", window at "
        << windowMiddle.x() << "," << windowMiddle.y();
    EXPECT_TRUE(commandMode) << "the canvas takes strokes under the dialog";
    EXPECT_TRUE(controller->isCommandModeOff()) << "the canvas stays in the command mode";
    EXPECT_TRUE(busyInApply) << "the apply ran outside the busy state";
    EXPECT_FALSE(isInterfaceBusy());
}

} // namespace
