/*
 * Carries the window's layout from one run to the next: dock and status bar visibility goes to and
 * from the settings, and a frame is fitted to its screen. LayoutSaveWatch filters the events of
 * the window and its docks and restarts a single-shot timer at each change, so the save callback
 * runs once after a burst. What gets saved is up to whoever supplies the callback. Restoring
 * corrects the frame first and sets visibility after it.
 */
#include "ui/mainwindow/window_layout.h"

#include "ui/app/dock_table.h"
#include "ui/app/program_title.h"
#include "ui/commands/window_commands.h"

#include <QtCore/QEvent>
#include <QtCore/QSettings>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include <algorithm>

namespace vemo {

namespace {

const char* const kStatusBarKey = "statusBar/visible";

QDockWidget* dockOf(const QMainWindow& window, const char* name)
{
    return window.findChild<QDockWidget*>(QLatin1String(name));
}

// A side that fits the room, and the start that keeps it inside.
void fitSpan(int& start, int& length, int roomStart, int roomLength)
{
    // Shortened first, so that the clamp's upper bound can't fall below its lower one. In a room
    // from 0 to 1920, start 1800 with length 400 moves to 1520; length 2500 becomes 1920 and the
    // start 0.
    length = std::min(length, roomLength);
    start = std::clamp(start, roomStart, roomStart + roomLength - length);
}

} // namespace

QRect keepInside(const QRect& frame, const QRect& available)
{
    if (available.isEmpty() || available.contains(frame))
        return frame;
    int x = frame.x(), w = frame.width();
    int y = frame.y(), h = frame.height();
    fitSpan(x, w, available.x(), available.width());
    fitSpan(y, h, available.y(), available.height());
    return QRect(x, y, w, h);
}

void saveDockVisibility(QSettings& config, const QMainWindow& window)
{
    if (window.isMinimized())
        return;
    for (std::size_t i = 0; i < dockEntryCount(); ++i) {
        const TDockEntry& row = dockEntries()[i];
        // isHidden tells whether the dock itself is hidden, while isVisible would also be false as
        // long as the window isn't shown. A dock for which dockHiddenByShowHide holds is stored as
        // visible although it is hidden now.
        if (const QDockWidget* dock = dockOf(window, row.dock))
            config.setValue(QLatin1String(row.visibleKey), !dock->isHidden() || dockHiddenByShowHide(*dock));
    }
    // Searched for, because QMainWindow::statusBar() would create a bar where there is none.
    if (const QStatusBar* bar = window.findChild<QStatusBar*>())
        config.setValue(QLatin1String(kStatusBarKey), !bar->isHidden());
}

void loadDockVisibility(const QSettings& config, QMainWindow& window)
{
    for (std::size_t i = 0; i < dockEntryCount(); ++i) {
        const TDockEntry& row = dockEntries()[i];
        const QString key = QLatin1String(row.visibleKey);
        QDockWidget* dock = dockOf(window, row.dock);
        if (dock && config.contains(key))
            dock->setVisible(config.value(key).toBool());
    }
    QStatusBar* bar = window.findChild<QStatusBar*>();
    if (bar && config.contains(QLatin1String(kStatusBarKey)))
        bar->setVisible(config.value(QLatin1String(kStatusBarKey)).toBool());
}

void bringInsideScreen(QMainWindow& window)
{
    // A maximised window is brought inside too: where nothing maximises it
    // (no window manager) it keeps the frame it was restored with.
    if (window.isFullScreen())
        return;
    const QRect frame = window.frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect inside = keepInside(frame, screen->availableGeometry());
    if (inside == frame)
        return;
    // The frame includes the title and borders the client geometry leaves out.
    const QRect client = window.geometry();
    const QMargins border(client.left() - frame.left(), client.top() - frame.top(),
                          frame.right() - client.right(), frame.bottom() - client.bottom());
    // setGeometry takes the client area, so the borders come off the fitted frame again: a client
    // starting 30 pixels below the frame's top gives a top margin of 30.
    window.setGeometry(inside.marginsRemoved(border));
}

LayoutSaveWatch::LayoutSaveWatch(QMainWindow& window, std::function<void()> save, int delayMs)
    : QObject(&window), m_window(window), m_save(std::move(save))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_stopped)
            return;
        // A minimised window keeps the last layout it had shown.
        if (m_window.isMinimized()) {
            startupTrace(QStringLiteral("layout not saved: minimised"));
            return;
        }
        if (m_save)
            m_save();
    });
    m_window.installEventFilter(this);
    watchDocks();
}

void LayoutSaveWatch::watchDocks()
{
    for (QDockWidget* dock : m_window.findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Removed before it is installed, so a dock holds the filter once however often this runs,
        // for instance after docks were added.
        dock->removeEventFilter(this);
        dock->installEventFilter(this);
    }
}

void LayoutSaveWatch::stop()
{
    // Nothing resets the flag; it keeps later events from starting the timer again.
    m_stopped = true;
    m_timer.stop();
}

void LayoutSaveWatch::changed()
{
    if (m_stopped)
        return;
    // For a scenario, which must not end the program while a change of the
    // layout is still to be kept.
    if (!m_timer.isActive())
        startupTrace(QStringLiteral("layout save pending"));
    // Starting a running timer restarts it: with a delay of 1000 ms, changes at 0, 400 and 900 ms
    // lead to one save at about 1900 ms.
    m_timer.start();
}

bool LayoutSaveWatch::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        changed();
        break;
    case QEvent::WindowStateChange:
        if (watched == &m_window)
            changed();
        break;
    default:
        break;
    }
    // The base class returns false, so the watched events still reach their receivers.
    return QObject::eventFilter(watched, event);
}

void restoreWindowLayout(const QSettings& config, QMainWindow& window)
{
    bringInsideScreen(window);
    loadDockVisibility(config, window);
}

} // namespace vemo
