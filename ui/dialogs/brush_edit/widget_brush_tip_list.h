// The tip strip of a unified brush's stroke page: one square cell per tip
// of the stroke, drawn as the tip paints, the current tip outlined, a
// scroll bar along the bottom when the cells are wider than the strip. A
// click on a cell chooses that tip. The strip keeps no tip data: it paints
// the brush as it is at paint time.
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

#include <functional>

class QScrollBar;

namespace vemo {
class CBrushInfo;
}

class WidgetBrushTipList : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushTipList(QWidget* parent = nullptr);

    // What the strip shows: the brush (null for none), its stroke and the
    // current tip.
    struct TSource {
        const vemo::CBrushInfo* brush = nullptr;
        int stroke = 0;
        int tip = -1;
    };
    void setSource(std::function<TSource()> source) { m_source = std::move(source); }
    // Called with the tip a click chose.
    void setChooseTip(std::function<void(int)> choose) { m_choose = std::move(choose); }

    // The bar across the bottom, ranged over the cells of the stroke's tips.
    void updateScrollBar();
    QScrollBar* scrollBar() const { return m_scroll; }
    // A cell's side: 40 pixels at scale 1.
    static int cell();
    // What the last paint drew.
    const vemo::CImageView& view() const { return m_view; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void onSliderChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TSource source() const { return m_source ? m_source() : TSource(); }

    vemo::CImageView m_view;
    QScrollBar* m_scroll;
    std::function<TSource()> m_source;
    std::function<void(int)> m_choose;
};
