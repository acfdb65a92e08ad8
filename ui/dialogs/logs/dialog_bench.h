// The Benchmark Log window: the log of timing lines, its Clear button, the
// measurement buttons and the worker-thread selector.
//
// Most buttons time one operation twice, first with the parallel-for
// allowed to use its workers (MT) and then on the calling thread alone (ST),
// and write both times and their ratio. The buttons that work on a document
// take the current canvas window's core and write nothing without one. The
// thread selector caps the parallel-for's workers for the rest of the run.
#pragma once

#include "canvas/stroke_benchmark.h"

#include <QtWidgets/QDialog>

#include <functional>

class QComboBox;
class QTextEdit;
class QVBoxLayout;

namespace vemo {
class CBrushInfo;
class CCanvasCore;
} // namespace vemo

// What the window reaches outside itself. Each hook left empty takes the
// program's own: the main window's current canvas, the current brush, a new
// untitled document window, the millisecond clock and the benchmarks.
struct TBenchHooks {
    std::function<vemo::CCanvasCore*()> currentCore;
    std::function<vemo::CBrushInfo()> currentBrush;
    // Opens the pixels in a new untitled document window.
    std::function<void(const vemo::CImageTile32&)> openImage;
    std::function<int64_t()> clock;
    std::function<int(int mode)> parallelBenchmark;
    std::function<int(int kind, vemo::CImageTile32&, std::vector<std::wstring>&)> strokeBenchmark;
    std::function<int(const vemo::CBrushInfo&, vemo::CImageTile32&,
                      std::vector<std::wstring>& brushLines, std::vector<std::wstring>& viewLines)>
        brushBenchmark;
};

// The program's own current canvas and new document window, which the main
// window hands in as it is built (before it, and in tests, there are none).
void setBenchProgramHooks(TBenchHooks hooks);

class DialogBench : public QDialog {
    Q_OBJECT
public:
    explicit DialogBench(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    QTextEdit* log() const { return m_log; }
    QComboBox* threadCombo() const { return m_combo; }
    // Replaces the hooks; empty ones fall back to the program's own.
    void setHooks(TBenchHooks hooks);

public Q_SLOTS:
    void onClear(bool);
    void onUpdateView(bool);
    void onUpdateViewDirty(bool);
    void onUpdateViewDirty2(bool);
    void onViewCache(bool);
    void onOnUpdate(bool);
    void onVector(bool);
    void onStroke(bool);
    void onStroke2(bool);
    void onTheo(bool);
    void onTheo2(bool);
    void onCombo(int);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void write(const QString& text);
    void writeLines(const std::vector<std::wstring>& lines);
    uint32_t now() const;
    // The MT run, then the ST run, of op; the multi-threading switch is put
    // back as it was. mtDone and stDone write the lines after each run.
    void timePair(const std::function<void()>& op, const std::function<void(uint32_t)>& mtDone,
                  const std::function<void(uint32_t)>& stDone, uint32_t* mt, uint32_t* st);
    void writeImprovement(uint32_t mt, uint32_t st);
    // The current view's update timed MT and ST, its report written inside
    // the timed span; each time under its label, with the frame rate where
    // the update is the plain repaint.
    void timeViewUpdate(const QString& label, bool dirty);
    void theoretical(int mode, const QString& label);

    QTextEdit* m_log = nullptr;
    QComboBox* m_combo = nullptr;
    QVBoxLayout* m_layout = nullptr;
    TBenchHooks m_hooks;
};
