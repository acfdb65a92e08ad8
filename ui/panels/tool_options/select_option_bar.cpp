#include "ui/panels/tool_options/select_option_bar.h"

#include "ui/app/program_title.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QTimer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

namespace vemo {

namespace {

struct TSelectButton {
    const char* name;
    const char* slot;
};

const TSelectButton kButtons[] = {
    {"selectTransformButton", "onSelectTransformTransform"},
    {"selectFreeButton", "onSelectTransformFree"},
    {"selectMeshButton", "onSelectTransformMesh"},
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

void connectSelectBar(QToolBar& bar, QObject& receiver)
{
    for (const TSelectButton& b : kButtons) {
        auto* button = bar.findChild<QPushButton*>(QLatin1String(b.name));
        if (!button)
            continue;
        const char* slot = b.slot;
        QObject::connect(button, &QPushButton::pressed, &receiver,
                         [&receiver, slot] { QMetaObject::invokeMethod(&receiver, slot); });
    }
    if (startupTraceEnabled())
        bar.installEventFilter(new CButtonTrace(bar));
}

} // namespace vemo
