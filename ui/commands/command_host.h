// What a command may ask of the window around it, as interfaces: the main
// window implements them, so the commands never include it and a test can
// stand a small fake in its place.
#pragma once

#include "ui/canvas/canvas_window_host.h"

#include <QtCore/QString>

#include <vector>

class AppState;
class CBrushListData;
class DocumentWindows;
class QMainWindow;
class QToolBar;
class WidgetBrush;
class WidgetCanvas;
class WidgetCentral;
struct DataPaths;

namespace vemo {

class ActionRegistry;
class CCanvasCore;
class CGradient;
class LayerPanel;
class WidgetColor;
class WidgetColorHistory;
class WidgetNavi;
class WidgetPalette;
class WidgetReference;

// The docked panels and the lists they keep; a panel not built is null.
class CommandDocks {
public:
    virtual ~CommandDocks() = default;

    virtual LayerPanel* layerPanel() const = 0;
    virtual WidgetBrush* brushPanel() const = 0;
    virtual WidgetColor* colorPanel() const = 0;
    virtual WidgetPalette* palettePanel() const = 0;
    virtual WidgetNavi* naviPanel() const = 0;
    virtual WidgetColorHistory* historyPanel() const = 0;
    virtual WidgetReference* referencePanel() const = 0;

    virtual CBrushListData& brushes() = 0;
    virtual CBrushListData& erasers() = 0;
    // Writes both brush lists; false when either could not be written.
    virtual bool saveBrushLists() const = 0;

    // The gradient list (never empty) and its current index.
    virtual std::vector<CGradient>& gradients() = 0;
    virtual int& currentGradient() = 0;
    virtual void showGradientEditor() = 0;
    // Hidden when it exists (another fill than the custom gradient chosen).
    virtual void hideGradientEditor() = 0;
    virtual bool isGradientEditorVisible() const = 0;
    // The editor was made (first shown), visible or not.
    virtual bool hasGradientEditor() const = 0;
    // The gradient map on the current canvas: the editor hidden, the map's
    // dialog run modally over a live preview, applied on OK.
    virtual void runGradientMap() = 0;
};

// The window a command runs in: the canvas window host's guards and
// refreshes, plus what only the window can reach.
class CommandHost : public CanvasWindowHost {
public:
    // The window itself: the parent of dialogs, and the owner of the docks,
    // bars and status bar a command finds by name.
    virtual QMainWindow& frame() const = 0;
    // Null until the docks are built.
    virtual CommandDocks* commandDocks() const = 0;
    virtual ActionRegistry* actionRegistry() const = 0;
    virtual CCanvasCore* currentCanvasCore() const = 0;
    // The application state the window's canvases share.
    virtual AppState& appState() const = 0;
    // The document area's windows: opening, saving and closing documents.
    virtual DocumentWindows* documentWindows() const = 0;
    // The option bar of that name ("BrushBar", "GradBar", ...) as the window
    // built it; null for a name it has none of.
    virtual QToolBar* optionBar(const char* name) const = 0;
    virtual std::vector<WidgetCanvas*> canvasWindows() const = 0;
    virtual WidgetCentral* widgetCentral() const = 0;
    virtual const DataPaths& paths() const = 0;
    virtual QString installationId() const = 0;
    // The language chosen for the next start, and a new choice of it.
    virtual int languageIndex() const = 0;
    virtual void setLanguageIndex(int index) = 0;
    // The option bars' buttons that follow the current document.
    virtual void updateActionStates() = 0;
    // A second document window on the current document; false without one.
    virtual bool openNewView() = 0;
    // The shortcut store's bindings onto every action again.
    virtual void reapplyShortcuts() = 0;
    // What floats is committed, then the transform in progress is committed
    // or one of the selected pixels starts (kind: TSelectTransformKind).
    virtual void selectionTransform(int kind) = 0;
    // File > Environment Settings (brush false) or Brush Environment
    // Settings (brush true), with what the window brings up to date after OK.
    virtual void runPreferences(bool brush) = 0;
};

} // namespace vemo
