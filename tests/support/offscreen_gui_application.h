// One QGuiApplication for an engine test binary whose tests need fonts, the
// clipboard or the keyboard state: made on first use on the offscreen
// platform and kept until the process ends.
#pragma once

#include <QtGui/QGuiApplication>

#include <string>

namespace vemo {
namespace test {

// binary names the application when this call makes it. Null when another
// test has made a plain QCoreApplication, which leaves no room for one.
inline QGuiApplication* offscreenGuiApplication(const char* binary)
{
    static int argc = 1;
    static std::string name;
    static char* argv[] = {nullptr, nullptr};
    if (!QCoreApplication::instance()) {
        name = binary;
        argv[0] = name.data();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv); // lives until the process ends
    }
    return qGuiApp;
}

} // namespace test
} // namespace vemo
