// For fuzz targets whose readers go through Qt's image and settings code:
// the application object they need, made once, on the offscreen platform.
#pragma once

#include <QtGui/QGuiApplication>

#include <cstdlib>

namespace vemo::fuzz {

inline void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Kept for the whole run and never destroyed: what it holds stays
    // reachable, so the leak check at exit does not count it.
    static QGuiApplication* const app = new QGuiApplication(argc, argv);
    (void)app;
}

} // namespace vemo::fuzz
