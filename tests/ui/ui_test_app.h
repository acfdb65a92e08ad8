// One offscreen application for an interface test binary, made on first use.
#pragma once

#include "support/offscreen_application.h"

#include <QtWidgets/QApplication>

namespace uitest {

inline QApplication* application()
{
    return vemo::test::offscreenApplication();
}

// A base to list before a fixture's widget members, so the application
// exists when they are made.
struct WithApplication {
    WithApplication() { application(); }
};

} // namespace uitest
