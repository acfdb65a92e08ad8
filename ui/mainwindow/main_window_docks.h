// The main window's docked panels and the Layer menu: built once by the
// constructor before the saved layout is restored, so restoreState finds
// each dock by its object name ("DockLayer", "DockBrush"). The brush and
// eraser lists are read from their files at start and written at close.
#pragma once

#include <QtCore/QObject>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class MainWindow;
class QAction;
class QDockWidget;
class QMenu;
class CBrushListData;
class WidgetBrush;

namespace vemo {
class LayerPanel;
struct TLayerMenuRow;
} // namespace vemo

class MainWindowDocks {
public:
    // Builds the docks into window and the Layer menu into its menu bar,
    // after the Edit menu.
    explicit MainWindowDocks(MainWindow& window);
    ~MainWindowDocks();

    vemo::LayerPanel* layerPanel() const { return m_layerPanel; }
    QDockWidget* layerDock() const { return m_layerDock; }
    QMenu* layerMenu() const { return m_layerMenu; }
    QMenu* selectMenu() const { return m_selectMenu; }
    QMenu* filterMenu() const { return m_filterMenu; }
    WidgetBrush* brushPanel() const { return m_brushPanel; }
    QDockWidget* brushDock() const { return m_brushDock; }
    CBrushListData& brushes() { return *m_brushes; }
    CBrushListData& erasers() { return *m_erasers; }

    // Writes both lists to their files; false when either could not be
    // written (that file keeps what it held).
    bool saveBrushLists() const;

    // Every Layer menu row's state from the current canvas, as the menu
    // shows it when it opens.
    void refreshLayerMenu();
    // The same for the Select and Filter menus.
    void refreshSelectMenu();
    void refreshFilterMenu();

private:
    void buildLayerDock();
    void buildBrushDock();
    void buildLayerMenu();
    void buildSelectMenu();
    void buildFilterMenu();
    void runGaussDialog();
    using RowList = std::vector<std::pair<QAction*, const vemo::TLayerMenuRow*>>;
    // A menu of the bar, right after the menu named after, holding the rows
    // (their submenus made as the rows name them); each action row runs
    // runRow when triggered.
    QMenu* buildRowMenu(const QString& name, const QString& title, const QString& after,
                        const vemo::TLayerMenuRow* rows, std::size_t count, RowList& built);
    void runLayerRow(const vemo::TLayerMenuRow& row);
    void runExpandDialog(bool grow);
    void runBorderDialog();
    void runMergeAllDialog();

    MainWindow& m_window;
    vemo::LayerPanel* m_layerPanel = nullptr;
    QDockWidget* m_layerDock = nullptr;
    QMenu* m_layerMenu = nullptr;
    RowList m_layerRows;
    QMenu* m_filterMenu = nullptr;
    RowList m_filterRows;
    QMenu* m_selectMenu = nullptr;
    RowList m_selectRows;
    std::unique_ptr<CBrushListData> m_brushes;
    std::unique_ptr<CBrushListData> m_erasers;
    WidgetBrush* m_brushPanel = nullptr;
    QDockWidget* m_brushDock = nullptr;
};
