#include "ui/mainwindow/dock_keys.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QKeySequenceEdit>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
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

bool DockKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget == &m_window || !isInDock(widget) || takesText(widget))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Not wanted here: the window's shortcut for the key may fire.
        event->ignore();
        return true;
    }
    // The keys the canvas's tools hold down go to the window, which hands
    // them on; the others (arrows, Home, Enter, letters) stay with the list
    // or button they were typed into.
    if (!isHeldToolKey(static_cast<QKeyEvent*>(event)->key()))
        return false;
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
