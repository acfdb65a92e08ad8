// The image-size dialog: the new width and height in pixel, percent, cm or
// inch (cm and inch at the dialog's own resolution), the resolution in dpi,
// whether the proportions are kept, and how the pixels are resampled.
#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class DialogCanvasReso2 : public QDialog {
    Q_OBJECT
public:
    explicit DialogCanvasReso2(QWidget* parent = nullptr);

    void setImageSize(int width, int height, int dpi);
    int newWidth() const;
    int newHeight() const;
    // The resolution field as a whole number; 0 when it is not one.
    int resolution() const;
    // The interpolation kind of the resample (nearest, bilinear, bicubic);
    // bilinear at start.
    int samplingKind() const;
    void syncHeightFromWidth();
    void syncWidthFromHeight();

    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QComboBox* widthUnitBox() const { return m_widthUnit; }
    QComboBox* heightUnitBox() const { return m_heightUnit; }
    QLineEdit* resolutionField() const { return m_resolution; }
    QCheckBox* constrainBox() const { return m_constrain; }
    QComboBox* samplingBox() const { return m_sampling; }

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void onEditWidth(const QString&);
    void onEditHeight(const QString&);
    void onComboWidthUnit(int unit);
    void onComboHeightUnit(int unit);

private:
    // The partner field written from this side's size in its own unit.
    void sync(QLineEdit* from, QComboBox* fromUnit, int fromBase, QLineEdit* to,
              QComboBox* toUnit, int toBase, int fromPixels);

    QLineEdit* m_width = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_heightUnit = nullptr;
    QLineEdit* m_resolution = nullptr;
    QCheckBox* m_constrain = nullptr;
    QComboBox* m_sampling = nullptr;
    int m_baseWidth = 1, m_baseHeight = 1;
    int m_pixelWidth = 1, m_pixelHeight = 1;
};
