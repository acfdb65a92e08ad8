// The layer dock's content: the property strip (opacity bar with its
// percentage, blend-mode box, protect alpha, clipping, lock and showing only
// the active layer), the layer
// list, and the bottom bar of layer commands. It shows the current layer of
// the current canvas and turns each user action into one edit command; the
// update flags of every change go to the sink the main window gives.
#pragma once

#include "ui/actions/action_table.h"

#include "_manga/layer_thumbnails.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class DialogLayerOpacity;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

namespace vemo {

class CCanvasCore;
class LayerListWidget;
class WidgetTrackbarSimple;

class LayerPanel : public QWidget {
public:
    using TCanvasSource = std::function<CCanvasCore*()>;
    using TUpdateSink = std::function<void(uint32_t flags)>;

    // `canvas` gives the current canvas (null for none); `changed` receives
    // the update flags of each change the panel makes.
    LayerPanel(TCanvasSource canvas, TUpdateSink changed, QWidget* parent = nullptr);

    // The panel's share of the main window's refresh: the strip and the list
    // follow the document when the flags concern layers.
    void refresh(uint32_t flags);
    // The panel tick's thumbnail pass: while the canvas is idle (no stroke,
    // no pointer down, no queued pen event) the thumbnails of the layers
    // changed since the last pass are drawn again on this thread and the list
    // shows them. The number redrawn.
    int refreshThumbnails();
    // The strip from the current layer: every control disabled without one.
    void updateControls();
    // The bottom bar's buttons from the current document: adding within the
    // layer limit, duplicating what fits, merging onto a layer below,
    // deleting where the document allows it; all off without a document.
    void updateBottomBar();

    WidgetTrackbarSimple* opacityBar() const { return m_opacity; }
    QLabel* opacityLabel() const { return m_percent; }
    QComboBox* blendBox() const { return m_blend; }
    QCheckBox* protectAlphaBox() const { return m_protect; }
    QCheckBox* clippingBox() const { return m_clip; }
    QCheckBox* lockBox() const { return m_lock; }
    QCheckBox* showActiveBox() const { return m_showActive; }
    LayerListWidget* list() const { return m_list; }
    QToolBar* bottomBar() const { return m_bottom; }
    // The bar's actions in their order (add, add 8-bit, add 1-bit, add
    // folder, duplicate, merge down, delete), the two off the bar included.
    const std::vector<QAction*>& bottomActions() const { return m_bottomActions; }
    // Add a mask to the current layer: an action beside the bar's, on no
    // bar and without a tip, enabled while the current layer has no mask.
    QAction* addMaskAction() const { return m_addMask; }

    // The opacity presets a click on the percentage opens: 10 % to 100 %,
    // the custom percentage, and "Custom..." (the opacity dialog, whose
    // answer becomes the custom percentage).
    QMenu* opacityMenu() const { return m_opacityMenu; }
    // The custom menu entry's text follows the custom percentage.
    void updateOpacityMenu();
    // The show-active box's click: what floats is committed and the current
    // document's view option of showing only the active layer flips, as the
    // View menu's row does; the box follows the option at the next refresh.
    void onShowActive();
    // The current layer's opacity set to the percentage, with one record.
    void applyOpacityPercent(int percent);
    // Where the custom percentage lives (the settings by default) and how
    // the dialog runs (modally by default; true when accepted).
    void setCustomPercentStore(std::function<int()> get, std::function<void(int)> set)
    {
        m_customPercent = std::move(get);
        m_setCustomPercent = std::move(set);
    }
    void setOpacityDialogRunner(std::function<bool(DialogLayerOpacity&)> run) { m_runOpacityDialog = std::move(run); }
    // The window's guard a bottom button passes first (the add buttons the
    // adding guard, the others the pen guard); false refuses the button.
    // Without one the buttons run at once.
    void setCommandGuard(std::function<bool(TCommandGuard)> guard) { m_guard = std::move(guard); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildOpacityMenu();
    void traceLayers();
    void run(uint32_t (*command)(CCanvasCore*), TCommandGuard guard);
    void report(uint32_t flags);
    void blendChosen(int index);
    void opacityReleased();

    TCanvasSource m_canvas;
    TUpdateSink m_changed;
    QComboBox* m_blend = nullptr;
    WidgetTrackbarSimple* m_opacity = nullptr;
    QLabel* m_percent = nullptr;
    QCheckBox* m_protect = nullptr;
    QCheckBox* m_clip = nullptr;
    QCheckBox* m_lock = nullptr;
    QCheckBox* m_showActive = nullptr;
    LayerListWidget* m_list = nullptr;
    QToolBar* m_bottom = nullptr;
    std::vector<QAction*> m_bottomActions;
    QAction* m_addMask = nullptr;
    bool m_blendFolder = false; // the kind the box was last filled for
    QString m_tracedLayers;     // the list's last traced count and current row
    CThumbnailWatch m_thumbnails;
    QMenu* m_opacityMenu = nullptr;
    QAction* m_customOpacity = nullptr;
    std::function<int()> m_customPercent;
    std::function<void(int)> m_setCustomPercent;
    std::function<bool(DialogLayerOpacity&)> m_runOpacityDialog;
    std::function<bool(TCommandGuard)> m_guard;
};

} // namespace vemo
