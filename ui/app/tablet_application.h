// The application object: a QApplication whose own event handler follows
// the tablet pen's proximity, which Qt reports to the application rather
// than to a window.
//
// Entering proximity makes a tablet known and the pen near in the pen
// state; leaving clears only the nearness. The main window, once the start
// has built it, hears of both and tells its current canvas window.
// Before that the events are eaten without effect.
//
// Qt on X11 reports proximity only for the tablets it recognises as such;
// with any other the pen state never says near, and tablet samples take the
// canvas window's queued road.
#pragma once

#include <QtWidgets/QApplication>

class QTabletEvent;

// What the application tells the main window of the pen's proximity.
class TabletProximityHost {
public:
    virtual ~TabletProximityHost() = default;
    // A TabletEnterProximity or TabletLeaveProximity event; the pen state
    // has already followed it.
    virtual void tabletProximity(QTabletEvent* event) = 0;
};

class TabletApplication : public QApplication {
public:
    TabletApplication(int& argc, char** argv);

    // Set by the start once the main window is built; null before.
    TabletProximityHost* mainWindow = nullptr;

protected:
    bool event(QEvent* event) override;
};
