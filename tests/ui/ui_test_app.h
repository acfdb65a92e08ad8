// One offscreen application for an interface test binary, made on first use.
#pragma once

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

namespace uitest {

inline QApplication* application()
{
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives until the process ends
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// A base to list before a fixture's widget members, so the application
// exists when they are made.
struct WithApplication {
    WithApplication() { application(); }
};

} // namespace uitest
