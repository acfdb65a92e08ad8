// What the standard and animation pages of the new canvas dialog share: a
// width/height pair of size fields with unit boxes, the exchange button and
// an editable resolution box, kept consistent by the size-field rules.
#pragma once

#include "ui/widgets/size_fields.h"

#include <QtWidgets/QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class WidgetNewSizePage : public QWidget {
    Q_OBJECT
public:
    explicit WidgetNewSizePage(QWidget* parent);

    int pixelWidth() const { return m_pair.width.count; }
    int pixelHeight() const { return m_pair.height.count; }
    int widthUnit() const;
    int heightUnit() const;
    // The resolution box's text within 1..2400.
    int dpi() const;

    void setPixelWidth(int pixels) { CSizeFieldPair::setCount(m_pair.width, pixels); }
    void setPixelHeight(int pixels) { CSizeFieldPair::setCount(m_pair.height, pixels); }
    // Writes the edit text; a changed text re-reads both fields.
    void setDpi(int dpi);
    void setWidthUnit(int unit) { CSizeFieldPair::setUnit(m_pair.width, unit, dpi()); }
    void setHeightUnit(int unit) { CSizeFieldPair::setUnit(m_pair.height, unit, dpi()); }

    QLineEdit* widthField() const { return m_pair.width.field; }
    QLineEdit* heightField() const { return m_pair.height.field; }
    QComboBox* widthUnitBox() const { return m_pair.width.unitBox; }
    QComboBox* heightUnitBox() const { return m_pair.height.unitBox; }
    QComboBox* resolutionBox() const { return m_resolution; }
    QPushButton* exchangeButton() const { return m_exchange; }

public Q_SLOTS:
    void onWidthKeyUp();
    void onHeightKeyUp();
    void onUnitXChanged(int unit);
    void onUnitYChanged(int unit);
    void onDpiChanged(const QString& text);
    void onDpiChanged2(int index);
    void onExchange();

protected:
    // After a field was read from a user edit or a resolution change.
    virtual void sizeEdited() {}
    // The width, height and exchange rows.
    void addSizeRows(QVBoxLayout* layout);
    void addResolutionRow(QVBoxLayout* layout);
    // A label of the new-image table with stretch, a control and a trailing
    // widget (or a stretch when null), stretched as given.
    void addRow(QVBoxLayout* layout, int textId, int labelStretch, QWidget* control,
                int controlStretch, QWidget* trailing, int trailingStretch);

    CSizeFieldPair m_pair;

private:
    QComboBox* m_resolution = nullptr;
    QPushButton* m_exchange = nullptr;
};
