// The brush editor: a modeless dialog that edits one brush of the brush list
// in place. It holds a pointer to the list's record, not a copy, so every
// change is in the brush the next stroke draws with as soon as the dialog
// writes it; brushApplied then asks the panels that show the brush to
// refresh. At every load the dialog keeps a backup of the brush, which
// "Revert to Original Settings" and Cancel copy back; OK, Esc and the
// window's close button keep the edits. Nothing is written to disk here.
//
// Left: a preview of the brush and the fields every kind has (name, kind,
// blend, material, width, minimum width, opacity, three switches) and, for
// a unified brush, one preview per enabled stroke. Right: the kind's pages
// (options or the unified block, pen pressure curve, texture,
// post-processing) and the buttons.
//
// One instance per process (instance()), made by the brush list on first
// use and kept until the end.
#pragma once

#include "ui/widgets/brush_option_labels.h"

#include <QtWidgets/QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class WidgetBrushEditOption;
class WidgetBrushEditOption2;
class WidgetBrushEditPP;
class WidgetBrushEditPressure;
class WidgetBrushEditPreview;
class WidgetBrushEditTexture;

namespace vemo {
class CBrushInfo;
class CPaintState;
class WidgetTrackbarSimple;
class WidgetTrackbarSimple2;
}

class DialogBrushEdit : public QDialog {
    Q_OBJECT
public:
    // paint's tip-image caches take the images of a material the dialog
    // chooses; it must outlive the dialog.
    explicit DialogBrushEdit(vemo::CPaintState* paint, QWidget* parent = nullptr);
    ~DialogBrushEdit() override;

    // The dialog, or null before the first one is made.
    static DialogBrushEdit* instance();

    // The brush's records change only while no canvas draws with them:
    // while busy answers true every write is refused and the controls show
    // the brush again. live answers whether a record is still one of the
    // list's (a brush that left the list is forgotten, never written).
    // eraserTool answers whether the eraser tool is current (the Type list
    // then offers the eraser only).
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }
    void setLiveCheck(std::function<bool(const vemo::CBrushInfo*)> live) { m_live = std::move(live); }
    void setEraserToolCheck(std::function<bool()> eraserTool) { m_eraserTool = std::move(eraserTool); }

    // Shows brush and takes its backup; null copies the backup back into the
    // edited brush and shows it again. With selectName the name's text is
    // selected.
    void getBrushInfo(vemo::CBrushInfo* brush, bool selectName);
    // Every control into the edited brush, then the previews and
    // brushApplied.
    void setBrushInfo();
    // The three bars (and the texture strength) into the brush, and their
    // value texts.
    void applyBarValues();
    void showOpacity();
    // The brush's size and opacity changed elsewhere (the control or size
    // panel): the bars show them, and the next store keeps them.
    void showBarsOfBrush();
    void updatePreview();
    void updateStrokePreviews();
    void refreshPreviews();
    void enableRevert();
    // The Type list entry is chosen: the kind changes (with its defaults on
    // the ordinary list) and the brush is shown again.
    void onTypeSelect();
    // Material entry index becomes the image of stroke 0's first tip.
    void onBmpSelect(int index);
    // The typed width, clamped to 0.1..2000 (above 2000 the text becomes
    // "2000"); text that is no number changes nothing.
    void onEditWidthUp();
    void onRevert();
    // Cancel: revert, then hide, then cancelled.
    void onReject();
    // The brush leaves the dialog (it is about to go away): nothing is
    // written to it any more and a pending option store is dropped.
    void forgetBrush(const vemo::CBrushInfo* brush);
    // The specified colour of the unified brush's current stroke, written at
    // once.
    void setStrokeColor(uint32_t argb);
    // The specified colour of the current stroke's current tip.
    void setTipColor(uint32_t argb);
    // Stroke `stroke`'s tip images read again into the paint state.
    void reloadStrokeTips(int stroke);
    // The brush's textures read again into the paint state, then the
    // previews.
    void reloadTextures();
    // The current stroke page's tip and its choice; reloadTipsIfVisible
    // reads the material list again while a unified brush is shown.
    int currentTipIndex() const;
    void selectTip(int tip);
    void reloadTipsIfVisible();
    // Whether the edited brush may be written now (see setBusyCheck).
    bool mayWrite() { return canWrite(); }

    // Option labels of the kinds whose options the kind fixes, as the brush
    // control panel shows them too; labels holds kOptionLabelSlots labels in
    // row order. Any other kind: nothing changes.
    static void applyOptionLabels(const vemo::CBrushInfo& brush, QLabel* const* labels)
    {
        ::applyOptionLabels(brush, labels);
    }

    vemo::CBrushInfo* brush() const { return m_brush; }
    const vemo::CBrushInfo& backupBrush() const { return *m_backup; }
    bool pendingApply() const { return m_pendingApply; }
    // The tab chosen last, current again at every load.
    static int lastTab;

    QLineEdit* nameEdit() const { return m_name; }
    QComboBox* kindCombo() const { return m_kind; }
    QComboBox* blendCombo() const { return m_blend; }
    QLabel* materialLabel() const { return m_materialLabel; }
    QComboBox* materialCombo() const { return m_material; }
    const QStringList& materialFiles() const { return m_materialFiles; }
    vemo::WidgetTrackbarSimple2* widthBar() const { return m_widthBar; }
    QLineEdit* widthEdit() const { return m_widthEdit; }
    vemo::WidgetTrackbarSimple* opacityBar() const { return m_opacityBar; }
    QLabel* opacityLabel() const { return m_opacityValue; }
    vemo::WidgetTrackbarSimple* minWidthBar() const { return m_minBar; }
    QLabel* minWidthLabel() const { return m_minValue; }
    QCheckBox* sizeByPressureBox() const { return m_sizeByPressure; }
    QCheckBox* opacityByPressureBox() const { return m_opacityByPressure; }
    QCheckBox* softEdgeBox() const { return m_softEdge; }
    QTabWidget* tabs() const { return m_tabs; }
    WidgetBrushEditPreview* mainPreview() const { return m_preview; }
    WidgetBrushEditPreview* strokePreview(int i) const { return m_strokePreviews[i]; }
    WidgetBrushEditOption* optionPage() const { return m_option; }
    WidgetBrushEditOption2* unifiedPage() const { return m_option2; }
    // The current stroke tab of the unified page.
    int currentStrokeIndex() const;
    WidgetBrushEditPressure* pressurePage() const { return m_pressure; }
    WidgetBrushEditTexture* texturePage() const { return m_texture; }
    WidgetBrushEditPP* ppPage() const { return m_pp; }
    QPushButton* revertButton() const { return m_revert; }

