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

    // Every event, delivered as Qt delivers it. Memory that runs out in
    // any handler (a paint, a drop, a timer's work) outside the commands'
    // and filters' own catches ends that one event: the program says so
    // once the event loop is back, and every open document is kept, where
    // an exception through Qt's own code would end the program.
    bool notify(QObject* receiver, QEvent* event) override;

    // Events ended for memory since the start, for tests.
    int eventsOutOfMemory() const { return m_outOfMemory; }

protected:
    bool event(QEvent* event) override;

private:
    int m_outOfMemory = 0;
    bool m_memoryWarningQueued = false;
};
