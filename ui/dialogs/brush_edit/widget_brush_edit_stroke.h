// One stroke of a unified brush on its tab of the unified page: how the
// stroke composites with the others (merge method and blend), its drawing
// method, anti-aliasing, dab interval, width and opacity with their pen
// inputs, the choice among its tips, its colour and colour mixing, colour
// jitter, scatter, stippling and offset; and its tips, one at a time: added,
// duplicated, deleted, their shape, material image or path, properties and
// colour; and its paper texture. The page shows a stroke and hands
// its values back; a dragged slider asks for a store once it has rested for
// more than 300 ms, and again when it is released.
#pragma once

#include "canvas/image_view.h"
#include "core/curve.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class WidgetBrushTipList;
class WidgetColorSelector;
class WidgetImage32;
class WidgetInputControls;

namespace vemo {
class CBrushStroke;
class CBrushUnified;
}

class WidgetBrushEditStroke : public QWidget {
    Q_OBJECT
public:
    // The sliders in page order.
    enum TSlider : int {
        kAASoftness,
        kInterval,
        kWidth,
        kOpacity,
        kWcMix,
        kWcWater,
        kWcExt,
        kJitterHue,
        kJitterLight,
        kJitterAlpha,
        kScatterTimes,
        kScatterSize,
        kScatterJitter,
        kScatterSpread,
        kStippleDensity,
        kOffsetX,
        kOffsetY,
        kTextureEffect,
        kTextureScale,
        kTextureBrightness,
        kTextureContrast,
        kSliderCount
    };
    // The current tip's sliders.
    enum TTipSlider : int {
        kTipAngle,
        kTipAngleJitter,
        kTipScale,
        kTipWeight,
        kTipHardness,
        kTipOpacity,
        kTipJitterHue,
        kTipJitterLight,
        kTipJitterAlpha,
        kTipSliderCount
    };
    enum TTipCheck : int { kTipRotateAlong, kTipSoftEdge, kTipInherit, kTipCheckCount };
    enum TCombo : int {
        kMerge,
        kBlend,
        kDraw,
        kAA,
        kTipIndex,
        kTipOrder,
        kColor,
        kMix,
        kTipList,
        kTipShape,
        kMaterial,
        kTipColor,
        kTexture,
        kTextureOp,
        kComboCount
    };
    // More tips than the tip-image cache has slots would draw wrong images.
    static constexpr int kMaxTips = 64;
    enum TCheck : int {
        kPrioritizeAA,
        kOpacityByInterval,
        kScatter,
        kStipple,
        kOffsetPressure,
        kTextureInvert,
        kTextureRandom,
        kCheckCount
    };
    enum TInputs : int {
        kWidthInputs,
        kOpacityInputs,
        kWcMixInputs,
        kWcWaterInputs,
        kWcExtInputs,
        kTextureInputs,
        kInputsCount
    };

    explicit WidgetBrushEditStroke(QWidget* parent = nullptr);

    // -1 until the first stroke is shown.
    int strokeIndex = -1;

    // Shows stroke `stroke`; its input curves and specified colour are
    // edited in place in the block, which must outlive the page's binding
    // (unbind lets go).
    void getBrushUnified(vemo::CBrushUnified& unified, int stroke, int tip = 0);
    void unbind();
    // The page's values into the stroke.
    void store(vemo::CBrushStroke& stroke) const;
    void updateValueLabels();
    // Which controls the stroke's and tip tip's settings leave open: merge
    // and blend only for a later stroke of several not drawn on the layer,
    // scatter settings only while scattering, texture settings only with a
    // texture, and so on. A tip index outside the stroke counts as no tip.
    void enableDisable(const vemo::CBrushUnified& unified, int stroke, int tip);
    // The same for the tip the page shows.
    void enableDisableForStroke(const vemo::CBrushUnified& unified, int stroke);
    // The same for the editor's brush as the page shows it.
    void enableDisableCurrent();
    double interval() const;
    bool storePending() const { return m_storePending; }
    // The stroke's specified colour as the selector chose it.
    void setStrokeColor(uint32_t argb);
    void setTipColor(uint32_t argb);
    int currentTip() const;
    // Shows tip i of the stroke (nothing is stored).
    void selectTip(int i);
    // The tip operations; each stores the page afterwards.
    void addTip();
    void duplicateTip();
    void removeTip();
    void setTipShape(int shape);
    void chooseMaterial(int index);
    // The path dialog over the current tip's path text.
    void editPath();
    // The material list read again from the folder, the current tip's image
    // chosen in it.
    void reloadMaterials();
    const QStringList& materialNames() const { return m_materials; }
    const std::string& pathText() const { return m_pathText; }
    // The texture list read again from the texture folder, the stroke's
    // texture chosen in it.
    void reloadTextureList();
    const QStringList& textureNames() const { return m_textures; }
    // The stroke's texture settings back to their defaults, its file kept.
    void resetTexture();
    // The two texture previews, before and after the stroke's processing:
    // grey without a texture. Drawn at every load, slider release, store
    // after a rest, reset and reload.
    void renderTexturePreviews();
    WidgetImage32* texturePreview(int i) const { return m_texturePreviews[i]; }
    // The tip strip, its cells the stroke's tips.
    WidgetBrushTipList* tipList() const { return m_tipList; }

