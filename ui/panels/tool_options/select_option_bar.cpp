/*
 * Ties the three transform buttons of the selection bar to one callback, each passing its own
 * kind. The buttons are found by object name from a table, so they must be in the bar beforehand.
 * While the startup trace is on, an event filter also reports each visible button's size and
 * screen position.
 */
#include "ui/panels/tool_options/select_option_bar.h"

#include "ui/app/program_title.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

using TTransformRun = std::function<void(TSelectTransformKind)>;

void onSelectTransformTransform(const TTransformRun& transform) { transform(kSelectTransformPlain); }
void onSelectTransformFree(const TTransformRun& transform) { transform(kSelectTransformFree); }
void onSelectTransformMesh(const TTransformRun& transform) { transform(kSelectTransformMesh); }

struct TSelectButton {
    const char* name;
    void (*pressed)(const TTransformRun& transform);
};

// Connecting and tracing both walk this table, so a button added here gets both.
const TSelectButton kButtons[] = {
    {"selectTransformButton", onSelectTransformTransform},
    {"selectFreeButton", onSelectTransformFree},
    {"selectMeshButton", onSelectTransformMesh},
};

// Traces where the bar's buttons are once the bar is shown and laid out.
class CButtonTrace : public QObject {
public:
    explicit CButtonTrace(QToolBar& bar) : QObject(&bar), m_bar(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The zero timer waits for the event loop, since the layout may not be settled while the
        // show event is still being delivered. With this as its context, the timer does nothing
        // once the filter is gone.
        if (watched == &m_bar && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { trace(); });
        return false;
    }

private:
    void trace() const
    {
        for (const TSelectButton& b : kButtons) {
            const auto* button = m_bar.findChild<QPushButton*>(QLatin1String(b.name));
            if (!button || !button->isVisible())
                continue;
            const QPoint at = button->mapToGlobal(QPoint(0, 0));
            startupTrace(QStringLiteral("widget button %1 visible=1 %2x%3+%4+%5")
                             .arg(QLatin1String(b.name))
                             .arg(button->width())
                             .arg(button->height())
                             .arg(at.x())
                             .arg(at.y()));
        }
    }

    QToolBar& m_bar;
};

} // namespace

// transform must not be empty, because the handlers call it untested; each connection keeps its
// own copy.
void connectSelectBar(QToolBar& bar, const std::function<void(TSelectTransformKind)>& transform)
{
    for (const TSelectButton& b : kButtons) {
        auto* button = bar.findChild<QPushButton*>(QLatin1String(b.name));
        if (!button)
            continue;
        const auto pressed = b.pressed;
        QObject::connect(button, &QPushButton::pressed, &bar, [transform, pressed] { pressed(transform); });
    }
    // The bar is the filter's parent and deletes it.
    if (startupTraceEnabled())
        bar.installEventFilter(new CButtonTrace(bar));
}

} // namespace vemo
