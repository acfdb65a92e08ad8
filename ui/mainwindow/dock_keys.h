// Keys pressed while a dock's list, button or slider holds the keyboard:
// the window's shortcuts (the tool keys among them) fire, and the keys the
// canvas tools hold down (space, the modifiers) reach the canvas, as if the
// canvas had the keyboard. A list keeps its own navigation keys: the
// arrows, Home, End and the page keys move its selection, and the window's
// view commands on them (flip, rotate) do not fire. So does a custom list
// marked as one (vemo::markKeyboardList: the layer list, the palette); the
// other keys typed into such a list reach the canvas.
//
// A field (a text, number or list field, anywhere) keeps the keys it uses:
// what it types, Tab, Backspace, the arrows and its Ctrl+A/C/V/X/Z/Y reach
// it, never a shortcut of the window (Tab would hide the docks, digits pick
// snap modes). Escape or Enter in a field of the main window or its docks
// gives the keyboard back to the current canvas once the field has taken
// the key. Other shortcuts (Ctrl+S, the F keys) still fire from a field.
#pragma once

#include <QtCore/QObject>

class QKeyEvent;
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
    // One that takes text, or a list field (a combo box).
    static bool isField(const QWidget* widget);
    // The keys a focused field uses itself.
    static bool fieldUsesKey(const QKeyEvent& key);
    // The arrows, Home, End and the page keys.
    static bool isNavigationKey(int key);
    // An item view, or a custom list marked as one.
    static bool isList(const QWidget* widget);
    // The keys a focused list moves its selection with.
    static bool listUsesKey(const QKeyEvent& key);
    // Escape, Return and Enter.
    static bool givesFocusBack(int key);
    // Space and the modifier keys.
    static bool isHeldToolKey(int key);
    // Inside one of window's docks, docked or floating, and not in a menu,
    // popup or dialog of its own.
    bool isInDock(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fieldKeyEvent(QWidget* field, QEvent* event);
    bool inMainWindow(const QWidget* widget) const;
    // A key a custom list does not use, handed to the canvas.
    bool listKeyEvent(QEvent* event);
    // The current canvas window, or the main window.
    QWidget* canvasWidget() const;
    // The keyboard to the current canvas window, or the main window.
    void focusCanvas();

    QMainWindow& m_window;
};

} // namespace vemo
