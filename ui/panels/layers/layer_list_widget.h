// The layer list of the layer dock: the list logic's image with the row
// names over it, a scroll bar at the right, mouse events forwarded to the
// logic and its requests (selection ranges and toggles, selections from a
// layer's pixels) carried out. A right click opens the list's menu for the
// layer under it (a selection of several layers stays); image and kvp files
// dropped on the list become layers, in the order they come.
#pragma once

#include "controls/layer_list_view.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <unordered_map>

class QAction;
class QMenu;
class QScrollBar;
class QStringList;

namespace vemo {

class CCanvasCore;

class LayerListWidget : public QWidget {
public:
    using TCanvasSource = std::function<CCanvasCore*()>;
    using TUpdateSink = std::function<void(uint32_t flags)>;

    LayerListWidget(TCanvasSource canvas, TUpdateSink changed, QWidget* parent = nullptr);

    // What the list asks of the document window: the files added as layers
    // (a drop), and File > Open as Layer (the menu's image import). Unset,
    // drops and the import do nothing.
    struct TFileHooks {
        std::function<void(const QStringList& files)> addFiles;
        std::function<void()> openAsLayer;
    };
    void setFileHooks(TFileHooks hooks) { m_files = std::move(hooks); }

    // The rows again from the document (after a change or a new canvas).
    void refresh();
    // The current layer's row brought to the middle of the list.
    void scrollToCurrent();
    // A key went down or up on the canvas: with Ctrl down the hovered row's
    // Ctrl mark is asked for again, any release clears it; repainted.
    void canvasKeyChanged(bool pressed);
    QSize sizeHint() const override;
    CLayerListView& view() { return m_view; }
    QScrollBar* scrollBar() const { return m_bar; }
    // The context menu (its entries' states are set as it opens) and the
    // layer it is about: the one under the last right press, -1 none.
    QMenu* contextMenu() const { return m_menu; }
    int contextMenuLayer() const { return m_menuLayer; }
    // The menu's entries in their order (the colour pair, combine, merge
    // folder, the selection pair, the image import, the text conversion).
    enum TMenuEntry : int {
        kMenuForeToLayerColour,
        kMenuLayerColourToFore,
        kMenuCombineInFolder,
        kMenuMergeFolder,
        kMenuImportAsSelection,
        kMenuImportAsSelectionAdd,
        kMenuImportImage,
        kMenuTextToImage,
        kMenuEntries
    };
    QAction* menuAction(int entry) const { return m_actions[entry]; }
    // Sets each entry's enabled state for the canvas and the menu's layer.
    void updateMenuStates();
    // One step of the drag's auto-scroll (the 50 ms timer's): while a layer
    // is dragged and the pointer is above or below the list, the list
    // scrolls 15 pixels that way.
    void autoScrollStep();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // With the keyboard: Up, Down, Home, End and the page keys move the
    // current layer over the rows shown, as a click on the row would.
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The canvas when it may be touched: none while its worker holds pen
    // events, so the list never runs beside a stroke.
    CCanvasCore* readyCanvas() const;
    void layoutList();
    // The bar scrolled just enough for the current layer's row to show.
    void showCurrentRow();
    void carryOut(const TLayerListAction& action);
    // What a double click right of the icons, or a release in the gear
    // column, opens for the layer.
    void openProperties(int index);
    void traceTarget();
    void report(uint32_t flags);
    // A handler of the list's own (a mouse or key event, a menu entry, a
    // drop) at the memory edge: memory that runs out in it ends here, not
    // in Qt's event dispatch; the document is settled and the list and
    // panels shown from it.
    template <class Handler>
    void atMemoryEdge(Handler&& handler);
    void pressed(QMouseEvent* event);
    void moved(QMouseEvent* event);
    void released(QMouseEvent* event);
    void doubleClicked(QMouseEvent* event);
    void keyPressed(QKeyEvent* event);
    void dropped(QDropEvent* event);
    void buildMenu();
    void runMenuEntry(int entry);
    void loadIcons();
    // The gear in the theme's grey, drawn again when the theme changed.
    void tintGear();
    // The arrow, or the drag-move cursor while a drop would land.
    void updateCursor();

    TCanvasSource m_canvas;
    TFileHooks m_files;
    QMenu* m_menu = nullptr;
    QAction* m_actions[kMenuEntries] = {};
    int m_menuLayer = -1;
    TUpdateSink m_changed;
    CLayerListView m_view;
    QScrollBar* m_bar = nullptr;
    QImage m_gearSource;
    CImage32 m_gear;
    int m_gearTheme = -1; // the theme the gear was tinted for, -1 none yet
    int m_autoScrollTimer = 0;
    int m_pointerY = 0;   // the last move's y, for the auto-scroll
    // Each document keeps its own list position (by its serial), and the
    // list shows the position of the one it last laid out.
    std::unordered_map<uint64_t, int> m_scrollOf;
    uint64_t m_shownDocument = 0;
    QString m_tracedTarget;
    QString m_tracedGeometry;
};

} // namespace vemo
