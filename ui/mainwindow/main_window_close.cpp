// Closing the program: every document window first (each may refuse or ask
// to save), and only when none is left the timers stop and the settings and
// lists are written, once.
#include "ui/mainwindow/main_window.h"

#include "core/wait_cursor.h"
#include "ui/canvas/widget_central.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/mainwindow/window_layout.h"

#include <QtCore/QFile>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A long operation is running and pumps events: closing now would pull
    // its document away under it.
    if (m_central && m_central->isBusy()) {
        event->ignore();
        return;
    }
    if (!closeCanvasWindows()) {
        event->ignore();
        return;
    }
    if (!m_settingsSaved) {
        m_settingsSaved = true;
        saveAtClose();
    }
    event->accept();
}

bool MainWindow::closeCanvasWindows()
{
    QMdiArea* area = m_central ? m_central->mdiArea() : nullptr;
    if (!area)
        return true;
    area->closeAllSubWindows();
    // A closed window is hidden at once, though it may be deleted later; a
    // window that refused stays shown.
    for (const QMdiSubWindow* window : area->subWindowList())
        if (!window->isHidden())
            return false;
    return true;
}

void MainWindow::saveAtClose()
{
    stopTimers();
    if (m_layoutWatch)
        m_layoutWatch->stop();
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    // A run closed the normal way did not die while starting, even when it
    // closes before its start-up step.
    removeStartupMarker(m_paths);
    if (!saveSettings())
        qWarning("Marrowlark: the settings could not be written to %s", qPrintable(m_paths.dataFolder));
    if (m_docks && !m_docks->saveBrushLists())
        qWarning("Marrowlark: the brush lists could not be written to %s", qPrintable(m_paths.dataFolder));
    if (m_docks && !m_docks->saveBrushSizes())
        qWarning("Marrowlark: the brush sizes could not be written to %s", qPrintable(m_paths.dataFolder));
    if (m_docks && !m_docks->saveColorHistory())
        qWarning("Marrowlark: the colour history could not be written to %s", qPrintable(m_paths.dataFolder));
    if (m_docks && !m_docks->saveGradients())
        qWarning("Marrowlark: the gradients could not be written to %s", qPrintable(m_paths.dataFolder));
    if (m_docks && !m_docks->savePalettes())
        qWarning("Marrowlark: the palettes could not be written to %s", qPrintable(m_paths.dataFolder));
    QFile::remove(m_paths.initialize);
    vemo::restoreCursor(cursor);
}
