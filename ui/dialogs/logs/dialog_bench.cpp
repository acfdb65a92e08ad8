/*
 * Builds the benchmark window and runs its measurements. A button's slot gets its canvas, brush,
 * clock or benchmark through m_hooks, runs the work under timePair or theoretical, and sends the
 * figures through write to the log. Both of those helpers flip the program-wide multi-threading
 * switch and put it back, so a new measurement should go through one of them. Hooks exist in two
 * layers: one static set for the program, and each window's own m_hooks, whose gaps setHooks
 * fills. The wait cursor is taken only after a slot's early returns, and each begin is paired with
 * one restore.
 */
#include "ui/dialogs/logs/dialog_bench.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/stroke_reports.h"
#include "core/parallel_for.h"
#include "core/profiler.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/app/app_state.h"
#include "ui/texts/log_window_texts.h"

#include <QtCore/QThread>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

QString benchDashes(int n) { return QString(n, QLatin1Char('-')); }

QString benchMs(uint32_t v) { return QString::number(v) + QStringLiteral(" [ms]"); }

// "1000 / time [fps]", nothing for a time of 0.
QString benchFps(uint32_t v)
{
    // Integer division drops the fraction: 16 ms gives 62 fps, and anything above 1000 ms gives 0
    // fps.
    return v == 0 ? QString() : QString::number(1000u / v) + QStringLiteral(" [fps]");
}

// The program's hooks, as the main window gave them.
TBenchHooks& programHooks()
{
    // A function-local static is built on first use, so the set can be filled or read at any point
    // of start-up. Until it is filled, its members are empty functions.
    static TBenchHooks hooks;
    return hooks;
}

// Looks the program's hook up on each call, so a window built before the hook was set still finds
// it later. The result may be null, and the slots test for that.
vemo::CCanvasCore* benchProgramCore()
{
    const TBenchHooks& program = programHooks();
    return program.currentCore ? program.currentCore() : nullptr;
}

// Without an application state or a paint state the benchmark gets a default-constructed brush
// instead of failing.
vemo::CBrushInfo benchProgramBrush()
{
    AppState* state = AppState::instance();
    return state && state->paintState() ? state->paintState()->currentBrush() : vemo::CBrushInfo();
}

// With no program hook the pixels are simply not shown; the figures in the log are unaffected.
void benchOpenInProgram(const vemo::CImageTile32& pixels)
{
    const TBenchHooks& program = programHooks();
    if (program.openImage)
        program.openImage(pixels);
}

// One measurement button: its Latin-1 caption, the slot it triggers, and whether a gap of 10
// pixels goes above it.
struct TBenchButtonRow {
    const char* text;
    void (DialogBench::*slot)(bool);
    bool spaceBefore;
};

} // namespace

// Replaces the whole set, so a hook left empty here clears an earlier one. Open windows that use
// the fallbacks see the change on their next call.
void setBenchProgramHooks(TBenchHooks hooks) { programHooks() = std::move(hooks); }

DialogBench::DialogBench(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout;
    m_log = new QTextEdit;
    // Stretch 99 against 1 for the buttons gives nearly all spare height to the log.
    m_layout->addWidget(m_log, 99);
    auto* clear = new QPushButton(logWindowTexts(kLogTextClearLog));
    connect(clear, &QPushButton::clicked, this, &DialogBench::onClear);
    m_layout->addWidget(clear, 1);

    // The measurement buttons speak English in every language, as the log does.
    const TBenchButtonRow rows[] = {
        {"UpdateView", &DialogBench::onUpdateView, true},
        {"UpdateView Dirty", &DialogBench::onUpdateViewDirty, false},
        {"UpdateView Dirty MT x10", &DialogBench::onUpdateViewDirty2, false},
        {"ViewCache", &DialogBench::onViewCache, false},
        {"Mipmap", &DialogBench::onOnUpdate, false},
        {"Update Vector", &DialogBench::onVector, false},
        {"Stroke", &DialogBench::onStroke, false},
        {"Stroke (Current)", &DialogBench::onStroke2, false},
        {"Theoretical Value", &DialogBench::onTheo, true},
        {"Theoretical Value 2", &DialogBench::onTheo2, false},
    };
    for (const TBenchButtonRow& row : rows) {
        if (row.spaceBefore)
            m_layout->addSpacing(10);
        auto* button = new QPushButton(QString::fromLatin1(row.text));
        connect(button, &QPushButton::clicked, this, row.slot);
        m_layout->addWidget(button, 1);
    }
    m_layout->addSpacing(10);
    m_layout->addWidget(new QLabel(QStringLiteral("Set Thread Num")), 0);
    m_combo = new QComboBox;
    m_combo->setMaxVisibleItems(100);
    // The caption shows the count held to 1 to 16: an ideal count of 24 reads "Default (16)". The
    // line written to the log further down is not capped at 16.
    const int automatic = qBound(1, vemo::idealThreadCountUnclamped(), 16);
    m_combo->addItem(
        QIcon(), QStringLiteral("Default (") + QString::number(automatic) + QStringLiteral(")"));
    // "Default" took position 0, so the entry for i threads sits at position i. onCombo passes the
    // position on as the count, so an entry inserted in between would shift every count after it.
    for (int i = 1; i <= 16; ++i)
        m_combo->addItem(QIcon(), QString::number(i) + QStringLiteral(" Threads"));
    m_combo->setCurrentIndex(0);
    // Connected once filled, so building the list sets nothing.
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogBench::onCombo);
    m_layout->addWidget(m_combo, 0);
    setLayout(m_layout);

    // Appended directly, because write drops its text while the window is not visible, as it is
    // during construction.
    m_log->append(QString::number(qMax(1, QThread::idealThreadCount()))
                  + logWindowTexts(kLogTextThreadsCpu));
    m_log->append(QString());
    // An empty set makes every hook take its fallback, so the slots work even if setHooks is never
    // called from outside.
    setHooks(TBenchHooks());
}

