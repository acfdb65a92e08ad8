// The text dialog's colour swatch: shows one of the dialog's remembered
// colours (the text colour or an edge colour) and lets the user pick
// another; the dialog previews the change at its next tick.
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

#include <cstdint>

class WidgetTextColor : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTextColor(QWidget* parent = nullptr);
    // The colour shown and edited (not owned); null draws only the frame.
    void setColor(uint32_t* colour) { m_color = colour; }
    uint32_t* color() const { return m_color; }
    QSize sizeHint() const override;
    const vemo::CImageView& image() const { return m_image; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    uint32_t* m_color = nullptr;
    vemo::CImageView m_image;
};
