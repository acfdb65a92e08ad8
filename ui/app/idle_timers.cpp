/*
 * Puts sets of timers to sleep after a spell without input or work and starts them again when
 * either returns. m_sinceWork measures the time since something last happened, while the
 * single-shot m_quiet prompts checkQuiet to read it. Input reaches the class through an event
 * filter on the application, work through stayAwake(); both restart the clock while awake and call
 * wake() while asleep.
 */
#include "ui/app/idle_timers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

#include <algorithm>

namespace {

// Timer and paint events fall to the default: a tick is itself a timer event and may lead to a
// paint, so counting them would keep the sets awake for good.
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TabletEnterProximity:
    case QEvent::TabletLeaveProximity:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::ApplicationActivate:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        return true;
    default:
        return false;
    }
}

} // namespace

IdleTimers& IdleTimers::instance()
{
    // Goes with the application; a later application gets a new one.
    static QPointer<IdleTimers> timers;
    if (!timers)
        timers = new IdleTimers;
    return *timers;
}

IdleTimers::IdleTimers()
{
    // Lives as long as the application and goes with it; without one
    // (engine-side tests) nothing ever sleeps.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        setParent(app);
        app->installEventFilter(this);
    }
    m_quiet.setSingleShot(true);
    m_quiet.setTimerType(Qt::CoarseTimer);
    connect(&m_quiet, &QTimer::timeout, this, &IdleTimers::checkQuiet);
    m_sinceWork.start();
    m_quiet.start(m_quietMs);
}

void IdleTimers::setQuietMs(int ms)
{
    // While asleep m_quiet stays unarmed; wake() then arms it with the new time.
    m_quietMs = std::max(1, ms);
    if (!m_asleep)
        m_quiet.start(m_quietMs);
}

void IdleTimers::add(QObject* owner, std::function<void()> start, std::function<void()> stop)
{
    // Stored before wake() is called, so that its walk starts this set too; the return after it
    // keeps the set from starting twice.
    m_sets.push_back({owner, std::move(start), std::move(stop)});
    connect(owner, &QObject::destroyed, this, [this, owner] { remove(owner); });
    // A new window or panel is work in itself: everything wakes with it
    // (the new set included).
    if (m_asleep) {
        wake();
        return;
    }
    m_sinceWork.restart();
    m_sets.back().start();
}

void IdleTimers::remove(QObject* owner)
{
    m_sets.erase(std::remove_if(m_sets.begin(), m_sets.end(), [owner](const TSet& s) { return s.owner == owner; }),
                 m_sets.end());
}

void IdleTimers::stayAwake()
{
    if (m_asleep)
        wake();
    else
        m_sinceWork.restart();
}

void IdleTimers::wake()
{
    m_sinceWork.restart();
    if (!m_asleep)
        return;
    // Cleared before the starts run, so a start that calls stayAwake() just restarts the clock and
    // does not begin this walk again.
    m_asleep = false;
    m_quiet.start(m_quietMs);
    // A start may add or remove a set; the copy keeps the walk valid.
    const std::vector<TSet> sets = m_sets;
    for (const TSet& s : sets)
        s.start();
}

void IdleTimers::checkQuiet()
{
    const qint64 quiet = m_sinceWork.elapsed();
    if (quiet < m_quietMs) {
        // Work does not rearm m_quiet, so the rest is waited out here: with 5000 ms and work 3000
        // ms after arming, 2000 have passed at the timeout and it runs 3001 more.
        m_quiet.start(int(m_quietMs - quiet) + 1);
        return;
    }
    m_asleep = true;
    const std::vector<TSet> sets = m_sets;
    for (const TSet& s : sets)
        s.stop();
}

bool IdleTimers::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type())) {
        if (m_asleep)
            wake();
        else
            m_sinceWork.restart();
    }
    return QObject::eventFilter(watched, event);
}
