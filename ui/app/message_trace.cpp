#include "ui/app/message_trace.h"

#include "ui/app/program_title.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

namespace {

const char* const kPaintedSinceShown = "marrowlarkTracedPopup";

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A menu's enabled rows by their actions' names, in screen coordinates, so
// a scenario clicks a row by what it does and not by counting rows; then
// every shown row's state as the menu shows it: enabled, and ticked
// (checked=- for a row without a tick).
void traceMenu(const QMenu& menu)
{
    const QString name = menu.objectName().isEmpty() ? QStringLiteral("-") : menu.objectName();
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->isVisible() && action->isEnabled() && !action->objectName().isEmpty()) {
            const QRect r = menu.actionGeometry(action);
            startupTrace(QStringLiteral("widget menuitem %1 visible=1 %2")
                             .arg(action->objectName(), rectText(QRect(menu.mapToGlobal(r.topLeft()), r.size()))));
        }
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && action->isVisible() && !action->objectName().isEmpty())
            startupTrace(QStringLiteral("menu %1 row %2 enabled=%3 checked=%4")
                             .arg(name, action->objectName())
                             .arg(action->isEnabled() ? 1 : 0)
                             .arg(action->isCheckable() ? (action->isChecked() ? QStringLiteral("1") : QStringLiteral("0"))
                                                        : QStringLiteral("-")));
    startupTrace(QStringLiteral("menu %1 open").arg(name));
}

class MessageBoxTracer : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (const auto* box = qobject_cast<const QMessageBox*>(watched)) {
                QString text = box->text();
                if (!box->informativeText().isEmpty())
                    text += QLatin1Char(' ') + box->informativeText();
                text.replace(QLatin1String("\r\n"), QLatin1String(" "));
                text.replace(QLatin1Char('\n'), QLatin1Char(' '));
                text.replace(QLatin1Char('\r'), QLatin1Char(' '));
                startupTrace(QStringLiteral("message %1: %2").arg(box->windowTitle(), text));
            }
        tracePopup(watched, event->type());
        return QObject::eventFilter(watched, event);
    }

private:
    // A popup (a menu, a combo box's list) is traced at its first paint after
    // it shows: by then its window is on the screen and takes the keys, so
    // a scenario that waits for the line sends none into a popup still
    // opening.
    static void tracePopup(QObject* watched, QEvent::Type type)
    {
        if (type != QEvent::Show && type != QEvent::Paint)
            return;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !widget->isWindow() || widget->windowType() != Qt::Popup)
            return;
        if (type == QEvent::Show) {
            widget->setProperty(kPaintedSinceShown, false);
            return;
        }
        if (widget->property(kPaintedSinceShown).toBool())
            return;
        widget->setProperty(kPaintedSinceShown, true);
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            traceMenu(*menu);
            return;
        }
        // A combo box's list is named after its box.
        const QWidget* owner = widget->parentWidget();
        const QString name = owner && !owner->objectName().isEmpty() ? owner->objectName() : QStringLiteral("-");
        startupTrace(QStringLiteral("popup %1 open").arg(name));
    }
};

} // namespace

void traceMessageBoxes(QApplication& app)
{
    if (startupTraceEnabled())
        app.installEventFilter(new MessageBoxTracer(&app));
}
