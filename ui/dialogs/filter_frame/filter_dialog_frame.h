// What every filter dialog shares: its place across openings, and the
// debounced live preview. A value change only marks the preview pending; a
// coarse timer runs the preview once the values have rested for the quiet
// time. The timer ticks only while it has work (a pending preview, or the
// dialog's own steps), so an open dialog left alone wakes nobody. The apply stops the timer first and no preview runs inside another
// preview or inside the apply, so a progress report that processes events
// during a long apply never rebuilds the preview from a half-filtered layer.
#pragma once

#include "core/wait_cursor.h"

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

#include <cstdint>

class QBoxLayout;
class QDialogButtonBox;

namespace vemo {

// Where a dialog class was last hidden; one per dialog class, kept for the
// life of the process.
struct TDialogPlace {
    QPoint position;
    bool stored = false;
};

// The place of a dialog class, and a value it keeps for its next opening
// (slot: which of its values; first: the value of the first opening).
template <class Dialog>
TDialogPlace& dialogPlaceOf()
{
    static TDialogPlace place;
    return place;
}

template <class Dialog, int Slot>
int& keptValueOf(int first)
{
    static int value = first;
    return value;
}

// The wait cursor around a preview or an apply, put back on every path.
struct TScopedWaitCursor {
    TScopedWaitCursor() : handle(beginWaitCursor()) {}
    ~TScopedWaitCursor() { restoreCursor(handle); }
    TScopedWaitCursor(const TScopedWaitCursor&) = delete;
    TScopedWaitCursor& operator=(const TScopedWaitCursor&) = delete;
    TCursorHandle handle;
};

struct TFilterFrameTiming {
    int periodMs = 100; // the preview timer's period
    int quietMs = 50;   // how long the values rest before a preview
};

class FilterDialogFrame : public QDialog {
public:
    // `place` belongs to the dialog class; `centreOver` is the window the
    // first opening is centred over (null: as the window system places it).
    FilterDialogFrame(TDialogPlace& place, TFilterFrameTiming timing, QWidget* centreOver,
                      QWidget* parent = nullptr);

    // For good, with the current values: the timer stops first. Called once
    // after the dialog was accepted.
    void apply();
    // Runs the preview at once (the "Preview" box, a preview at show),
    // under the wait cursor unless asked not to or the dialog never shows it.
    void previewNow(bool underWaitCursor = true);

    bool previewPending() const { return m_pending; }
    bool isTimerRunning() const { return m_timer != 0; }

protected:
    // The value-change slots call this: pending, and the rest starts now.
    void valueChanged();
    // OK and Cancel at the bottom of box: OK accepts, Cancel rejects.
    QDialogButtonBox* addOkCancel(QBoxLayout* box);
    // The last step of a dialog's constructor: only then does show start
    // the timer.
    void finishConstruction() { m_constructed = true; }

    // The filter's preview and apply on the current canvas.
    virtual void runPreview() = 0;
    virtual void runApply() = 0;
    // False while a pending preview is to wait (an unchecked "Preview"
    // box): the timer stops and the change stays pending.
    virtual bool previewAllowed() const { return true; }
    // Work of the dialog's own that the timer's ticks drive (a blur in
    // steps), and one tick of it.
    virtual bool hasTickWork() const { return false; }
    virtual void tickWork() {}
    // Whether previews run under the wait cursor; the dialogs that preview
    // on every knob step or combo change keep the pointer as it is.
    virtual bool previewsUnderWaitCursor() const { return true; }
    // The timer ticks again if it stopped and there is work for it.
    void keepTicking();

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void stopTimer();

    TDialogPlace& m_place;
    TFilterFrameTiming m_timing;
    QWidget* m_centreOver = nullptr;
    bool m_constructed = false;
    int m_timer = 0;
    int64_t m_lastChange = 0;
    bool m_pending = false;
    bool m_busy = false;    // a preview or the apply runs
    bool m_applied = false; // the apply ran: the timer starts no more
};

} // namespace vemo
