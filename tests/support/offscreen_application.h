// One QApplication for a whole interface test binary, made on first use on
// the offscreen platform and kept until the process ends.
#pragma once

#include <QtWidgets/QApplication>

namespace vemo {
namespace test {

// TApp: the program's own kind of application, for a binary that needs it.
template <class TApp = QApplication>
inline QApplication* offscreenApplication()
{
    static int argc = 1;
    static char name[] = "marrowlark_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new TApp(argc, argv); // lives until the process ends
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace test
} // namespace vemo
