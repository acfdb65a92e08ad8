/*
 * Builds a form whose controls depend on the layer's type, and writes colour and effect changes
 * straight into the layer while the dialog is open. Name, halftone, frame count and draft flag
 * stay in the widgets until edit() gathers them for the opener. Live changes end in changed(),
 * which triggers the opener's redraw callback. Controls that do not apply to the layer are never
 * created, so their pointers stay null, and the readers and update methods test them and fall back
 * to fixed values.
 */
#include "ui/dialogs/layer_properties/dialog_layer_prop.h"

#include "_manga/manga_layer.h"
#include "core/ui_utils.h"
#include "ui/texts/layer_texts.h"
#include "ui/widgets/color_picker_widget.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/paint_memory_edge.h"
#include "ui/widgets/picture_widgets.h"
#include "ui/widgets/trackbar_widgets.h"

#include <QtGui/QIntValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

#include <algorithm>

namespace vemo {

namespace {

// Rows of the layer text table the dialog reads.
enum : int {
    // Two of these are bases for consecutive rows: the constructor reads kCircle + 0..2 (422 to
    // 424) for the halftone kinds and kEffectNone + 0..2 (412 to 414) for the effects. The order
    // of those table rows must match the combo box indices used below.
    kName = 400, kDraft = 401, kTitle = 402, kColor = 403, kEffect = 411, kEffectNone = 412,
    kHalftoning = 418, kDensity = 419, kLines = 420, kCircle = 422, kEnable = 425, kFrames = 426,
    kFramesUnit = 427,
};

// The new row belongs to `box` from the start, so the caller only fills it and never deletes it.
QHBoxLayout* row(QBoxLayout* box)
{
    auto* r = new QHBoxLayout;
    box->addLayout(r);
    return r;
}

QString widthText(int width) { return QString::number(width) + QStringLiteral(" px"); }

} // namespace

// Keeps a reference to the layer, which must outlive the dialog. `layerChanged` can only be
// assigned after construction, so nothing done here reaches the canvas.
DialogLayerProp::DialogLayerProp(CMangaLayer& layer, const QImage& picture, bool withFrames,
                                 QWidget* parent)
    : QDialog(parent), m_layer(layer)
{
    removeContextHelpButton(this);
    auto* box = new QVBoxLayout(this);

    thumbnail = new WidgetImage32(picture, this);
    box->addWidget(thumbnail, 0, Qt::AlignHCenter);
    QHBoxLayout* r = row(box);
    nameEdit = new QLineEdit(QString::fromStdWString(layer.name()), this);
    r->addWidget(new QLabel(layerTexts(kName), this), 1);
    r->addWidget(nameEdit, 2);

    const int type = layer.type();
    if (type == kLayerType1Bit || type == kLayerType8Bit) {
        r = row(box);
        r->addWidget(new QLabel(layerTexts(kColor), this), 10, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        auto* validator = new QIntValidator(0, 255, this);
        const char* letters[3] = {"R", "G", "B"}; // the colour model's own names
        const uint32_t colour = layer.property().color;
        for (int i = 0; i < 3; ++i) {
            auto* line = new QHBoxLayout;
            line->addWidget(new QLabel(QString::fromLatin1(letters[i]), this));
            // Channel i sits at bit 16 - 8 * i, red highest. A colour of 0x336699 fills the fields
            // with 51, 102 and 153.
            colorEdits[i] = new QLineEdit(QString::number((colour >> (16 - 8 * i)) & 0xFFu), this);
            colorEdits[i]->setValidator(validator);
            colorEdits[i]->setMinimumWidth(int(40 * uiScale()));
            line->addWidget(colorEdits[i]);
            column->addLayout(line);
            connect(colorEdits[i], &QLineEdit::textChanged, this, [this, i] { onEditChannel(i); });
        }
        column->addStretch();
        r->addLayout(column, 1);
        colorPicker = new WidgetColorLayer(this);
        // The alpha byte is forced to 255 wherever a colour goes to the picker or the layer, so
        // the stored colour's top byte has no influence here.
        colorPicker->setColor(colour | 0xFF000000u);
        // A drag shows the colour on the canvas and in the fields.
        colorPicker->setChangeCallback([this] {
            const uint32_t c = colorPicker->color();
            for (int i = 0; i < 3; ++i) {
                // textChanged also fires for setText(). Without the blocker, filling the fields
                // from the picker would re-enter onEditChannel(), which sets the picker and the
                // layer again for each field that changed.
                const QSignalBlocker block(colorEdits[i]);
                colorEdits[i]->setText(QString::number((c >> (16 - 8 * i)) & 0xFFu));
            }
            m_layer.setColor(c | 0xFF000000u);
            changed();
        });
        r->addWidget(colorPicker, 20);
    }
    if (type == kLayerType8Bit) {
        r = row(box);
        halftoneBox = new QCheckBox(layerTexts(kEnable), this);
        r->addWidget(new QLabel(layerTexts(kHalftoning), this), 1);
        r->addWidget(halftoneBox, 2);
        r = row(box);
        halftoneKind = new QComboBox(this);
        for (int i = 0; i < 3; ++i)
            halftoneKind->addItem(layerTexts(kCircle + i));
        r->addWidget(new QLabel(this), 1);
        r->addWidget(halftoneKind, 2);
        r = row(box);
        halftoneLinesBox = new QComboBox(this);
        halftoneLinesBox->setEditable(true);
        // The list offers 10 to 80 in tens, but the box is editable, so other values can be typed;
        // halftoneLines() limits them when they are read.
        for (int lines = 10; lines <= 80; lines += 10)
            halftoneLinesBox->addItem(QString::number(lines));
        r->addWidget(new QLabel(layerTexts(kDensity), this), 1);
        r->addWidget(halftoneLinesBox, 1);
        halftoneLinesUnit = new QLabel(layerTexts(kLines), this);
        r->addWidget(halftoneLinesUnit, 1);
        const TLayerProperty& p = layer.property();
        halftoneBox->setChecked(p.halftoneType != kHalftoneNone);
        // Everything except the two line kinds selects entry 0. A layer without a halftone thus
        // has circles preselected when the box is ticked.
        halftoneKind->setCurrentIndex(p.halftoneType == kHalftoneXLine   ? 1
                                      : p.halftoneType == kHalftoneYLine ? 2
                                                                         : 0);
        halftoneLinesBox->setEditText(QString::number(p.halftoneLine));
        connect(halftoneBox, &QCheckBox::toggled, this, [this] { updateHalftoneControls(); });
        // The toggled signal was connected after setChecked(), so the initial enabled state has to
        // be set by hand.
        updateHalftoneControls();
    }
    if (type == kLayerType32Bit) {
        r = row(box);
        effectBox = new QComboBox(this);
        for (int i = 0; i < 3; ++i)
            effectBox->addItem(layerTexts(kEffectNone + i));
        r->addWidget(new QLabel(layerTexts(kEffect), this), 1);
        r->addWidget(effectBox, 2);
        r = row(box);
        widthBar = new WidgetTrackbarStep(this);
        widthBar->bar.setRange(1, 10, 1);
        widthLabel = new QLabel(this);
        r->addWidget(new QLabel(this), 4);
        r->addWidget(widthBar, 7);
        r->addWidget(widthLabel, 1);
        // While the bar is pressed or moved only the label follows. The layer's width is written
        // and its cache rebuilt at the release, so a drag costs one rebuild rather than one for
        // each step.
        widthBar->moveCallback = widthBar->pressCallback = [this] {
            if (widthBar->isEnabled())
                widthLabel->setText(widthText(widthBar->bar.value()));
        };
        widthBar->releaseCallback = [this] {
            if (!widthBar->isEnabled())
                return;
            m_layer.effect().setWidth(widthBar->bar.value());
            m_layer.updateCacheAndThumbnail();
            changed();
        };
        // The clamp keeps an unexpected type within the three entries.
        effectBox->setCurrentIndex(std::clamp(layer.effect().type(), 0, 2));
        // activated fires for a choice by the user, not for setCurrentIndex(), so selecting the
        // initial entry writes nothing to the layer.
        connect(effectBox, QOverload<int>::of(&QComboBox::activated), this,
                &DialogLayerProp::onComboEffect);
        updateEffectControls();
    }
    if (withFrames) {
        r = row(box);
        framesBox = new QSpinBox(this);
        framesBox->setRange(1, 9999);
        // The range is set first, so a frame count outside 1..9999 is shown, and later returned by
        // edit(), as the nearest limit.
        framesBox->setValue(layer.frameNum());
        r->addWidget(new QLabel(layerTexts(kFrames), this), 1);
        r->addWidget(framesBox, 1);
        r->addWidget(new QLabel(layerTexts(kFramesUnit), this), 1);
    }
    r = row(box);
    draftBox = new QCheckBox(layerTexts(kDraft), this);
    draftBox->setChecked(layer.property().draft != 0);
    r->addWidget(new QLabel(this), 1);
    r->addWidget(draftBox, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    setWindowTitle(layerTexts(kTitle));
}

QSize DialogLayerProp::sizeHint() const
{
    return QSize(scaleUi(300), QDialog::sizeHint().height());
}

void DialogLayerProp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    nameEdit->setFocus(Qt::OtherFocusReason);
    nameEdit->selectAll();
}

void DialogLayerProp::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

// The callback is optional; without one the layer is still changed, but no redraw is requested.
// Callers write to the layer first, so that the redraw sees the new values.
void DialogLayerProp::changed()
{
    if (layerChanged)
        vemo::previewAtMemoryEdge(layerChanged);
}

void DialogLayerProp::applyColor(uint32_t colour)
{
    colorPicker->setColor(colour);
    m_layer.setColor(colour);
    changed();
}

// Rebuilds the whole colour from the picker's current value with one channel replaced, then passes
// it to the picker and the layer. Runs for each text change, including half-typed numbers.
void DialogLayerProp::onEditChannel(int channel)
{
    // The fields are created and connected before the picker. Without a picker color() would
    // supply black for the other two channels.
    if (!colorPicker)
        return;
    bool ok = false;
    const int value = std::clamp(colorEdits[channel]->text().toInt(&ok, 10), 0, 255);
    const int shift = 16 - 8 * channel;
    // Clears the channel's byte and puts the new one in. With 0xFF336699, channel 1 and "255", the
    // shift is 8 and the result is 0xFF33FF99. Text that is not a number, such as an emptied
    // field, counts as 0, and the clamp keeps a value from spilling into the neighbouring channel.
    const uint32_t colour = (color() & ~(0xFFu << shift)) | (uint32_t(ok ? value : 0) << shift);
    applyColor(colour | 0xFF000000u);
}

void DialogLayerProp::onComboEffect(int index)
{
    // The type must be in the layer before the next two calls: the cache is rebuilt from the
    // layer, and updateEffectControls() reads the type back from it rather than from the combo
    // box.
    m_layer.effect().setType(index);
    m_layer.updateCacheAndThumbnail();
    updateEffectControls();
    changed();
    update();
}

// Kind, density and unit label follow the tick box. They are only greyed out, so their values
// survive switching the halftone off and on again.
void DialogLayerProp::updateHalftoneControls()
{
    const bool on = halftoneBox && halftoneBox->isChecked();
    if (halftoneKind)
        halftoneKind->setEnabled(on);
    if (halftoneLinesBox)
        halftoneLinesBox->setEnabled(on);
    if (halftoneLinesUnit)
        halftoneLinesUnit->setEnabled(on);
}

void DialogLayerProp::updateEffectControls()
{
    if (!widthBar)
        return;
    const int type = m_layer.effect().type();
    // Types 1 and 2 use the width. For the others the bar is disabled and the label shows dashes,
    // while the bar keeps its last value, which stepValue() still returns.
    const bool on = type == 1 || type == 2;
    widthBar->setEnabled(on);
    widthLabel->setEnabled(on);
    if (on) {
        widthBar->bar.setValue(m_layer.effect().width());
        // Read back from the bar instead of the layer, so the label agrees with what the bar
        // holds.
        widthLabel->setText(widthText(widthBar->bar.value()));
    } else {
        widthLabel->setText(QStringLiteral("---"));
    }
    widthBar->update();
}

uint32_t DialogLayerProp::color() const
{
    return colorPicker ? colorPicker->color() | 0xFF000000u : 0xFF000000u;
}

int DialogLayerProp::effectIndex() const { return effectBox ? effectBox->currentIndex() : 0; }

int DialogLayerProp::stepValue() const { return widthBar ? widthBar->bar.value() : 1; }

int DialogLayerProp::halftoneMode() const
{
    if (!halftoneBox || !halftoneBox->isChecked())
        return kHalftoneNone;
    // Same order as the entries added in the constructor; change both together. Indices are
    // clamped because a combo box without a selection reports -1.
    const int kinds[3] = {kHalftoneCircle, kHalftoneXLine, kHalftoneYLine};
    return kinds[std::clamp(halftoneKind->currentIndex(), 0, 2)];
}

int DialogLayerProp::halftoneLines() const
{
    if (!halftoneLinesBox)
        return 60;
    bool ok = false;
    const int lines = halftoneLinesBox->currentText().toInt(&ok, 10);
    // "45" gives 45, "5" gives 10, "250" gives 100 and "abc" gives 60. The same 60 is returned
    // when the layer has no halftone controls.
    return ok ? std::clamp(lines, 10, 100) : 60;
}

// Reads the widgets, so it must be called while the dialog still exists. Colour and frame count
// are set only if their controls were built and otherwise keep the defaults of TLayerPropertyEdit.
// The halftone and effect fields are always set, with the readers' fallback values for layers that
// lack those controls.
TLayerPropertyEdit DialogLayerProp::edit() const
{
    TLayerPropertyEdit e;
    e.name = nameEdit->text().toStdWString();
    e.draft = draftBox->isChecked();
    if (colorPicker)
        e.color = color();
    e.halftoneType = halftoneMode();
    e.halftoneLines = halftoneLines();
    e.effectType = effectIndex();
    e.effectWidth = stepValue();
    if (framesBox)
        e.frames = framesBox->value();
    return e;
}

} // namespace vemo
