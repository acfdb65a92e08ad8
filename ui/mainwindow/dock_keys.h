// Keys pressed while a dock's list, button or slider holds the keyboard:
// the window's shortcuts (the tool keys among them) fire, and the keys the
// canvas tools hold down (space, the modifiers) reach the canvas, as if the
// canvas had the keyboard; the list keeps its own navigation keys. A text
// field in a dock keeps all its keys, so a name or a number can still be
// typed there.
#pragma once

#include <QtCore/QObject>

class QMainWindow;
class QWidget;

namespace vemo {

class DockKeyRouter : public QObject {
public:
    // Watches the application's key events for window's docks; a child of
    // window, so it ends with it.
    explicit DockKeyRouter(QMainWindow& window);

    // A widget that takes typed text (line edits, spin boxes, text editors).
    static bool takesText(const QWidget* widget);
    // Space and the modifier keys.
    static bool isHeldToolKey(int key);
    // Inside one of window's docks, docked or floating, and not in a menu,
    // popup or dialog of its own.
    bool isInDock(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& m_window;
};

} // namespace vemo
