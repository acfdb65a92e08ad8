// The options of the Rasterize command: the output depth, three rendering
// options and the area to render. The choices are remembered until the
// program exits; the opener stores them on OK, the dialog only reads them.
#pragma once

#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;

namespace vemo {
class CCanvasView;
}

// What the last accepted Rasterize asked for.
struct TRasterChoices {
    int output = 0; // 0 colour, 1 grey, 2 monochrome
    bool forceBlackOrWhite = false;
    bool excludeText = false;
    bool noHalftone = false;
    int area = 0; // 0 canvas, 1 extended to the trim marks, 2 outer frame, 3 inner frame
};

class DialogRaster : public QDialog {
    Q_OBJECT
public:
    explicit DialogRaster(QWidget* parent = nullptr);

    static TRasterChoices& remembered();

    // The areas the view's document offers: the frames only for a single
    // page; the choice is fixed to the canvas while a selection exists or
    // the page guide is hidden.
    void fillTargetCombo(const vemo::CCanvasView* view);

    // The dialog's state as the opener stores it; the area is the canvas
    // while its box is disabled.
    TRasterChoices choices() const;

    QComboBox* outputCombo() const { return m_output; }
    QComboBox* areaCombo() const { return m_area; }
    QCheckBox* forceBlackOrWhiteBox() const { return m_checks[0]; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QComboBox* m_output = nullptr;
    QCheckBox* m_checks[3] = {};
    QComboBox* m_area = nullptr;
};
