// One application object for the document-area tests (offscreen).
#pragma once

#include <QtWidgets/QApplication>

namespace canvastest {

inline QApplication* application()
{
    static int argc = 1;
    static char name[] = "test_ui_canvas";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv); // lives until the process ends
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace canvastest
