/*
 * Restores a window's geometry and dock state in two passes. restore() applies both at once and
 * starts a timer, which show, move, resize and window state events restart; once the window has
 * been quiet for that time, settled() applies the dock state again and signals the end. save() has
 * to write the same keys and the same state version, 0, that restore() uses, since restoreState
 * refuses a state with another version.
 */
#include "ui/mainwindow/window_state_manager.h"

#include <QtCore/QEvent>
#include <QtCore/QSettings>
#include <QtWidgets/QMainWindow>

namespace vemo {

namespace {

const QString kGeometryKey = QStringLiteral("main/geometry2");
const QString kStateKey = QStringLiteral("main/windowState2");

} // namespace

WindowStateManager::WindowStateManager(QMainWindow& window, int settleMs) : QObject(&window), m_window(window)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(settleMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Restored before the show: the show and the frame it gets come first.
        if (m_window.isVisible())
            settled();
    });
}

bool WindowStateManager::restore(const QSettings& settings)
{
    m_state.clear();
    bool restored = false;
    if (settings.contains(kGeometryKey) && settings.contains(kStateKey)) {
        const QByteArray state = settings.value(kStateKey).toByteArray();
        restored = m_window.restoreGeometry(settings.value(kGeometryKey).toByteArray());
        if (m_window.restoreState(state, 0))
            m_state = state;
        restored = restored || !m_state.isEmpty();
    }
    if (!m_settling) {
        m_settling = true;
        m_window.installEventFilter(this);
    }
    // Started even when nothing was stored, so restoreFinished comes in that case too. If the
    // window isn't visible when the time runs out, its later Show event starts the timer again.
    m_timer.start();
    return restored;
}

void WindowStateManager::save(QSettings& settings) const
{
    settings.setValue(kGeometryKey, m_window.saveGeometry());
    settings.setValue(kStateKey, m_window.saveState(0));
}

bool WindowStateManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && m_settling) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            m_timer.start();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowStateManager::settled()
{
    // Ended before restoreState, whose resizing could otherwise start the timer again.
    m_settling = false;
    m_window.removeEventFilter(this);
    // Now at the size it was saved at, the column gives each dock its
    // saved height again.
    if (!m_state.isEmpty())
        (void)m_window.restoreState(m_state, 0);
    // Cleared before the signal, so a slot that calls restore() doesn't lose the state it has just
    // set.
    m_state.clear();
    Q_EMIT restoreFinished();
}

} // namespace vemo
