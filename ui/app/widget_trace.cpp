/*
 * Turns a widget's current visibility, size and screen position into one start-up trace line.
 */
#include "ui/app/widget_trace.h"

#include "ui/app/program_title.h"

#include <QtWidgets/QWidget>

void traceWidget(const QString& kind, const QString& name, const QWidget* widget)
{
    if (!widget || !startupTraceEnabled())
        return;
    // Mapping the widget's own origin gives screen coordinates even for a nested child, whose
    // pos() is relative to its parent.
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    startupTrace(QStringLiteral("widget %1 %2 visible=%3 %4x%5+%6+%7")
                     .arg(kind, name)
                     .arg(widget->isVisible() ? 1 : 0)
                     .arg(widget->width())
                     .arg(widget->height())
                     .arg(at.x())
                     .arg(at.y()));
}
