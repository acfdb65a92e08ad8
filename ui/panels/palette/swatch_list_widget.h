// A scrolling grid of swatches over a list it does not own (the palette and
// colour history docks): it forwards its events to vemo::CSwatchGridView,
// picks on the grid's answer and repaints. The swatches are drawn through
// the current canvas's display colour management, as the canvas shows
// colours.
#pragma once

#include "controls/swatch_grid.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QScrollBar;

namespace vemo {

class SwatchListWidget : public QWidget {
public:
    explicit SwatchListWidget(QWidget* parent = nullptr);
    ~SwatchListWidget() override;

    // The list shown (not owned; null shows nothing); the marks are cleared.
    void bindEntries(TSwatchList* entries);
    TSwatchList* entries() const { return m_entries; }
    CSwatchGridView& grid() { return m_grid; }
    // After the entries or the cell size changed.
    void relayout();

    // Run with the picked entry's colour.
    std::function<void(uint32_t)> picked;
    // A double click anywhere on the list edits the selected entry's name
    // and colour with this (unset: the colour name dialog); an accepted
    // edit picks it and then runs edited.
    std::function<bool(TSwatchEntry&)> nameEditor;
    std::function<void()> edited;
    void editEntry(int index);

    // The pointer is over the list (between an enter and a leave).
    bool isHovered() const { return m_hovered; }
    // Run after every pointer move, press, release, enter and leave, when
    // the swatch under the pointer or the chosen one may have changed.
    std::function<void()> marksChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // With the keyboard (a list that takes it): the arrows move the chosen
    // swatch by a cell or a row, Home and End to the first and last, and
    // the swatch is picked as a click picks it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    class CScroll;
    void act(const TSwatchAction& action);
    void noteMarks();
    // The swatch a navigation key chooses; -1 for none or another key.
    int swatchForKey(int key) const;
    // The bar scrolled just enough for the swatch's row to show.
    void showSwatch(int index);

    TSwatchList m_none;
    TSwatchList* m_entries = nullptr;
    QScrollBar* m_bar = nullptr;
    std::unique_ptr<CScroll> m_scroll;
    CSwatchGridView m_grid;
    bool m_hovered = false;
};

} // namespace vemo
