#include "ui/app/tablet_application.h"

#include "canvas/pen_state.h"
#include "ui/app/app_state.h"

#include <QtGui/QTabletEvent>

TabletApplication::TabletApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TabletApplication::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TabletEnterProximity && type != QEvent::TabletLeaveProximity)
        return QApplication::event(event);
    if (!mainWindow)
        return true;
    if (vemo::CPenState* pen = AppState::instance()->penState()) {
        if (type == QEvent::TabletEnterProximity)
            pen->enterProximity();
        else
            pen->leaveProximity();
    }
    mainWindow->tabletProximity(static_cast<QTabletEvent*>(event));
    return true;
}
