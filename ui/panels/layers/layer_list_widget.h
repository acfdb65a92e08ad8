// The layer list of the layer dock: the list logic's image with the row
// names over it, a scroll bar at the right, mouse events forwarded to the
// logic and its requests (selection ranges and toggles) carried out.
#pragma once

#include "controls/layer_list_view.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

class QScrollBar;

namespace vemo {

class CCanvasCore;

class LayerListWidget : public QWidget {
public:
    using TCanvasSource = std::function<CCanvasCore*()>;
    using TUpdateSink = std::function<void(uint32_t flags)>;

    LayerListWidget(TCanvasSource canvas, TUpdateSink changed, QWidget* parent = nullptr);

    // The rows again from the document (after a change or a new canvas).
    void refresh();
    QSize sizeHint() const override;
    CLayerListView& view() { return m_view; }
    QScrollBar* scrollBar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The canvas when it may be touched: none while its worker holds pen
    // events, so the list never runs beside a stroke.
    CCanvasCore* readyCanvas() const;
    void layoutList();
    void carryOut(const TLayerListAction& action);
    void report(uint32_t flags);

    TCanvasSource m_canvas;
    TUpdateSink m_changed;
    CLayerListView m_view;
    QScrollBar* m_bar = nullptr;
};

} // namespace vemo
