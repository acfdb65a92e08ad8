// The main window's docked panels: built once by the constructor before the
// saved layout is restored, so restoreState finds each dock by its object
// name (the dock table's, ui/app/dock_table.cpp). The brush and eraser lists
// are read from their files at start and written at close.
#pragma once

#include "brush/gradient.h"
#include "ui/actions/dock_id.h"
#include "ui/commands/command_host.h"

#include <QtCore/QObject>

class QTimer;

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class MainWindow;
class QAction;
class QDockWidget;
class QMenu;
class QWidget;
class CBrushListData;
class WidgetBrush;

namespace vemo {
class CCanvasCore;
class LayerPanel;
class DialogGradEdit;
class WidgetColor;
class WidgetColorHistory;
class WidgetNavi;
class WidgetPalette;
class WidgetReference;
} // namespace vemo

class MainWindowDocks final : public vemo::CommandDocks {
public:
    // Builds the docks into window.
    explicit MainWindowDocks(MainWindow& window);
    ~MainWindowDocks() override;

    vemo::LayerPanel* layerPanel() const override { return m_layerPanel; }
    QDockWidget* layerDock() const { return m_layerDock; }
    WidgetBrush* brushPanel() const override { return m_brushPanel; }
    vemo::WidgetColor* colorPanel() const override { return m_colorPanel; }
    vemo::WidgetPalette* palettePanel() const override { return m_palettePanel; }
    vemo::WidgetNavi* naviPanel() const override { return m_naviPanel; }
    vemo::WidgetColorHistory* historyPanel() const override { return m_historyPanel; }
    vemo::WidgetReference* referencePanel() const override { return m_referencePanel; }
    // The foreground at the front of the colour history, while it shows.
    void pushColorHistory();
    bool saveColorHistory() const;

    // The gradient list of the gradient tool's custom fill and the gradient
    // map, never empty, and its current index. Read at the first call (at
    // the program's start right after the first paint).
    std::vector<vemo::CGradient>& gradients() override;
    int& currentGradient() override
    {
        (void)gradients(); // the load makes the first one current
        return m_currentGradient;
    }
    // Writes grad.xml (the previous file stays when that fails).
    bool saveGradients();
    // The one modeless gradient editor, made at the first call.
    void showGradientEditor() override;
    void hideGradientEditor() override;
    bool isGradientEditorVisible() const override;
    bool hasGradientEditor() const override { return m_gradientEditor != nullptr; }
    // The gradient map on the current canvas: the editor hidden, the map's
    // dialog run modally over a live preview, applied on OK.
    void runGradientMap() override;
    // Every palette to its file in the data folder; false when any failed.
    bool savePalettes() const;
    // After a dock changed the foreground colour: the palette's mark, the
    // gradient bar's button and an open gradient editor show it.
    void followForeground();
    QDockWidget* brushDock() const { return m_brushDock; }
    CBrushListData& brushes() override { return *m_brushes; }
    CBrushListData& erasers() override { return *m_erasers; }


    // Writes both lists to their files; false when either could not be
    // written (that file keeps what it held), which is told the user.
    // No more saves a second after an edit: the close writes the lists.
    void endBrushSaves();
    bool saveBrushLists() const override;
    // The same without telling: the close gathers its failures into one message.
    bool writeBrushLists() const;
    // The size panel's list to BrushSize.ini (the previous file stays when
    // that fails).
    bool saveBrushSizes() const;
    // The brush lists and sizes are written a moment after each change, so
    // a run that is killed keeps its brushes; a change waits to be saved.
    bool brushSavePending() const;
    // Starts (again) the short wait before the brush lists and sizes are written.
    void brushesChanged();

private:
    // The gradient bar's button after the list or its current gradient changed.
    void updateGradientButton();
    void buildLayerDock();
    // The dock of that name holding content (none yet when null), under its
    // dock table's object name, titled by the text of the Window row that
    // names it, kept to the left and right areas; placed by arrangeDocks.
    QDockWidget* newDock(QWidget* content, vemo::TDockId id);
    QDockWidget* dock(const char* name) const;
    // panel inside a scroll area of that name.
    static QWidget* scrolled(QWidget* panel, const char* name);
    void arrangeDocks();
    void buildBrushDock();
    // The colour, palette, colour history, navigator and reference docks.
    void buildColorDocks();
    // grad.xml, or the built-in set when it is missing, empty or damaged (a
    // damaged file is kept beside it as grad.xml.damaged).
    void loadGradients();

    MainWindow& m_window;
    vemo::LayerPanel* m_layerPanel = nullptr;
    QDockWidget* m_layerDock = nullptr;
    std::unique_ptr<CBrushListData> m_brushes;
    std::unique_ptr<CBrushListData> m_erasers;
    WidgetBrush* m_brushPanel = nullptr;
    QDockWidget* m_brushDock = nullptr;
    QTimer* m_brushSave = nullptr; // single shot, a child of the brush panel
    bool m_brushSavesEnded = false;
    vemo::WidgetColor* m_colorPanel = nullptr;
    vemo::WidgetPalette* m_palettePanel = nullptr;
    vemo::WidgetNavi* m_naviPanel = nullptr;
    vemo::WidgetColorHistory* m_historyPanel = nullptr;
    vemo::WidgetReference* m_referencePanel = nullptr;
    std::vector<vemo::CGradient> m_gradients;
    bool m_gradientsLoaded = false;
    int m_currentGradient = 0;
    vemo::DialogGradEdit* m_gradientEditor = nullptr;
};
