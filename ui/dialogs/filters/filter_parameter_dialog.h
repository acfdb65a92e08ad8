// The dialog of a filter entry's parameter table, and the Filter menu's
// dialog classes over it (each with the accessors of its values): a row per parameter
// (caption, slider, spin box, list or check box, and the value as the
// parameter formats it), the "Preview" box where the entry has one, OK and
// Cancel. It previews as the entry's look says (at show, once the values
// rest or at once on every change); OK applies the entry's filter as one
// undo record. Its place and the values the table keeps stay per entry for
// the life of the process.
#pragma once

#include "commands/filter_entries.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QWidget;

namespace vemo {

class FilterParameterDialog : public FilterDialogFrame {
public:
    FilterParameterDialog(const TFilterEntry& entry, TFilterDialogHost host, QWidget* centreOver,
                          QWidget* parent = nullptr);

    const TFilterEntry& entry() const { return m_entry; }
    // The parameter's control position, and its value (mapped where the
    // parameter maps).
    int position(int i) const;
    double value(int i) const;
    TFilterValues values() const;
    QSize sizeHint() const override;

    // Null where the parameter is of another kind.
    QSlider* slider(int i) const;
    QSpinBox* spinBox(int i) const;
    QComboBox* combo(int i) const;
    QCheckBox* checkBox(int i) const;
    QLabel* valueLabel(int i) const { return m_rows[std::size_t(i)].value; }
    QCheckBox* previewBox() const { return m_preview; }

    // The entry's place and the positions kept for its next opening.
    static TDialogPlace& place(const TFilterEntry& entry);
    static int& lastPosition(const TFilterEntry& entry, int i);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool previewAllowed() const override;
    void runPreview() override;
    void runApply() override;

private:
    struct TRow {
        QWidget* control = nullptr;
        QLabel* value = nullptr;
    };

    void onChange(int i);
    void updateLabel(int i);
    void keep(int i);

    const TFilterEntry& m_entry;
    TFilterDialogHost m_host;
    std::array<TRow, kMaxFilterParams> m_rows{};
    QCheckBox* m_preview = nullptr;
};

// The signed text of a value: "+" before a positive one.
QString formatSigned(int value);

// A dialog class of its own over one entry of the Filter menu, the entry
// its class names by kEntry: its place and kept values are the entry's.
template <class Self>
class FilterEntryDialog : public FilterParameterDialog {
public:
    FilterEntryDialog(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    static const TFilterEntry& filterEntry() { return *findFilterEntry(Self::kEntry); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }

protected:
    static int& last(int i) { return lastPosition(filterEntry(), i); }
};

// The Gaussian blur dialog: one slider whose positions spread non-linearly
// over radii of 0.5 to 500 pixels, a "Preview" box, OK and Cancel. The
// preview runs at show and, while the box is checked, half a second after
// the slider rests; OK applies the blur as one undo record.
class DialogFilterGauss : public FilterEntryDialog<DialogFilterGauss> {
public:
    static constexpr const char* kEntry = "action_FilterGauss";
    using FilterEntryDialog::FilterEntryDialog;

    double radius() const { return value(0); }
    QSlider* slider() const { return FilterParameterDialog::slider(0); }
    QLabel* radiusLabel() const { return valueLabel(0); }

    // The slider position, kept for the life of the process; used once the
    // dialog was closed.
    static int& lastValue() { return last(0); }
};

// The unsharp mask dialog: a radius slider whose positions spread
// non-linearly over 0.5 to 300 pixels, an amount slider of 1 to 300 %, a
// "Preview" box, OK and Cancel. The preview runs at show and, while the box
// is checked, half a second after the sliders rest; OK applies the filter
// as one undo record.
class DialogFilterUnsharpMask : public FilterEntryDialog<DialogFilterUnsharpMask> {
public:
    static constexpr const char* kEntry = "action_FilterUnsharpMask";
    using FilterEntryDialog::FilterEntryDialog;

    double radius() const { return value(0); }
    int amount() const { return position(1); }
    QSlider* radiusSlider() const { return slider(0); }
    QSlider* amountSlider() const { return slider(1); }
    QLabel* radiusLabel() const { return valueLabel(0); }
    QLabel* amountLabel() const { return valueLabel(1); }

    // Kept for the life of the process; the radius position is used once the
    // dialog was closed.
    static int& lastRadius() { return last(0); }
    static int& lastAmount() { return last(1); }
};

// The brightness and contrast dialog: two sliders of -100 to 100 with their
// signed values, a "Preview" box, OK and Cancel. The preview follows the
// sliders once they rest; OK applies both as one undo record. Every opening
// starts from 0 and 0; only the place is kept.
class DialogFilterBright : public FilterEntryDialog<DialogFilterBright> {
public:
    static constexpr const char* kEntry = "action_FilterBright";
    using FilterEntryDialog::FilterEntryDialog;

