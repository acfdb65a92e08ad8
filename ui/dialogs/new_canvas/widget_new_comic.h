// The comic page of the new canvas dialog: a manuscript template, the
// resolution, the background, the finish line (the trimmed page) and the
// safe line each in pixel, cm or inch, the bleed and spine in millimetres,
// the spread switch and the panel frame width of the four-panel templates.
#pragma once

#include "_manga/comic_guide.h"
#include "ui/widgets/size_fields.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class WidgetNewComic : public QWidget {
    Q_OBJECT
public:
    enum TField : int { kOuterWidth = 0, kOuterHeight = 1, kInnerWidth = 2, kInnerHeight = 3 };
    static constexpr int kTemplateYonkoma = 5;
    static constexpr int kTemplateYonkomaTitle = 6;

    explicit WidgetNewComic(QWidget* parent = nullptr);

    int dpi() const;
    // The document size: the trimmed page (both pages and the spine for a
    // spread) with the bleed on both sides, from the texts and unit boxes.
    int documentWidth() const;
    int documentHeight() const;
    int backgroundIndex() const;
    void setBackgroundIndex(int index);
    // The field's remembered unit and its unit box take index; the text and
    // count stay (restored texts were stored in that unit).
    void setSizeUnit(int field, int index);
    void updateFrameWidthState();
    void updatePixelSizes();
    // The guide the page describes, shown, in the fields' own units.
    vemo::TComicGuide guide() const;
    bool isYonkoma() const;
    int pixelCount(int field) const { return m_sides[field].count; }

    QComboBox* templateBox() const { return m_template; }
    QComboBox* resolutionBox() const { return m_resolution; }
    QComboBox* backgroundBox() const { return m_background; }
    QLineEdit* sizeField(int field) const { return m_sides[field].field; }
    QComboBox* unitBox(int field) const { return m_sides[field].unitBox; }
    QLineEdit* bleedField() const { return m_bleed; }
    QSpinBox* frameWidthBox() const { return m_frameWidth; }
    QLabel* frameWidthCaption() const { return m_caption; }
    QCheckBox* spreadBox() const { return m_spread; }
    QLineEdit* spineField() const { return m_spine; }

public Q_SLOTS:
    void onTemplateSelect(int index);
    void onCheckSpread();
    void updateCaption();

private:
    double pixelsOf(int field) const;

    QComboBox* m_template = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_background = nullptr;
    TSizeSide m_sides[4];
    QLineEdit* m_bleed = nullptr;
    QSpinBox* m_frameWidth = nullptr;
    QLabel* m_caption = nullptr;
    QCheckBox* m_spread = nullptr;
    QLineEdit* m_spine = nullptr;
};
