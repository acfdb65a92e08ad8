// The main window's saved geometry and dock state put back at start. The
// state is restored at once and once more when the window has settled: the
// frame a window manager gives, and a maximised state, arrive only after
// the show, and the column of docks laid out for the size before them
// shares the difference out among its docks, so each start would move
// them a little further from what was saved.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QTimer>

class QMainWindow;
class QSettings;

namespace vemo {

class WindowStateManager : public QObject {
    Q_OBJECT
public:
    // A child of window; settleMs is how long the window must stay without
    // a move or resize before the state is restored again.
    explicit WindowStateManager(QMainWindow& window, int settleMs = 60);

    // Restores geometry and state from "main/geometry2" and
    // "main/windowState2" of settings when both are there (true then).
    // Either way restoreFinished follows once the shown window has settled.
    bool restore(const QSettings& settings);
    // The window's geometry and state into the same two keys.
    void save(QSettings& settings) const;
    // A restore waits for the window to settle.
    bool settling() const { return m_settling; }

Q_SIGNALS:
    void restoreFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void settled();

    QMainWindow& m_window;
    QByteArray m_state; // empty: nothing to restore again
    QTimer m_timer;
    bool m_settling = false;
};

} // namespace vemo
