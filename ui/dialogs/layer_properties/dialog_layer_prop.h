// The property sheet of one layer (not a text or vector layer): its name,
// the colour of a 1- or 8-bit layer, the halftone screen of an 8-bit layer,
// the watercolour edge of a 32-bit layer, the frame count of a top-level
// layer in animation mode, and the draft flag. Colour and effect changes go
// to the layer at once, so the canvas shows them; the opener makes them
// final or takes them back (commands/layer_property_edit.h).
#pragma once

#include "commands/layer_property_edit.h"

#include <QtWidgets/QDialog>

#include <functional>

class QCheckBox;
class QImage;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class WidgetImage32;

namespace vemo {

class CMangaLayer;
class WidgetColorLayer;
class WidgetTrackbarStep;

class DialogLayerProp : public QDialog {
public:
    // `thumbnail`: the layer's picture shown above the name (null: an empty
    // row). `withFrames`: the document is in animation mode and the
    // layer is at the top level.
    DialogLayerProp(CMangaLayer& layer, const QImage& thumbnail, bool withFrames,
                    QWidget* parent = nullptr);

    // Runs after every change the dialog writes into the layer (the canvas
    // lays itself out again and redraws).
    std::function<void()> layerChanged;

    // The values for the opener once the dialog was accepted.
    TLayerPropertyEdit edit() const;

    uint32_t color() const;
    int effectIndex() const;
    int stepValue() const;
    int halftoneMode() const;  // 0 off, else 1 dots, 2 horizontal, 3 vertical lines
    int halftoneLines() const; // 10..100; 60 when not a number
    QSize sizeHint() const override;

    WidgetImage32* thumbnail = nullptr;
    QLineEdit* nameEdit = nullptr;
    QCheckBox* draftBox = nullptr;
    QLineEdit* colorEdits[3] = {nullptr, nullptr, nullptr}; // 1- and 8-bit layers
    WidgetColorLayer* colorPicker = nullptr;
    QCheckBox* halftoneBox = nullptr; // 8-bit layers
    QComboBox* halftoneKind = nullptr;
    QComboBox* halftoneLinesBox = nullptr;
    QLabel* halftoneLinesUnit = nullptr;
    QComboBox* effectBox = nullptr; // 32-bit layers
    WidgetTrackbarStep* widthBar = nullptr;
    QLabel* widthLabel = nullptr;
    QSpinBox* framesBox = nullptr; // animation mode, top level

    void onEditChannel(int channel);
    void onComboEffect(int index);
    void updateHalftoneControls();
    void updateEffectControls();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void applyColor(uint32_t colour);
    void changed();

    CMangaLayer& m_layer;
};

} // namespace vemo
