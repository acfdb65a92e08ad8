// The tone curve dialog: a curve box over the master RGB curve and the red,
// green and blue curves, the channel to edit (offered only for a 32-bit
// layer) and a reset. The preview runs at show, after every release on the
// curve box and after a reset; choosing a channel only chooses what is
// edited. OK applies the four curves as one undo record. Every opening
// starts from identity curves; only the place is kept.
#pragma once

#include "canvas/image_view.h"
#include "controls/curve_editor.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <QtWidgets/QWidget>

#include <functional>

class QComboBox;
class QPushButton;

namespace vemo {

// The curve box: paints the editor, forwards the pointer to it and reports
// each release.
class WidgetToneCurve : public QWidget {
public:
    explicit WidgetToneCurve(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    CToneCurveEditor editor;
    std::function<void()> releaseCallback;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CImageView m_image;
};

class DialogFilterToneCurve : public FilterDialogFrame {
public:
    DialogFilterToneCurve(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    // The filter's four tables (master, red, green, blue) of 65536 values;
    // on the master channel the colour curves first take the master.
    TToneCurveTables tables();

    void onComboSelect(int index);
    void onReset(bool);

    WidgetToneCurve* curveBox() const { return m_curve; }
    QComboBox* channelBox() const { return m_channel; }
    QPushButton* resetButton() const { return m_reset; }

    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterToneCurve>(); }

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    TFilterDialogHost m_host;
    WidgetToneCurve* m_curve = nullptr;
    QComboBox* m_channel = nullptr;
    QPushButton* m_reset = nullptr;
};

} // namespace vemo