// After this no member of m_hooks is empty, which lets the slots call them untested; calling an
// empty std::function throws. A hook added to TBenchHooks needs its fallback here too.
void DialogBench::setHooks(TBenchHooks hooks)
{
    m_hooks = std::move(hooks);
    if (!m_hooks.currentCore)
        m_hooks.currentCore = benchProgramCore;
    if (!m_hooks.currentBrush)
        m_hooks.currentBrush = benchProgramBrush;
    if (!m_hooks.openImage)
        m_hooks.openImage = benchOpenInProgram;
    if (!m_hooks.clock)
        m_hooks.clock = [] { return vemo::elapsedMs(); };
    if (!m_hooks.parallelBenchmark)
        m_hooks.parallelBenchmark = vemo::benchmarkParallel;
    if (!m_hooks.strokeBenchmark)
        m_hooks.strokeBenchmark = vemo::runBenchmark;
    // The hook's signature has no place for the four leading numbers, so the fallback fixes them
    // here; a replacement hook picks its own.
    if (!m_hooks.brushBenchmark)
        m_hooks.brushBenchmark = [](const vemo::CBrushInfo& brush, vemo::CImageTile32& pixels,
                                    std::vector<std::wstring>& brushLines,
                                    std::vector<std::wstring>& viewLines) {
            return vemo::runBrushBenchmark(5000, 5000, 2000, 2000, brush, pixels, brushLines,
                                           viewLines);
        };
}

QSize DialogBench::sizeHint() const { return QSize(vemo::scaleUi(300), vemo::scaleUi(500)); }

void DialogBench::write(const QString& text)
{
    // Results appear only while the window shows, as every benchmark line.
    if (isVisible())
        m_log->append(text);
}

void DialogBench::writeLines(const std::vector<std::wstring>& lines)
{
    for (const std::wstring& line : lines)
        write(QString::fromStdWString(line));
}

// Cuts the clock to 32 bits. Differences of two readings stay right across the wrap, because
// unsigned subtraction is modulo 2^32: from 4294967290 to 4 gives 10 ms.
uint32_t DialogBench::now() const { return static_cast<uint32_t>(m_hooks.clock()); }

// Each time is stored before its callback runs, so a callback may read it through the caller's
// variable as well. op has to be repeatable, since it is called once per run.
void DialogBench::timePair(const std::function<void()>& op,
                           const std::function<void(uint32_t)>& mtDone,
                           const std::function<void(uint32_t)>& stDone, uint32_t* mt, uint32_t* st)
{
    const bool wasOn = vemo::isMultiThreadEnabled();
    uint32_t t0 = now();
    // Forced on rather than left as found, so the first figure is a multi-threaded one even if the
    // switch was off.
    vemo::setMultiThreadEnabled(true);
    op();
    *mt = now() - t0;
    if (mtDone)
        mtDone(*mt);
    // A null stDone skips the second run and leaves *st untouched, so callers start it at 0. The
    // clock is read afresh here, which keeps the time mtDone spent writing out of the ST figure.
    if (stDone) {
        t0 = now();
        vemo::setMultiThreadEnabled(false);
        op();
        *st = now() - t0;
        stDone(*st);
    }
    vemo::setMultiThreadEnabled(wasOn);
}