    int brightness() const { return position(0); }
    int contrast() const { return position(1); }
    QSlider* brightSlider() const { return slider(0); }
    QSlider* contrastSlider() const { return slider(1); }
    QLabel* brightLabel() const { return valueLabel(0); }
};

// The hue dialog: hue (-180..180), saturation and brightness (0..200, 100
// keeps) with their signed values (the last two shown as offsets from
// 100), OK and Cancel. The preview follows the sliders once they rest; OK
// applies the hue filter as one undo record. Every opening starts neutral.
class DialogFilterHue : public FilterEntryDialog<DialogFilterHue> {
public:
    static constexpr const char* kEntry = "action_FilterHue";
    using FilterEntryDialog::FilterEntryDialog;

    int hue() const { return hueDegrees(position(0)); } // degrees 0..359
    int saturation() const { return position(1); }
    int brightness() const { return position(2); }
    QSlider* hueSlider() const { return slider(0); }
    QSlider* saturationSlider() const { return slider(1); }
    QSlider* brightnessSlider() const { return slider(2); }
    QLabel* hueLabel() const { return valueLabel(0); }
    QLabel* saturationLabel() const { return valueLabel(1); }
};

// The posterization dialog: the number of steps (2 to 128), previewed at
// once on every change, OK and Cancel; OK applies it as one undo record.
// The steps are kept for the next opening as soon as they change.
class DialogFilterPoster : public FilterEntryDialog<DialogFilterPoster> {
public:
    static constexpr const char* kEntry = "action_FilterPoster";
    using FilterEntryDialog::FilterEntryDialog;

    int steps() const { return position(0); }
    QSpinBox* stepsBox() const { return spinBox(0); }
    static int& lastSteps() { return last(0); }
};

// The chromatic aberration dialog: X and Y shifts of -64..64 with their
// values, OK and Cancel. It previews at once when shown and then once the
// sliders rest; the last shifts (5 and 0 at first) carry into the next
// opening whether it was accepted or not. OK with both shifts 0 does
// nothing at all.
class DialogFilterChromaticAbe : public FilterEntryDialog<DialogFilterChromaticAbe> {
public:
    static constexpr const char* kEntry = "action_FilterChromaticAberration";
    using FilterEntryDialog::FilterEntryDialog;

    int shiftX() const { return position(0); }
    int shiftY() const { return position(1); }
    QSlider* xSlider() const { return slider(0); }
    QSlider* ySlider() const { return slider(1); }
    QLabel* xLabel() const { return valueLabel(0); }
    static int& lastX() { return last(0); }
    static int& lastY() { return last(1); }
};

// The mosaic dialog: the cell size (2..256), previewed at once on every
// change; OK applies it as one undo record, whole cells under a selection.
// The size is kept for the next opening when the dialog hides.
class DialogMosaic : public FilterEntryDialog<DialogMosaic> {
public:
    static constexpr const char* kEntry = "action_FilterMosaic";
    using FilterEntryDialog::FilterEntryDialog;

    int cellSize() const { return position(0); }
    QSpinBox* sizeBox() const { return spinBox(0); }
    static int& lastSize() { return last(0); }
};

// The noise dialog: the strength (1..255) with its value and the type
// (colour or monochrome). It previews when shown and then once the values
// have rested for half a second; the strength is kept for the next opening
// on every change, the type starts at colour every time. OK applies the
// noise as one undo record.
class DialogFilterNoise : public FilterEntryDialog<DialogFilterNoise> {
public:
    static constexpr const char* kEntry = "action_FilterNoise";
    using FilterEntryDialog::FilterEntryDialog;

    // Strength / 255.
    double amount() const { return position(0) / 255.0; }
    int type() const { return position(1); }
    QSlider* strengthSlider() const { return slider(0); }
    QLabel* strengthLabel() const { return valueLabel(0); }
    QComboBox* typeCombo() const { return combo(1); }
    static int& lastStrength() { return last(0); }
};

// The HSV and HLS dialogs: the hue turn (-180..180 degrees) and two factors
// in percent (0..200, 100 keeps, shown as offsets from 100): saturation
// and value for HSV, lightness and saturation for HLS. They work as the
// hue dialog does: the preview follows the sliders once they rest, OK
// applies the filter as one undo record, and every opening starts neutral.
// No menu row opens them; their entries are their own.
class DialogFilterHsv : public FilterParameterDialog {
public:
    enum TModel { kHsv, kHls };

    DialogFilterHsv(TModel model, TFilterDialogHost host, QWidget* centreOver,
                    QWidget* parent = nullptr);

    TModel model() const { return m_model; }
    int hue() const { return hueDegrees(position(0)); } // degrees 0..359
    // The two factors in percent, in the order the filter takes them
    // (saturation, value; lightness, saturation).
    int first() const { return position(1); }
    int second() const { return position(2); }

    static const TFilterEntry& filterEntry(TModel model);
    static TDialogPlace& place(TModel model)
    {
        return FilterParameterDialog::place(filterEntry(model));
    }

private:
    TModel m_model;
};

// Runs the entry's parameter dialog modally; true when OK applied it.
bool runFilterParameterDialog(const TFilterEntry& entry, const TFilterDialogHost& host,
                              QWidget* centreOver);

} // namespace vemo
