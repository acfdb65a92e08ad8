#include "ui/panels/tool_options/select_option_bar.h"

#include "ui/app/program_title.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

struct TSelectButton {
    const char* name;
    TSelectTransformKind kind;
};

const TSelectButton kButtons[] = {
    {"selectTransformButton", kSelectTransformPlain},
    {"selectFreeButton", kSelectTransformFree},
    {"selectMeshButton", kSelectTransformMesh},
};

// Traces where the bar's buttons are once the bar is shown and laid out.
class CButtonTrace : public QObject {
public:
    explicit CButtonTrace(QToolBar& bar) : QObject(&bar), m_bar(bar) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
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

void connectSelectBar(QToolBar& bar, const std::function<void(TSelectTransformKind)>& transform)
{
    for (const TSelectButton& b : kButtons) {
        auto* button = bar.findChild<QPushButton*>(QLatin1String(b.name));
        if (!button)
            continue;
        const TSelectTransformKind kind = b.kind;
        QObject::connect(button, &QPushButton::pressed, &bar, [transform, kind] { transform(kind); });
    }
    if (startupTraceEnabled())
        bar.installEventFilter(new CButtonTrace(bar));
}

} // namespace vemo
