// Timeline Settings: the document's size in pixels, percent, centimetres or
// inches, and its resolution, with the proportions kept while asked. Input
// is never refused: what does not read as a number is 0, and each side is
// kept to 1..20000 pixels.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vemo {
class CMangaDoc;
class CMangaUndo;
} // namespace vemo

class DialogTimeline : public PlacedDialog {
    Q_OBJECT
public:
    enum TUnit : int { kPixel, kPercent, kCm, kInch };

    explicit DialogTimeline(QWidget* parent = nullptr);

    // The fields in pixels at the document's size and resolution; the size
    // is also what percent counts from.
    void setDocumentSize(int width, int height, int dpi);
    int widthPixels() const;
    int heightPixels() const;
    int resolution() const;

    QLineEdit* widthField() const { return m_field[0]; }
    QLineEdit* heightField() const { return m_field[1]; }
    QComboBox* widthUnit() const { return m_unit[0]; }
    QComboBox* heightUnit() const { return m_unit[1]; }
    QLineEdit* resolutionField() const { return m_resolution; }
    QCheckBox* constrainBox() const { return m_constrain; }

public Q_SLOTS:
    void onEditWidth(const QString& text);
    void onEditHeight(const QString& text);
    void onComboWidthUnit(int unit);
    void onComboHeightUnit(int unit);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Side 0 is the width, 1 the height.
    int pixels(int side) const;
    void edited(int side);
    void unitChanged(int side);

    QLineEdit* m_field[2];
    QComboBox* m_unit[2];
    QLineEdit* m_resolution;
    QCheckBox* m_constrain;
    int m_start[2] = {1, 1};
    int m_last[2] = {1, 1};
};

namespace vemo {
// Runs the dialog over the document and applies it: the same size with a
// new resolution is a resolution record; a new size resamples the document
// as one record. A new size means the canvas is to be centred and every
// panel refreshed; any change, that the status text is to be renewed.
enum TTimelineChange { kTimelineUnchanged, kTimelineResolution, kTimelineResized };
TTimelineChange applyTimelineSettings(QWidget* parent, CMangaDoc& doc, CMangaUndo& history);
} // namespace vemo
