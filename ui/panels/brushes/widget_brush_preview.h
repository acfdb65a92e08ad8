// The brush preview panel: on the left the current brush's size as it will
// appear on screen (an outer disc at full pressure, an inner one at the
// minimum size, "*" while the size differs from the stored one), on the
// right a stroke of the brush. A click gives the brush its stored size back.
// The panel never refreshes on its own: whoever changes the brush or the
// view calls updatePreview (size only) or refresh (stroke too).
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {
class CPaintState;
}

class WidgetBrushPreview : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushPreview(vemo::CPaintState* paint, QWidget* parent = nullptr);

    // The zoom of the current canvas's view; without one the size shows at
    // zoom 1.
    void setZoomSource(std::function<double()> zoom) { m_zoom = std::move(zoom); }
    // Run after a click restored the size, before the panel refreshes:
    // the list and control panels show the size again.
    void setSizeRestored(std::function<void()> restored) { m_restored = std::move(restored); }
    // As the list panel's: while busy, a click leaves the brush alone.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }

    // Draws the brush's stroke into the stroke image; nothing is repainted.
    void renderPreview();
    // Redraws the size box, composes the panel and repaints it.
    void updatePreview();
    // The stroke and the size box; before the program's first paint the
    // stroke is drawn right after it.
    void refresh();
    // The stroke waits for the first paint.
    bool strokeDue() const { return m_strokeDue; }

    // The size box's width for a panel of w by h.
    static int sizeBoxWidth(int w, int h);
    const vemo::CImageView& view() const { return m_view; }
    const vemo::CImageView& sizeView() const { return m_sizeView; }
    const vemo::CImage32& strokeImage() const { return m_strokeImage; }
    bool sizeMarked() const;

    bool hidden = false;
    bool closing = true;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    vemo::CPaintState* m_paint;
    std::function<double()> m_zoom;
    std::function<void()> m_restored;
    std::function<bool()> m_busy;
    vemo::CImageView m_view;
    vemo::CImageView m_sizeView;
    vemo::CImage32 m_strokeImage;
    // The stroke waits for the program's first paint.
    bool m_strokeDue = false;
};
