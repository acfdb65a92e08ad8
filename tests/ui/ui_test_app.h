// One offscreen application for an interface test binary, made on first use.
#pragma once

#include "support/offscreen_application.h"
#include "ui/app/tablet_application.h"

#include <QtWidgets/QApplication>

namespace uitest {

// The program's own kind of application, so that what Qt sends the
// application itself (the pen's proximity) reaches the same handler.
inline QApplication* application()
{
    static int argc = 1;
    static char name[] = "marrowlark_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new TabletApplication(argc, argv); // lives until the process ends
    }
    return vemo::test::offscreenApplication();
}

// A base to list before a fixture's widget members, so the application
// exists when they are made.
struct WithApplication {
    WithApplication() { application(); }
};

} // namespace uitest