    QComboBox* combo(int i) const { return m_combos[i]; }
    QCheckBox* check(int i) const { return m_checks[i]; }
    QCheckBox* tipCheck(int i) const { return m_tipChecks[i]; }
    QSlider* tipSlider(int i) const { return m_tipSliders[i]; }
    QLabel* tipValueLabel(int i) const { return m_tipValues[i]; }
    QPushButton* addTipButton() const { return m_addTip; }
    QPushButton* duplicateTipButton() const { return m_duplicateTip; }
    QPushButton* removeTipButton() const { return m_removeTip; }
    QPushButton* reloadMaterialsButton() const { return m_reloadMaterials; }
    QPushButton* pathButton() const { return m_path; }
    QPushButton* resetTextureButton() const { return m_resetTexture; }
    QLabel* tipHeader(int i) const { return m_tipHeaders[i]; }
    QSlider* slider(int i) const { return m_sliders[i]; }
    QLabel* valueLabel(int i) const { return m_values[i]; }
    WidgetInputControls* inputs(int i) const { return m_inputs[i]; }
    WidgetColorSelector* colorSelector() const { return m_color; }

Q_SIGNALS:
    // A control changed: the dialog stores every page.
    void edited();

protected:
    void timerEvent(QTimerEvent* event) override;
    // A store waiting when the page hides is dropped with its timer.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuildTipCombo();
    // The strip repainted after the tips or the current tip changed.
    void refreshTipList();
    void updateTipHeaders();
    // After a change of the tip list: the tip shown, its images read again
    // and the page stored.
    void afterTipChange(int shown);
    void connectSlider(QSlider* slider, int signals);

    QComboBox* m_combos[kComboCount] = {};
    QCheckBox* m_checks[kCheckCount] = {};
    QSlider* m_sliders[kSliderCount] = {};
    QLabel* m_values[kSliderCount] = {};
    WidgetInputControls* m_inputs[kInputsCount] = {};
    WidgetColorSelector* m_color = nullptr;
    WidgetColorSelector* m_tipColor = nullptr;
    QCheckBox* m_tipChecks[kTipCheckCount] = {};
    QSlider* m_tipSliders[kTipSliderCount] = {};
    QLabel* m_tipValues[kTipSliderCount] = {};
    QLabel* m_tipHeaders[4] = {};
    QPushButton* m_addTip = nullptr;
    QPushButton* m_duplicateTip = nullptr;
    QPushButton* m_removeTip = nullptr;
    QPushButton* m_reloadMaterials = nullptr;
    QPushButton* m_path = nullptr;
    QPushButton* m_resetTexture = nullptr;
    WidgetBrushTipList* m_tipList = nullptr;
    WidgetImage32* m_texturePreviews[2] = {};
    vemo::CImageView m_textureImages[2];
    QStringList m_materials;
    QStringList m_textures;
    std::string m_pathText;
    vemo::CBrushUnified* m_unified = nullptr;
    vemo::CBrushStroke* m_stroke = nullptr;
    vemo::CPiecewiseMap m_intervalMap;
    bool m_storePending = false;
    int64_t m_lastSliderMove = 0;
    int m_timer = 0;
};
