// Smaller tool-bar icons for a low main window: with the option
// "main/adjustIconSize" on, every tool bar of the window shows its icons at
// three quarters of the size it had when the icons were first rescaled.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QSize>

#include <utility>
#include <vector>

class QMainWindow;
class QToolBar;

namespace vemo {

class ToolBarIconScaler {
public:
    // Off: setSmallIcon never changes anything.
    explicit ToolBarIconScaler(bool enabled = false) : m_enabled(enabled) {}
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Nothing while off or when small is already the state. The first run
    // records every tool bar's icon size; each run sets the recorded size
    // times 0.75 (small) or 1.0, rounded, and 18 x 18 for a width of 17 or
    // less (also for a bar made after the recording).
    void setSmallIcon(QMainWindow& window, bool small);
    bool isSmall() const { return m_small; }

    // The window's resize handling: small icons while it is lower than 800
    // pixels.
    static bool wantsSmallIcons(int windowHeight) { return windowHeight < 800; }

private:
    bool m_enabled;
    bool m_small = false;
    bool m_recorded = false;
    std::vector<std::pair<QPointer<QToolBar>, QSize>> m_sizes;
};

} // namespace vemo
