/*
 * Switches the icons of a window's tool bars between their recorded size and three quarters of it,
 * scaling from the record each time so that rounding doesn't add up.
 */
#include "ui/mainwindow/tool_bar_icons.h"

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

#include <cmath>

namespace vemo {

namespace {

constexpr int kSmallestWidth = 17;
constexpr int kFloorSide = 18;

} // namespace

void ToolBarIconScaler::setSmallIcon(QMainWindow& window, bool small)
{
    if (!m_enabled || small == m_small)
        return;
    const QList<QToolBar*> bars = window.findChildren<QToolBar*>();
    // m_small starts false, so the first run to get here is a switch to small and records sizes
    // not yet scaled.
    if (!m_recorded) {
        m_recorded = true;
        for (QToolBar* bar : bars)
            m_sizes.emplace_back(bar, bar->iconSize());
    }
    m_small = small;
    const double factor = small ? 0.75 : 1.0;
    for (QToolBar* bar : bars) {
        QSize recorded(-1, -1);
        for (const auto& [b, size] : m_sizes)
            if (b == bar)
                recorded = size;
        // A width of 24 gives 18 and stays; 22 gives 16.5, rounds to 17 and becomes 18 x 18. A bar
        // without a record counts as -1 and ends at 18 x 18 too.
        QSize scaled(int(std::lround(recorded.width() * factor)),
                     int(std::lround(recorded.height() * factor)));
        if (scaled.width() <= kSmallestWidth)
            scaled = QSize(kFloorSide, kFloorSide);
        bar->setIconSize(scaled);
    }
}

} // namespace vemo
