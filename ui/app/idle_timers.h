// Timers with nothing to do stop: an open document that nobody works on
// then costs no CPU. Each owner adds its periodic timers as one set with a
// start and a stop; a tick that finds work tells stayAwake(). Once no input
// came and no tick found work for kQuietMs, every set is stopped; the next
// input event anywhere in the program (a key, the pointer, the wheel, a
// pen, a touch, a drop, a window coming to the front) or a wake() starts
// them all again.
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>
#include <vector>

class IdleTimers : public QObject {
public:
    static constexpr int kQuietMs = 5000;

    // The one of the program, made with the first call; it watches input
    // from the application object there is then.
    static IdleTimers& instance();

    // Adds owner's set, awake: start runs now and at every wake, stop when
    // all sleep. The set goes with the owner (or with remove).
    void add(QObject* owner, std::function<void()> start, std::function<void()> stop);
    void remove(QObject* owner);

    // A tick found work: the sets stay awake kQuietMs longer.
    void stayAwake();
    // Starts every stopped set (what an input event does).
    void wake();
    bool asleep() const { return m_asleep; }
    // The quiet time before the sets sleep (kQuietMs; tests shorten it).
    void setQuietMs(int ms);
    int quietMs() const { return m_quietMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IdleTimers();
    void checkQuiet();

    struct TSet {
        QObject* owner;
        std::function<void()> start;
        std::function<void()> stop;
    };
    std::vector<TSet> m_sets;
    QTimer m_quiet;
    QElapsedTimer m_sinceWork;
    bool m_asleep = false;
    int m_quietMs = kQuietMs;
};
