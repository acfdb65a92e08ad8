// The brush size panel: a grid of preset sizes; clicking one gives the
// brush the next strokes draw with that size.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include <vector>

class QGridLayout;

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
    // The smallest listed size above the current radius (the largest
    // below it), for the next- and previous-size commands; nothing at the
    // end of the list.
    void selectNext();
    void selectPrevious();
    // As the list panel's: while busy, edits are refused.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }

    // The refresh entry point.
    void refresh();

Q_SIGNALS:
    void sizeChosen(double size);

private:
    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    std::vector<double> m_sizes;
    QGridLayout* m_grid;
};
