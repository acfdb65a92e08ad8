#include "ui/widgets/paint_memory_edge.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace vemo {

void paintRanOutOfMemory(QWidget* widget)
{
    // Not at once: a paint that meets the shortage again would spin.
    constexpr int kRepaintMs = 250;
    if (widget)
        QTimer::singleShot(kRepaintMs, widget, [widget] { widget->update(); });
}

} // namespace vemo
