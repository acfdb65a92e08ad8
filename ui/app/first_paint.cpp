#include "ui/app/first_paint.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <utility>
#include <vector>

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> painted)
        : QObject(&window), m_painted(std::move(painted))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            watched->removeEventFilter(this);
            // The backing store flushes after the paint events of the same
            // update, so a zero timer fires once the picture is out.
            QTimer::singleShot(0, this, [this] {
                m_painted();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_painted;
    bool m_seen = false;
};

struct TDeferred {
    QPointer<QObject> owner;
    std::function<void()> work;
};

// GUI thread only, as every widget that defers.
bool g_held = false;
std::vector<TDeferred> g_deferred;

} // namespace

void watchFirstPaint(QWidget& window, std::function<void()> painted)
{
    new FirstPaintWatch(window, std::move(painted));
}

void holdUntilFirstPaint()
{
    g_held = true;
}

bool firstPaintHeld()
{
    return g_held;
}

void releaseFirstPaintHold()
{
    if (!g_held)
        return;
    g_held = false;
    // Work may defer more work; with the hold gone that runs at once.
    std::vector<TDeferred> queued;
    queued.swap(g_deferred);
    for (TDeferred& d : queued)
        if (d.owner)
            d.work();
}

void deferUntilFirstPaint(QObject* owner, std::function<void()> work)
{
    if (!g_held) {
        work();
        return;
    }
    g_deferred.push_back({owner, std::move(work)});
}
