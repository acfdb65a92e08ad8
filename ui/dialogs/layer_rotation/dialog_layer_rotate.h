// "Designate Rotate Degree": the angle by which the current layer turns,
// typed in degrees or turned on a dial that shows the layer's preview
// turned as it goes. The opener turns the layer after OK.
#pragma once

#include "history/update_flags.h"

#include <cstdint>

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class QLineEdit;

namespace vemo {
class CCanvasCore;
class CMangaDoc;
}

// The dial's picture of the document's current layer: a 32-bit layer's
// pixels, an 8-bit layer's values in black on white, a single clear pixel
// for the other kinds (the dial is then its margin alone); null, and no
// dial, for a text layer or no layer.
QImage layerRotationDialPreview(const vemo::CMangaDoc& doc);

// The dial: the preview turned by the angle over a checkerboard. Dragging
// around its centre turns it (clockwise on the screen increases the
// angle); the angle is not wrapped.
class WidgetLayerRotate : public QWidget {
    Q_OBJECT
public:
    explicit WidgetLayerRotate(const QImage& preview, QWidget* parent = nullptr);
    double angle() const { return m_angle; }
    void setAngle(double degrees);
    QSize sizeHint() const override;

Q_SIGNALS:
    // At the release of a drag.
    void turned(double degrees);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_preview;
    double m_angle = 0.0;
    bool m_dragging = false;
    QPoint m_last;
};

class DialogLayerRotate : public QDialog {
    Q_OBJECT
public:
    // preview: the layer's picture (may be null: then no dial is shown).
    explicit DialogLayerRotate(const QImage& preview, QWidget* parent = nullptr);
    // The dial's angle in degrees.
    double angle() const;
    QLineEdit* angleField() const { return m_edit; }
    WidgetLayerRotate* dial() const { return m_dial; }

public Q_SLOTS:
    void onRotate(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    WidgetLayerRotate* m_dial = nullptr;
};

// Cancels a running transform, asks for the angle and turns the current
// layer by the negated angle (the way the dial showed it) under the busy
// cursor. The update flags of the change; 0 for Cancel, an angle of 0 or
// no canvas.
vemo::TUpdateFlags execLayerRotateDialog(QWidget* parent, vemo::CCanvasCore* canvas);

// The Layer menu's row: the dialog over the active window, refused while
// the canvas paints, holds the pointer down or has queued pen events.
uint32_t layerRotateFromMenu(vemo::CCanvasCore* canvas);
