// The colour name dialog of the palette and colour history docks: a name,
// the colour as three decimal channels or a six-digit code, and the colour
// it started from beside the one being edited. The caller fills the fields,
// runs it and reads them back when it was accepted.
#pragma once

#include "color/swatch_entry.h"

#include <QtWidgets/QDialog>

class QLabel;
class QLineEdit;

namespace vemo {

class DialogPaletteName : public QDialog {
public:
    // centreOver: the window the first opening of a run is centred over.
    explicit DialogPaletteName(QWidget* centreOver = nullptr, QWidget* parent = nullptr);

    // The fields from an entry, and an entry from the fields (alpha 255).
    void setEntry(const TSwatchEntry& entry);
    TSwatchEntry entry() const;
    // The code of the channels: six upper-case hexadecimal digits.
    QString hexText() const;
    QSize sizeHint() const override;
    void accept() override;

    QLineEdit* nameEdit = nullptr;
    QLineEdit* redEdit = nullptr;
    QLineEdit* greenEdit = nullptr;
    QLineEdit* blueEdit = nullptr;
    QLineEdit* hexEdit = nullptr;
    QLabel* previousHexLabel = nullptr;
    QLabel* currentHexLabel = nullptr;
    QWidget* previousSwatch = nullptr;
    QWidget* currentSwatch = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void onTextEdited(QObject* sender);
    void syncHexFromRgb();
    void syncRgbFromHex();
    void updateCurrent();

    QWidget* m_centreOver = nullptr;
};

// Runs the dialog modally over the entry, titled "Edit Color"; true, and the
// entry changed, when it was accepted.
bool editSwatchEntry(TSwatchEntry& entry, QWidget* centreOver);

} // namespace vemo
