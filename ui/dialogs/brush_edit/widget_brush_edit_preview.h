// A sample stroke of a brush in the brush editor (and the preset dialogs):
// the whole brush, or one stroke of a unified brush, labelled with its
// number and merge mode and framed in the highlight colour while its stroke
// tab is current. Painting never draws the stroke again; only
// updateBrushPreview does, and the frame is drawn over the picture.
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {
class CBrushInfo;
}

class WidgetBrushEditPreview : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushEditPreview(QWidget* parent = nullptr);

    // -1 the whole brush, 0..2 one stroke of a unified brush.
    int strokeIndex = -1;
    // The stroke tab that is current (for the highlight) and what a click on
    // a stroke preview does; unset, no stroke is current and clicks do
    // nothing.
    std::function<int()> currentStroke;
    std::function<void(int stroke)> chooseStroke;

    void updateBrushPreview(const vemo::CBrushInfo* brush);
    // The stroke's caption: "Stroke " and its index, then its merge mode.
    static QString strokeLabel(int stroke, int mergeMode);

    const vemo::CImageView& renderImage() const { return m_render; }
    bool highlighted() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    vemo::CImageView m_render;
};
