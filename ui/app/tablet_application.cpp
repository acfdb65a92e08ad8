#include "ui/app/tablet_application.h"

#include "canvas/pen_state.h"
#include "core/memory_shortfall.h"
#include "ui/app/app_state.h"

#include "ui/app/memory_edge.h"

#include <QtCore/QTimer>
#include <QtGui/QTabletEvent>
#include <QtWidgets/QWidget>

#include <new>

TabletApplication::TabletApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every operator new that finds no memory is counted, so the edges
    // hear of it also where a nothrow new turned it into a null.
    vemo::countFailedAllocations();
}

bool TabletApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        // The last word only: the program's own handlers end memory that
        // runs out in them at their own edge (ui/app/memory_edge.h), since
        // an exception that got here has already unwound through Qt's own
        // frames. Shown from the event loop, not from inside the handler
        // that failed; one warning for a run of failing events, and none
        // while the last one is still open.
        ++m_outOfMemory;
        if (!m_memoryWarningQueued) {
            m_memoryWarningQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_memoryWarningQueued = false;
                vemo::warnOutOfMemory(QApplication::activeWindow());
            });
        }
        return false;
    }
}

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
