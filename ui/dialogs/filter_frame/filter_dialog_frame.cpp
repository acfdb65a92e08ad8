/*
 * Runs a filter dialog's preview and final apply so that they never overlap. valueChanged stamps
 * the time and starts the timer, timerEvent previews once the stamp is old enough, and both
 * previewNow and apply hold m_busy while the subclass's runPreview or runApply works. Subclasses
 * must call finishConstruction, or the timer never starts.
 */
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"

#include "core/timer.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QTimerEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>

namespace vemo {


FilterDialogFrame::FilterDialogFrame(TDialogPlace& place, TFilterFrameTiming timing,
                                     QWidget* centreOver, QWidget* parent)
    : QDialog(parent), m_place(place), m_timing(timing), m_centreOver(centreOver)
{
    removeContextHelpButton(this);
}

QDialogButtonBox* FilterDialogFrame::addOkCancel(QBoxLayout* box)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    return buttons;
}

void FilterDialogFrame::valueChanged()
{
    m_lastChange = elapsedMs();
    m_pending = true;
    keepTicking();
}

void FilterDialogFrame::keepTicking()
{
    const bool work = (m_pending && previewAllowed()) || hasTickWork();
    // The test for m_timer == 0 keeps a second timer from starting over a running one, whose id
    // would be lost.
    if (m_constructed && !m_applied && m_timer == 0 && isVisible() && work)
        m_timer = startTimer(m_timing.periodMs, Qt::CoarseTimer);
}

void FilterDialogFrame::previewNow(bool underWaitCursor)
{
    if (m_busy)
        return;
    m_busy = true;
    if (underWaitCursor && previewsUnderWaitCursor()) {
        const TScopedWaitCursor cursor;
        runPreview();
    } else {
        runPreview();
    }
    m_pending = false;
    m_busy = false;
}

void FilterDialogFrame::apply()
{
    // No preview after this: the layer holds the result now.
    m_applied = true;
    stopTimer();
    if (m_busy)
        return;
    m_busy = true;
    m_pending = false;
    {
        const TScopedWaitCursor cursor;
        runApply();
    }
    m_busy = false;
}

void FilterDialogFrame::stopTimer()
{
    if (m_timer != 0)
        killTimer(m_timer);
    m_timer = 0;
}

void FilterDialogFrame::showEvent(QShowEvent* event)
{
    // The base class may position the dialog itself, so the stored place is set after it.
    QDialog::showEvent(event);
    if (m_place.stored)
        move(m_place.position);
    else if (m_centreOver)
        centerOnWidget(this, m_centreOver);
    if (m_constructed) {
        // Changes made before the dialog is shown are dropped here; only the subclass's own tick
        // work can start the timer now.
        m_pending = false;
        keepTicking();
    }
}

void FilterDialogFrame::hideEvent(QHideEvent* event)
{
    m_place.position = pos();
    m_place.stored = true;
    stopTimer();
    QDialog::hideEvent(event);
}

void FilterDialogFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer || m_timer == 0 || m_busy)
        return;
    // With the default timing, a change 80 ms into a period is 20 ms old at the next tick and
    // waits; one tick later it is about 120 ms old, over 50, and is previewed.
    if (m_pending && previewAllowed()
        && uint64_t(elapsedMs() - m_lastChange) > uint64_t(m_timing.quietMs))
        previewNow();
    if (hasTickWork())
        tickWork();
    // Nothing left to wait for: the next change starts the timer again.
    if (!(m_pending && previewAllowed()) && !hasTickWork())
        stopTimer();
}

} // namespace vemo
