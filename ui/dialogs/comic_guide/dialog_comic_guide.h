// Comic Guide Lines Settings: the document's page guide edited after the
// document was made. The finish line (the trimmed page) and the safe line
// each in its own unit, the bleed and the spine in millimetres, and whether
// the page is a spread. Sizes are stored as typed with the unit typed in;
// the guide converts when it draws.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QDoubleValidator;

namespace vemo {
class CMangaDoc;
}

class DialogComicGuide : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogComicGuide(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // The fields from the document's guide, or, without one, a page 3 mm
    // inside the document on each side with its safe line 1 cm further in.
    void loadFromDocument(const vemo::CMangaDoc& doc);
    // The fields into the guide, which then exists and shows.
    void storeToDocument(vemo::CMangaDoc& doc) const;

    // The fields in the order outer width, outer height, inner width, inner
    // height, bleed, spine; the unit boxes in the order of the first four.
    QLineEdit* field(int index) const { return m_fields[index]; }
    QComboBox* unitBox(int index) const { return m_units[index]; }
    QCheckBox* spreadBox() const { return m_spread; }

    enum TField : int { kOuterWidth, kOuterHeight, kInnerWidth, kInnerHeight, kBleed, kSpine, kFieldCount };

private:
    QDoubleValidator* m_validator;
    QLineEdit* m_fields[kFieldCount];
    QComboBox* m_units[4];
    QCheckBox* m_spread;
};

namespace vemo {
class CMangaUndo;
// Runs the dialog over the document; on OK one whole-document record
// "Change ComicGuide" is pushed while the old guide is still there, then the
// guide is written. False on Cancel or when the record could not be made.
bool execComicGuideDialog(QWidget* parent, CMangaDoc& doc, CMangaUndo& history);
} // namespace vemo
