// The canvas-size dialog: the new width and height in pixel, percent, cm or
// inch, one of nine anchors with a preview, and whether the cropped area is
// deleted. Nothing is remembered between openings.
#pragma once

#include <QtWidgets/QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class WidgetResizeImage;

class DialogCanvasResize : public QDialog {
    Q_OBJECT
public:
    explicit DialogCanvasResize(QWidget* parent = nullptr);

    // The document's size (both positive, else nothing): the fields, the
    // percent base and the Center anchor.
    void setCanvasSize(int width, int height);
    // The resolution cm and inch convert at (600 without a document).
    void setDpi(int dpi) { m_dpi = dpi; }
    int newWidth() const;
    int newHeight() const;
    int anchor() const;
    bool deleteCroppedArea() const;

    WidgetResizeImage* preview() const { return m_preview; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    QComboBox* widthUnitBox() const { return m_widthUnit; }
    QComboBox* heightUnitBox() const { return m_heightUnit; }
    QRadioButton* anchorButton(int anchor) const { return m_anchors[size_t(anchor)]; }
    QCheckBox* deleteBox() const { return m_delete; }

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void onEditWidth(const QString&);
    void onEditHeight(const QString&);
    void onComboWidthUnit(int unit);
    void onComboHeightUnit(int unit);
    void onRadioChange();

private:
    void updatePreview();

    WidgetResizeImage* m_preview = nullptr;
    QLineEdit* m_width = nullptr;
    QComboBox* m_widthUnit = nullptr;
    QLineEdit* m_height = nullptr;
    QComboBox* m_heightUnit = nullptr;
    std::array<QRadioButton*, 9> m_anchors{};
    QCheckBox* m_delete = nullptr;
    int m_baseWidth = 1, m_baseHeight = 1;
    int m_pixelWidth = 1, m_pixelHeight = 1;
    int m_dpi = 600;
};
