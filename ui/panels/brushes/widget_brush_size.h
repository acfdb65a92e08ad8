// The brush size panel: a grid of preset sizes; clicking one gives the
// brush the next strokes draw with that size. Its context menu edits the
// list as text.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include <vector>

class QAction;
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

Q_SIGNALS:
    void sizeChosen(double size);
    void sizesEdited();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applySize(double size);

    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    std::vector<double> m_sizes;
    QGridLayout* m_grid;
    QAction* m_editAction;
};
