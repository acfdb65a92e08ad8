// The levels dialog: an input bar of three knobs (black, mid-tone, white)
// and an output bar of two (black, white) over 0..255, OK and Cancel. There
// is no preview timer: every press, drag step and release of a knob
// previews at once. OK applies the levels as one undo record; only the
// place is kept between openings. In its line-extraction mode the same
// knobs set where dark strokes turn into black lines and paper into
// transparency.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

namespace vemo {

class WidgetHistogram;
class WidgetLevelTrackbar;

// The mid-tone exponent of input knobs black b, mid m and white w: 1 while
// the mid knob sits within one of the middle, else 2t below t = 0.5 and
// 1 + 8 (t - 0.5) from there, with t = (m - b) / (w + 1 - b).
double levelGamma(double black, double mid, double white);

class DialogFilterLevel : public FilterDialogFrame {
public:
    enum TMode { kLevels = 0, kLineExtraction = 1 };

    DialogFilterLevel(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr,
                      TMode mode = kLevels);

    TMode mode() const { return m_mode; }

    // The knobs as the filter takes them: each on the 0..1 scale.
    TLevelParams levelParams() const;

    WidgetLevelTrackbar* inputBar() const { return m_input; }
    WidgetHistogram* histogram() const { return m_histogram; }
    WidgetLevelTrackbar* outputBar() const { return m_output; }

    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterLevel>(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void runPreview() override;
    void runApply() override;
    // Every knob press, drag step and release previews: no wait cursor.
    bool previewsUnderWaitCursor() const override { return false; }

private:
    void onTrackbarChanged();
    void renderHistogram();

    TFilterDialogHost m_host;
    TMode m_mode = kLevels;
    WidgetHistogram* m_histogram = nullptr;
    WidgetLevelTrackbar* m_input = nullptr;
    WidgetLevelTrackbar* m_output = nullptr;
};

} // namespace vemo
