// Closing the program: every document window first (each may refuse or ask
// to save), and only when none is left the timers stop and the settings and
// lists are written, once.
#include "ui/mainwindow/main_window.h"

#include "core/replacing_file.h"
#include "core/wait_cursor.h"
#include "ui/canvas/widget_central.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/mainwindow/window_layout.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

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
    // Each failed write goes to standard error; the first one is also told
    // to the user, with its file and reason, once everything was tried.
    QString failedFile;
    int failedError = 0;
    const auto note = [&](bool saved, const char* what) {
        if (saved)
            return;
        qWarning("Marrowlark: the %s could not be written to %s", what, qPrintable(m_paths.dataFolder));
        const vemo::TReplaceFailure& failure = vemo::lastReplaceFailure();
        if (failedFile.isEmpty()) {
            failedFile = failure.target.empty() ? m_paths.dataFolder : QString::fromStdWString(failure.target);
            failedError = failure.systemError;
        }
    };
    vemo::clearLastReplaceFailure();
    note(saveSettings(), "settings");
    if (m_docks) {
        m_docks->endBrushSaves();
        note(m_docks->writeBrushLists(), "brush lists");
        note(m_docks->saveBrushSizes(), "brush sizes");
        note(m_docks->saveColorHistory(), "colour history");
        note(m_docks->saveGradients(), "gradients");
        note(m_docks->savePalettes(), "palettes");
    }
    QFile::remove(m_paths.initialize);
    vemo::restoreCursor(cursor);
    if (!failedFile.isEmpty())
        vemo::execMessageBox(this, QMessageBox::Warning, vemo::settingsNotSavedText(failedFile, failedError));
}
