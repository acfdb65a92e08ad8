// The main window's docked panels and the Layer menu: built once by the
// constructor before the saved layout is restored, so restoreState finds
// each dock by its object name ("LayerPanel").
#pragma once

#include <QtCore/QObject>

#include <cstdint>
#include <utility>
#include <vector>

class MainWindow;
class QAction;
class QDockWidget;
class QMenu;

namespace vemo {
class LayerPanel;
struct TLayerMenuRow;
} // namespace vemo

class MainWindowDocks {
public:
    // Builds the docks into window and the Layer menu into its menu bar,
    // after the Edit menu.
    explicit MainWindowDocks(MainWindow& window);

    vemo::LayerPanel* layerPanel() const { return m_layerPanel; }
    QDockWidget* layerDock() const { return m_layerDock; }
    QMenu* layerMenu() const { return m_layerMenu; }

    // Every Layer menu row's state from the current canvas, as the menu
    // shows it when it opens.
    void refreshLayerMenu();

private:
    void buildLayerMenu();
    void runLayerRow(const vemo::TLayerMenuRow& row);

    MainWindow& m_window;
    vemo::LayerPanel* m_layerPanel = nullptr;
    QDockWidget* m_layerDock = nullptr;
    QMenu* m_layerMenu = nullptr;
    std::vector<std::pair<QAction*, const vemo::TLayerMenuRow*>> m_layerRows;
};
