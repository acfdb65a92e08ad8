#include "ui/app/message_trace.h"

#include "ui/app/program_title.h"

#include <QtCore/QEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

namespace {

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
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void traceMessageBoxes(QApplication& app)
{
    if (startupTraceEnabled())
        app.installEventFilter(new MessageBoxTracer(&app));
}
