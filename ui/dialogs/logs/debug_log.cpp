/*
 * Routes diagnostic text to two tool windows that are created on first opening and reused
 * afterwards. Entries are dropped, not stored, while their window is missing or hidden; the debug
 * window also has a tick box for each kind of entry. The windows, their owner, the entry counter
 * and a single stopwatch are shared file-level state. setLogWindowOwner() has to run before a
 * window is first opened, since the owner is read only at creation.
 */
#include "ui/dialogs/logs/debug_log.h"

#include "core/timer.h"
#include "ui/app/app_state.h"
#include "ui/dialogs/logs/dialog_bench.h"
#include "ui/dialogs/logs/dialog_debug.h"
#include "ui/widgets/icon_manager.h"
#include "ui/texts/log_window_texts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTextEdit>

namespace {

// Owned by the main window; the guarded pointers turn null if it goes, so a
// write after the window's end (or in a test's next window) is harmless.
QPointer<DialogDebug> g_debug;
QPointer<DialogBench> g_bench;
QPointer<QWidget> g_owner;
int32_t g_lineCount = 0;
uint32_t g_stopwatchStart = 0;

// Keeps the low 32 bits of the clock. Unsigned subtraction of two such values still gives the
// right interval across a wrap, provided the interval itself fits in 32 bits.
uint32_t nowTick()
{
    return static_cast<uint32_t>(vemo::elapsedMs());
}

// `gate` belongs to the debug window, so callers test g_debug before they fetch it. A number is
// used up only by an entry that is written, which keeps the shown numbering free of gaps.
void appendEntry(const QCheckBox* gate, const QString& text)
{
    if (!g_debug || !g_debug->isVisible() || !gate->isChecked())
        return;
    const int32_t n = g_lineCount++;
    g_debug->log()->append(QStringLiteral("[") + QString::number(n) + QStringLiteral("] ") + text);
    g_debug->log()->append(QString());
}

template <class Window>
Window* openLog(QPointer<Window>& instance, int titleId)
{
    // Also true again after the earlier window was destroyed, in which case a fresh one is built.
    if (!instance) {
        instance = new Window(g_owner.data());
        instance->setWindowTitle(logWindowTexts(titleId));
        vemo::prepareToolWindow(instance);
    }
    instance->setVisible(true);
    return instance;
}

} // namespace

void debugLog(const QString& text)
{
    if (g_debug)
        appendEntry(g_debug->addLogCheck(), text);
}

void debugLogWM(const QString& text)
{
    if (g_debug)
        appendEntry(g_debug->addWmLogCheck(), text);
}

void debugLogLines(const std::vector<std::wstring>& lines)
{
    for (const std::wstring& line : lines)
        debugLog(QString::fromStdWString(line));
}

void debugStatus(int index, const QString& text)
{
    // Unlike log entries, status lines are set even while the window is hidden, so they are
    // current when it is shown. An index out of range is ignored.
    if (g_debug && index >= 0 && index < DialogDebug::kStatusLines)
        g_debug->statusLabel(index)->setText(text);
}

void debugStatusFps(int index, const QString& label, uint32_t ms)
{
    if (!g_debug)
        return;
    // Whole-number division: 16 ms gives 62 fps, and anything over 1000 ms gives 0. A time of 0 is
    // shown as 0 fps to avoid dividing by zero.
    const uint32_t fps = ms == 0 ? 0 : 1000u / ms;
    debugStatus(index, label + QStringLiteral(": ") + QString::number(ms) + QStringLiteral(" ms -> ") +
                           QString::number(fps) + QStringLiteral(" fps"));
}

void benchLog(const QString& text)
{
    if (g_bench && g_bench->isVisible())
        g_bench->log()->append(text);
}

void benchLogLines(const std::vector<std::wstring>& lines)
{
    for (const std::wstring& line : lines)
        benchLog(QString::fromStdWString(line));
}

// There is one start time for all callers, so a second start replaces the first. benchTimerLog()
// does not reset it, and several calls after one start report running totals.
void benchTimerStart()
{
    g_stopwatchStart = nowTick();
}

void benchTimerLog(const QString& label)
{
    benchLog(label + QString::number(nowTick() - g_stopwatchStart) + QStringLiteral(" [ms]"));
}

void showStatusMessage(const QString& text)
{
    AppState::instance()->setStatusText(text);
}

void setLogWindowOwner(QWidget* owner) { g_owner = owner; }

void openDebugLog()
{
    openLog(g_debug, kLogTextDebugTitle);
}

void openBenchmarkLog()
{
    openLog(g_bench, kLogTextBenchTitle);
}

DialogDebug* debugLogWindow()
{
    return g_debug;
}

DialogBench* benchmarkLogWindow()
{
    return g_bench;
}

int debugLogLineCount()
{
    return g_lineCount;
}
