// Trace lines that tell the scenarios where a dialog's controls are:
// "widget KIND NAME visible=V WxH+X+Y" in screen pixels, written only while
// the start-up trace is on.
#pragma once

#include <QtCore/QString>

class QWidget;

void traceWidget(const QString& kind, const QString& name, const QWidget* widget);