// The ratio is ST over MT, so above 1 means the workers helped: 30 ms MT and 100 ms ST write
// "Improvement: x3.33333". An MT time of 0 writes nothing, as there is no ratio to form.
void DialogBench::writeImprovement(uint32_t mt, uint32_t st)
{
    if (mt != 0)
        write(QStringLiteral("Improvement: x") + QString::number(double(st) / double(mt), 'g', 6));
}

void DialogBench::onClear(bool) { m_log->clear(); }

// Needs a core with a view; otherwise it returns before touching the cursor or the log.
void DialogBench::timeViewUpdate(const QString& label, bool dirty)
{
    vemo::CCanvasCore* core = m_hooks.currentCore();
    if (!core || !core->view())
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    uint32_t mt = 0, st = 0;
    // The report and its writing fall inside the timed span.
    const auto op = [&] {
        // Reset inside op, so it happens ahead of each of the two runs and not once for both.
        vemo::resetStrokeTimers();
        if (dirty)
            core->view()->updateViewDirty();
        else
            core->view()->updateView();
        writeLines(vemo::strokeTimingReport());
    };
    // Makes the callback for one run. It holds label by reference, which is fine because timePair
    // calls it before this method returns; threads points to a string literal.
    const auto done = [&](const char* threads) {
        return [this, &label, dirty, threads](uint32_t t) {
            QString line = label + QLatin1String(threads) + benchMs(t);
            // A plain update of 20 ms reads "UpdateView (MT): 20 [ms] 50 [fps]"; a dirty one stops
            // after the milliseconds.
            if (!dirty)
                line += QStringLiteral(" ") + benchFps(t);
            write(line);
            write(benchDashes(25));
        };
    };
    timePair(op, done(" (MT): "), done(" (ST): "), &mt, &st);
    // Repeats the test in writeImprovement so that the closing dashes are left out along with the
    // ratio.
    if (mt != 0) {
        writeImprovement(mt, st);
        write(benchDashes(25));
    }
    vemo::restoreCursor(cursor);
}

void DialogBench::onUpdateView(bool) { timeViewUpdate(QStringLiteral("UpdateView"), false); }

void DialogBench::onUpdateViewDirty(bool) { timeViewUpdate(QStringLiteral("UpdateView Dirty"), true); }

// Ten dirty updates share one timed span, and the figure written is their total: 50 ms means about
// 5 ms each, with the writing of the report included.
void DialogBench::onUpdateViewDirty2(bool)
{
    vemo::CCanvasCore* core = m_hooks.currentCore();
    if (!core || !core->view())
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    uint32_t mt = 0, st = 0;
    const auto op = [&] {
        vemo::resetStrokeTimers();
        for (int i = 0; i < 10; ++i)
            core->view()->updateViewDirty();
        writeLines(vemo::strokeTimingReport());
    };
    // The MT run alone.
    timePair(
        op,
        [&](uint32_t t) {
            write(QStringLiteral("UpdateView Dirty (MT): ") + benchMs(t));
            write(benchDashes(25));
        },
        nullptr, &mt, &st);
    vemo::restoreCursor(cursor);
}

// Needs only a core, not a view. Each of the three sides gets its own MT and ST pair and its own
// ratio.
void DialogBench::onViewCache(bool)
{
    vemo::CCanvasCore* core = m_hooks.currentCore();
    if (!core)
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    for (int side : {4096, 2048, 1024}) {
        uint32_t mt = 0, st = 0;
        // Called from the callbacks, after the time is taken, so reading the image and building
        // the text cost the figures nothing. It gives the actual size of previewImage, not the
        // side asked for.
        const auto size = [core] {
            const vemo::CImage32& image = core->previewImage();
            return QStringLiteral("Size: ") + QString::number(image.width) + QStringLiteral(" * ")
                + QString::number(image.height);
        };
        timePair([&] { (void)core->thumbnailImage(side, side, false); },
                 [&](uint32_t t) {
                     write(QStringLiteral("GetViewCache (MT): ") + benchMs(t));
                     write(size());
                 },
                 [&](uint32_t t) {
                     write(QStringLiteral("GetViewCache (ST): ") + benchMs(t));
                     write(size());
                 },
                 &mt, &st);
        writeImprovement(mt, st);
        write(benchDashes(43));
    }
    vemo::restoreCursor(cursor);
}

