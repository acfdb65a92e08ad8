#include "ui/mainwindow/dock_keys.h"

#include "ui/widgets/keyboard_list.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

namespace vemo {

DockKeyRouter::DockKeyRouter(QMainWindow& window) : QObject(&window), m_window(window)
{
    qApp->installEventFilter(this);
}

bool DockKeyRouter::takesText(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
            qobject_cast<const QKeySequenceEdit*>(w))
            return true;
        if (const auto* text = qobject_cast<const QTextEdit*>(w))
            return !text->isReadOnly();
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(w))
            return !text->isReadOnly();
        if (w->isWindow())
            break;
    }
    return false;
}

bool DockKeyRouter::isInDock(const QWidget* widget) const
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QDockWidget*>(w))
            return w->parentWidget() == &m_window;
        // A panel's menu, list popup or dialog keeps its own keys.
        if (w->isWindow())
            return false;
    }
    return false;
}

bool DockKeyRouter::isField(const QWidget* widget)
{
    return takesText(widget) || qobject_cast<const QComboBox*>(widget);
}

bool DockKeyRouter::fieldUsesKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int code = key.key();
    if (mods == Qt::NoModifier) {
        if (isNavigationKey(code))
            return true;
        switch (code) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Space:
            return true;
        default:
            break;
        }
        const QString text = key.text();
        return !text.isEmpty() && text.at(0).isPrint();
    }
    if (mods == Qt::ControlModifier) {
        switch (code) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
        case Qt::Key_Y:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool DockKeyRouter::listUsesKey(const QKeyEvent& key)
{
    // With Ctrl the keys stay the window's (the frame steps of the view).
    return (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
           isNavigationKey(key.key());
}

bool DockKeyRouter::isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool DockKeyRouter::givesFocusBack(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool DockKeyRouter::inMainWindow(const QWidget* widget) const
{
    return widget->window() == &m_window || isInDock(widget);
}

QWidget* DockKeyRouter::canvasWidget() const
{
    if (auto* area = m_window.findChild<QMdiArea*>())
        if (QMdiSubWindow* sub = area->activeSubWindow())
            if (sub->widget())
                return sub->widget();
    return &m_window;
}

void DockKeyRouter::focusCanvas()
{
    // A floating dock is a window of its own.
    if (!m_window.isActiveWindow())
        m_window.activateWindow();
    canvasWidget()->setFocus(Qt::OtherFocusReason);
}

bool DockKeyRouter::isList(const QWidget* widget)
{
    return qobject_cast<const QAbstractItemView*>(widget) || isKeyboardList(widget);
}

bool DockKeyRouter::listKeyEvent(QEvent* event)
{
    // The keys such a list does not use reach the canvas, as they did when
    // it never took the keyboard; Escape also gives the keyboard back.
    auto* key = static_cast<QKeyEvent*>(event);
    QCoreApplication::sendEvent(canvasWidget(), event);
    if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape)
        focusCanvas();
    return true;
}

bool DockKeyRouter::fieldKeyEvent(QWidget* field, QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Taken here, no shortcut of the window fires for it: the key
        // reaches the field (Tab moves on to the next field).
        if (!fieldUsesKey(*key))
            return false;
        event->accept();
        return true;
    }
    // The field finishes with the key first; then the canvas, and with it
    // the tool keys, has the keyboard again.
    if (event->type() == QEvent::KeyPress && givesFocusBack(key->key()) && inMainWindow(field)) {
        QPointer<QWidget> typed(field);
        QTimer::singleShot(0, this, [this, typed] {
            if (typed && typed->hasFocus())
                focusCanvas();
        });
    }
    return false;
}

bool DockKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == &m_window)
        return false;
    if (isField(widget))
        return fieldKeyEvent(widget, event);
    if (!isInDock(widget))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // A list moves its selection with the arrows, Home, End and the page
        // keys: the window's view commands on them must not fire.
        if (isList(widget) && listUsesKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        // Not wanted here: the window's shortcut for the key may fire.
        event->ignore();
        return true;
    }
    // The keys the canvas's tools hold down go to the window, which hands
    // them on; the others (arrows, Home, Enter, letters) stay with the list
    // or button they were typed into.
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isHeldToolKey(key->key()))
        return isKeyboardList(widget) && !listUsesKey(*key) ? listKeyEvent(event) : false;
    QCoreApplication::sendEvent(&m_window, event);
    return true;
}

bool DockKeyRouter::isHeldToolKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

} // namespace vemo
