// The dialogs of the comic line effects: concentration lines (a centre
// picker and six sliders), speed lines (a direction picker and five
// sliders) and the sea-urchin flash (seven sliders, centred on the canvas or
// the selection). All three share one frame: the preview always runs, 150 ms
// after the sliders rest or at once on a release; the values are kept on a
// release, the seed and the picker's point as they change, for the life of
// the process; "Reset" brings back the defaults and "Update Randomness"
// draws a new seed. OK paints the lines in the foreground colour into the
// current layer as one record.
#pragma once

#include "commands/comic_line_filters.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <vector>

class QLabel;
class QPushButton;
class QSlider;

namespace vemo {

class WidgetLinePicker;

class DialogFilterLines : public FilterDialogFrame {
public:
    // What one kind keeps between openings.
    struct TKept {
        std::vector<int> values;
        unsigned seed = 0;
        double fx = 0.5, fy = 0.5;
        TDialogPlace place;
    };

    DialogFilterLines(int kind, TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    TComicLineSettings settings() const;
    int kind() const { return m_kind; }
    QSize sizeHint() const override;

    int rowCount() const { return int(m_sliders.size()); }
    QSlider* slider(int row) const { return m_sliders[size_t(row)]; }
    QLabel* valueLabel(int row) const { return m_labels[size_t(row)]; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* seedButton() const { return m_seed; }
    WidgetLinePicker* picker() const { return m_picker; }

    void onSliderMove(int);
    void onSliderRelease();
    void onPushReset();
    void onPushSeed();

    // The kept values of a kind; the defaults until a release or a reset.
    static TKept& kept(int kind);
    static std::vector<int> defaults(int kind);

protected:
    void runPreview() override;
    void runApply() override;
    void showEvent(QShowEvent* event) override;
    // The reduced preview follows the sliders with the pointer left as it is.
    bool previewsUnderWaitCursor() const override { return false; }

private:
    void updateLabels();
    void loadValues();

    int m_kind;
    TFilterDialogHost m_host;
    std::vector<QSlider*> m_sliders;
    std::vector<QLabel*> m_labels;
    WidgetLinePicker* m_picker = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_seed = nullptr;
};

// The three dialogs by their kinds.
class DialogFilterLineConcent : public DialogFilterLines {
public:
    DialogFilterLineConcent(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : DialogFilterLines(kComicLinesConcentrated, std::move(host), centreOver, parent)
    {
    }
};
class DialogFilterLineRyusen : public DialogFilterLines {
public:
    DialogFilterLineRyusen(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : DialogFilterLines(kComicLinesParallel, std::move(host), centreOver, parent)
    {
    }
};
class DialogFilterLineUrchin : public DialogFilterLines {
public:
    DialogFilterLineUrchin(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : DialogFilterLines(kComicLinesUrchin, std::move(host), centreOver, parent)
    {
    }
};

} // namespace vemo
