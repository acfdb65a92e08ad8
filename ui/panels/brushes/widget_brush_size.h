// The brush size panel: a grid of preset sizes, each cell a dot of its size
// over its number; clicking one gives the brush the next strokes draw with
// that size, hovering one shows that size on the canvas. Its context menu
// edits the list as text. Layout, hover and drawing are the grid logic's
// (controls/brush_size_view); the panel forwards its events and scrolls.
#pragma once

#include "controls/brush_size_view.h"

#include <QtWidgets/QWidget>

#include <functional>

#include <vector>

class QAction;
class QScrollBar;

namespace vemo {
class CPaintState;
}

// The 28 sizes the list holds until the user edits it.
std::vector<double> defaultBrushSizes();

class WidgetBrushSize : public QWidget {
    Q_OBJECT
public:
    WidgetBrushSize(vemo::CPaintState* paint, std::vector<double> sizes, QWidget* parent = nullptr);

    const std::vector<double>& sizes() const { return m_sizes; }
    void setSizes(std::vector<double> sizes);
    // Gives the current brush size i of the list; false outside it.
    bool chooseSize(int i);
    // The next- and previous-size commands. From the first entry (the last
    // one) on, the first entry at least (at most) the current size is taken,
    // or the one after it (before it) when it equals the size; the ends stay
    // put. On an ascending list: the next larger (smaller) preset.
    void selectNext();
    void selectPrevious();
    // Opens the list's edit dialog; OK replaces the list, even by an empty one.
    void onMenuEdit();
    QAction* editAction() const { return m_editAction; }
    // As the list panel's: while busy, edits are refused.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }

    // The refresh entry point.
    void refresh();
    // Lays the grid out for the panel's size and the list's length.
    void relayout();
    // The hovered cell's size shown on the canvas (size never 0).
    void setHoverHook(std::function<void(double)> show) { m_showHover = std::move(show); }
    // The size under the pointer, 0 for none.
    double hoverSize() const { return m_view.hoverSize(m_sizes); }
    const vemo::CBrushSizeView& view() const { return m_view; }
    QScrollBar* scrollBar() const { return m_bar; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void sizeChosen(double size);
    void sizesEdited();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applySize(double size);
    void applyHoverSize();
    bool busy() const { return m_busy && m_busy(); }

    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    std::function<void(double)> m_showHover;
    std::vector<double> m_sizes;
    vemo::CBrushSizeView m_view;
    QScrollBar* m_bar;
    QAction* m_editAction;
    int m_wheel = 0;
};