Q_SIGNALS:
    // The edited brush changed: the brush preview, list and control panels
    // show it again.
    void brushApplied();
    // Cancel reverted the edits and hid the dialog.
    void cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The brush may be written now.
    bool canWrite();
    // Steps of a load that show the edited brush (no backup taken).
    void showBrush(bool selectName);
    // Width, minimum width and opacity bars from the brush.
    void showBarValues();
    void fillKindCombo(int list);
    void fillMaterialCombo();
    void rebuildTabs();
    void setBrushInfoName();
    void showOptionLabels();
    void applyInfo();
    void onSlideChanged();
    void onTabChanged(int index);
    void onTextureChosen(const QString& fileName);
    void onSwapStrokes();

    vemo::CPaintState* m_paint;
    WidgetBrushEditPreview* m_preview;
    WidgetBrushEditPreview* m_strokePreviews[3] = {};
    QLineEdit* m_name;
    QComboBox* m_kind;
    QComboBox* m_blend;
    QLabel* m_materialLabel;
    QComboBox* m_material;
    QStringList m_materialFiles;
    vemo::WidgetTrackbarSimple2* m_widthBar;
    QLineEdit* m_widthEdit;
    vemo::WidgetTrackbarSimple* m_opacityBar;
    QLabel* m_opacityValue;
    vemo::WidgetTrackbarSimple* m_minBar;
    QLabel* m_minValue;
    QCheckBox* m_sizeByPressure;
    QCheckBox* m_opacityByPressure;
    QCheckBox* m_softEdge;
    QTabWidget* m_tabs;
    WidgetBrushEditOption* m_option;
    WidgetBrushEditOption2* m_option2;
    WidgetBrushEditPressure* m_pressure;
    WidgetBrushEditTexture* m_texture;
    QScrollArea* m_ppScroll;
    WidgetBrushEditPP* m_pp;
    QPushButton* m_revert;
    vemo::CBrushInfo* m_brush = nullptr;
    int m_brushId = 0;
    std::unique_ptr<vemo::CBrushInfo> m_backup;
    int m_kindList = 0;
    int m_timer = 0;
    bool m_pendingApply = false;
    uint32_t m_lastChangeTime = 0;
    bool m_rebuildingTabs = false;
    std::function<bool()> m_busy;
    std::function<bool(const vemo::CBrushInfo*)> m_live;
    std::function<bool()> m_eraserTool;
};
