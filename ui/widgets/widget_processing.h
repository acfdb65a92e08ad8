// The thin progress strip under the document area, and the busy state of a
// long operation run on the GUI thread.
//
// Callers bracket the operation: beginBusy(), the engine call with
// progressCallback as its progress function, endBusy(), all in one function
// on the GUI thread and never nested (the saved cursor is one slot). The
// strip shows at the first report more than one second after beginBusy and
// hides at endBusy; short operations never show it.
#pragma once

#include "core/progress.h"

#include <QtWidgets/QWidget>

#include <cstdint>

class QProgressBar;

class WidgetProcessing : public QWidget {
    Q_OBJECT
public:
    explicit WidgetProcessing(QWidget* parent = nullptr);
    ~WidgetProcessing() override;

    QProgressBar* progressBar() const { return m_progressBar; }
    bool isBusy() const { return m_busy; }

    // The strip that the busy functions use: the one the central document
    // area made last (null before); the strip clears it when it goes.
    static WidgetProcessing* current();
    static void setCurrent(WidgetProcessing* strip);

private:
    friend void beginBusy();
    friend void endBusy();
    friend int progressCallback(vemo::TProgress report);

    QProgressBar* m_progressBar = nullptr;
    uint32_t m_startTick = 0;
    bool m_busy = false;
};

// Wait cursor on, the strip's second starts now, busy set; the strip stays
// hidden.
void beginBusy();
// Strip hidden (whether or not it was shown), busy cleared, cursor back.
void endBusy();
// The interface's progress function: shows the strip once more than 1000 ms
// have passed since beginBusy, sets the bar by the report's kind (0 percent,
// 1 done of total, 2 a running count cycling 0..99; other kinds leave it),
// lets pending events other than user input run, and returns 1: the
// interface never cancels through it.
int progressCallback(vemo::TProgress report);
// A long operation runs: timers that touch documents skip their tick, since
// progressCallback lets them run in the middle of it.
bool isInterfaceBusy();
