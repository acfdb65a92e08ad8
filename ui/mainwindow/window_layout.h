// The main window's layout between runs: which docks and whether the status
// bar are shown, each under a key of its own (the saved window state is not
// trusted for that), and a restored window brought back inside the screen
// it opens on, since the layout may come from a larger screen.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QTimer>

#include <functional>

class QDockWidget;
class QMainWindow;
class QSettings;

namespace vemo {

// Runs save a moment after the window's layout last changed: the window
// moved, resized, maximised or restored, a dock shown, hidden, floated,
// docked elsewhere or resized. So a run that is killed keeps the layout it
// had, not the one of the last clean exit. Nothing runs while minimised.
class LayoutSaveWatch : public QObject {
public:
    LayoutSaveWatch(QMainWindow& window, std::function<void()> save, int delayMs = 1000);
    // Called for every dock the window has now.
    void watchDocks();
    // A change waits to be saved.
    bool pending() const { return m_timer.isActive(); }
    // Stops watching (the close saves by itself).
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();

    QMainWindow& m_window;
    std::function<void()> m_save;
    QTimer m_timer;
    bool m_stopped = false;
};

// The frame moved, and shrunk where it must, so that it lies inside the
// available area; a frame inside already, or an empty area, stays.
QRect keepInside(const QRect& frame, const QRect& available);

// "<panel>/visible" of every dock the window has, and "statusBar/visible";
// nothing while the window is minimised, so the last good layout stays.
void saveDockVisibility(QSettings& config, const QMainWindow& window);

// The docks and the status bar shown or hidden as their keys say; a dock
// or status bar without a key stays as the restored state has it.
void loadDockVisibility(const QSettings& config, QMainWindow& window);

// The window's frame brought inside the available area of its screen (the
// primary one when it lies on none).
void bringInsideScreen(QMainWindow& window);

// After the saved geometry and state are restored: the window brought
// inside its screen, then the docks and status bar as their keys say.
void restoreWindowLayout(const QSettings& config, QMainWindow& window);

} // namespace vemo
