// The dialog of a filter entry's parameter table: a row per parameter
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
    void timerEvent(QTimerEvent* event) override;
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

// Runs the entry's parameter dialog modally; true when OK applied it.
bool runFilterParameterDialog(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver);

} // namespace vemo