void DialogBench::onOnUpdate(bool)
{
    vemo::CCanvasCore* core = m_hooks.currentCore();
    // Each link is tested in turn, so a missing canvas, document or current layer ends the slot
    // without a log line.
    vemo::CMangaDoc* doc = core ? core->document() : nullptr;
    vemo::CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return;
    // Refused before the wait cursor is set, so this return has nothing to restore.
    if (layer->isFolder()) {
        write(QStringLiteral("Folder mipmap cannot be retrieved"));
        return;
    }
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    uint32_t mt = 0, st = 0;
    timePair([layer] { layer->updateCache(false); },
             [&](uint32_t t) { write(QStringLiteral("Layer Mipmap (MT): ") + benchMs(t)); },
             [&](uint32_t t) { write(QStringLiteral("Layer Mipmap (ST): ") + benchMs(t)); }, &mt,
             &st);
    writeImprovement(mt, st);
    vemo::restoreCursor(cursor);
}

void DialogBench::onVector(bool)
{
    vemo::CCanvasCore* core = m_hooks.currentCore();
    vemo::CMangaDoc* doc = core ? core->document() : nullptr;
    vemo::CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    uint32_t mt = 0, st = 0;
    // The layer pointer is captured by value and used for both runs; it is looked up once, so both
    // figures belong to the same layer.
    timePair([layer] { layer->updateVectorImage(); },
             [&](uint32_t t) { write(QStringLiteral("UpdateVectorBuffer (MT): ") + benchMs(t)); },
             [&](uint32_t t) { write(QStringLiteral("UpdateVectorBuffer (ST): ") + benchMs(t)); },
             &mt, &st);
    writeImprovement(mt, st);
    vemo::restoreCursor(cursor);
}

// Needs no canvas. One pixel buffer serves all four kinds, so each result is opened before the
// next kind is handed the same buffer, while the text lines start empty each time.
void DialogBench::onStroke(bool)
{
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    vemo::CImageTile32 pixels;
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<std::wstring> lines;
        (void)m_hooks.strokeBenchmark(kind, pixels, lines);
        writeLines(lines);
        m_hooks.openImage(pixels);
    }
    vemo::restoreCursor(cursor);
}

// Measures first and writes afterwards, so the log holds one block: the brush name with the total,
// then the brush lines, then the view lines.
void DialogBench::onStroke2(bool)
{
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    const vemo::CBrushInfo brush = m_hooks.currentBrush();
    vemo::CImageTile32 pixels;
    std::vector<std::wstring> brushLines, viewLines;
    const int total = m_hooks.brushBenchmark(brush, pixels, brushLines, viewLines);
    // The measurement is over here; formatting the log and opening the image run under the normal
    // cursor.
    vemo::restoreCursor(cursor);
    write(QString());
    write(benchDashes(23));
    write(QString::fromStdWString(brush.name) + QStringLiteral("  ") + QString::number(total)
          + QStringLiteral(" [ms]"));
    write(benchDashes(23));
    write(QStringLiteral("[Brush]"));
    writeLines(brushLines);
    write(QString());
    write(QStringLiteral("[View]"));
    writeLines(viewLines);
    m_hooks.openImage(pixels);
}

// Handles the switch as timePair does, but takes the hook's return value as the time instead of
// reading the clock around the call. mode goes to the hook unchanged.
void DialogBench::theoretical(int mode, const QString& label)
{
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    const bool wasOn = vemo::isMultiThreadEnabled();
    // The benchmark times itself; its own figures are the MT and ST times.
    vemo::setMultiThreadEnabled(true);
    const uint32_t mt = static_cast<uint32_t>(m_hooks.parallelBenchmark(mode));
    write(label + QStringLiteral(" (MT): ") + benchMs(mt));
    vemo::setMultiThreadEnabled(false);
    const uint32_t st = static_cast<uint32_t>(m_hooks.parallelBenchmark(mode));
    write(label + QStringLiteral(" (ST): ") + benchMs(st));
    writeImprovement(mt, st);
    vemo::setMultiThreadEnabled(wasOn);
    vemo::restoreCursor(cursor);
}

void DialogBench::onTheo(bool) { theoretical(0, QStringLiteral("Theoretical")); }

void DialogBench::onTheo2(bool) { theoretical(1, QStringLiteral("Theoretical 2")); }

// Reads the box rather than the argument, so a direct call with any number applies the current
// selection.
void DialogBench::onCombo(int)
{
    // 0 restores the automatic count, 1 to 16 set that many workers.
    (void)vemo::setThreadCount(m_combo->currentIndex());
}

void DialogBench::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vemo::profiler()->setEnabled(true);
}

// Closing the window hides it and so arrives here too, which keeps the profiler from being left on
// by a closed window.
void DialogBench::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    vemo::profiler()->setEnabled(false);
}
