#include "ui/app/tablet_application.h"

#include "canvas/pen_state.h"
#include "ui/app/app_state.h"

#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

#include <QtCore/QTimer>
#include <QtGui/QTabletEvent>
#include <QtWidgets/QWidget>

#include <new>

TabletApplication::TabletApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TabletApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        ++m_outOfMemory;
        // Shown from the event loop, not from inside the handler that
        // failed; one warning for a run of failing events.
        if (!m_memoryWarningQueued) {
            m_memoryWarningQueued = true;
            QTimer::singleShot(0, this, [this] {
                QWidget* parent = QApplication::activeWindow();
                vemo::showMessageBox(parent, QMessageBox::Warning, vemo::saveMessageTexts(vemo::kSaveMessageMemoryError));
                m_memoryWarningQueued = false;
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
