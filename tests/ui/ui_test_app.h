// One offscreen application for an interface test binary, made on first use.
#pragma once

#include "support/offscreen_application.h"
#include "ui/app/tablet_application.h"

#include <QtWidgets/QApplication>

namespace uitest {

// The program's own kind of application, so that what Qt sends the
// application itself (the pen's proximity) reaches the same handler.
inline QApplication* application() { return vemo::test::offscreenApplication<TabletApplication>(); }

// A base to list before a fixture's widget members, so the application
// exists when they are made.
struct WithApplication {
    WithApplication() { application(); }
};

} // namespace uitest
