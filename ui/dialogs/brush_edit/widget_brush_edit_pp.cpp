/*
 * Shows a brush's post-processing values as percent sliders, two shape lists and a switch, and
 * gathers them again as one TPPPreset. getBrushInfo fills the controls from a block; choosing a
 * preset fills them from a ready set through the same showValues. A user's change sends edited,
 * and setBrushInfo then puts the controls' state into the block. m_updating keeps the reset of the
 * preset list from being taken for a choice.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_pp.h"

#include "brush/brush_info.h"
#include "controls/brush_editor.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "ui/texts/brush_preset_texts.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

namespace {

// brushEditTexts ids.
enum : int {
    kTextForceFade = 32,
    kTextEnable = 70,
    kTextPreset = 71,
    kTextStylus = 72,
    kTextFadeShape = 80,
    kTextLinear = 81,
    kTextSmooth = 82,
    kTextDrop = 83,
    kTextPoolShape = 84,
    kTextInkPool = 90,
    kTextLettering = 91,
};
// The slider labels in row order: 72..75, then 76..79.
constexpr int kSliderText[] = {72, 73, 74, 75, 76, 77, 78, 79};

} // namespace

WidgetBrushEditPP::WidgetBrushEditPP(QWidget* parent)
    : QWidget(parent), m_enable(new QCheckBox(vemo::brushEditTexts(kTextEnable), this)),
      m_preset(new QComboBox(this)), m_fadeShape(new QComboBox(this)), m_poolShape(new QComboBox(this))
{
    setContentsMargins(4, 4, 4, 4);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_enable);
    const auto comboRow = [&](int textId, QComboBox* combo) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(vemo::brushEditTexts(textId), this), 2);
        row->addWidget(combo, 4);
        row->addStretch(1);
        column->addLayout(row);
    };
    // The list index goes to ppPreset unchanged, so the entries here must stay in the order that
    // ppPreset uses, with "---" at 0.
    m_preset->addItem(QStringLiteral("---"));
    for (int id : {kTextForceFade, kTextInkPool, kTextLettering})
        m_preset->addItem(vemo::brushEditTexts(id));
    comboRow(kTextPreset, m_preset);
    for (int i = 0; i < kSliderCount; ++i) {
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setRange(0, 100);
        m_values[i] = new QLabel(this);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(vemo::brushEditTexts(kSliderText[i]), this), 2);
        row->addWidget(m_sliders[i], 4);
        row->addWidget(m_values[i], 1);
        column->addLayout(row);
        // The fade shape belongs to the two fades, so its row is put in right after the fade-out
        // slider, in the middle of the loop.
        if (i == kFadeOut) {
            m_fadeShape->addItems({vemo::brushEditTexts(kTextLinear), vemo::brushEditTexts(kTextSmooth)});
            comboRow(kTextFadeShape, m_fadeShape);
        }
        // While a slider moves only the labels follow; edited is sent once, on release, so a drag
        // causes a single store.
        connect(m_sliders[i], &QSlider::valueChanged, this, &WidgetBrushEditPP::updateLabels);
        connect(m_sliders[i], &QSlider::sliderReleased, this, [this] {
            updateLabels();
            Q_EMIT edited();
        });
    }
    m_poolShape->addItems({vemo::brushEditTexts(kTextLinear), vemo::brushEditTexts(kTextDrop)});
    comboRow(kTextPoolShape, m_poolShape);
    column->addStretch(1);
    connect(m_enable, &QCheckBox::clicked, this, [this] {
        enableControls();
        Q_EMIT edited();
    });
    // currentIndexChanged is also sent when code sets the index, unlike the activated signal of
    // the shape lists. That is why getBrushInfo needs m_updating around its reset.
    connect(m_preset, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetBrushEditPP::onComboPreset);
    for (QComboBox* shape : {m_fadeShape, m_poolShape})
        connect(shape, QOverload<int>::of(&QComboBox::activated), this, [this] {
            enableControls();
            Q_EMIT edited();
        });
    // The sliders start at 0 and no valueChanged has been sent yet, so the labels get their first
    // text here.
    updateLabels();
}

QSize WidgetBrushEditPP::sizeHint() const
{
    return {vemo::scaleUi(400), vemo::scaleUi(450)};
}

void WidgetBrushEditPP::getBrushInfo(const vemo::CBrushPP& pp, bool enable)
{
    m_updating = true;
    m_preset->setCurrentIndex(0);
    m_updating = false;
    m_enable->setEnabled(enable);
    // setChecked does not send clicked, so enableControls is called by hand below, after the
    // switch has its new state.
    m_enable->setChecked(enable && pp.on);
    showValues(vemo::ppValuesOf(pp));
    enableControls();
}

void WidgetBrushEditPP::showValues(const vemo::TPPPreset& v)
{
    // The array follows TSlider, so entry i belongs to slider i. The shape lists are not sliders
    // and are set on their own.
    const int shown[kSliderCount] = {v.stylus,    v.mouse,      v.fadeIn,    v.fadeOut,
                                     v.poolInLen, v.poolOutLen, v.poolInAdd, v.poolOutAdd};
    for (int i = 0; i < kSliderCount; ++i)
        m_sliders[i]->setValue(shown[i]);
    m_fadeShape->setCurrentIndex(v.fadeShape);
    m_poolShape->setCurrentIndex(v.poolShape);
}

vemo::TPPPreset WidgetBrushEditPP::values() const
{
    const auto at = [this](int i) { return m_sliders[i]->value(); };
    // The initialiser follows the member order of TPPPreset, not the slider order: the fade shape
    // stands between the fade-out and the pool lengths. A change in that struct has to be repeated
    // here.
    return {at(kStylus),       at(kMouse),         at(kFadeIn),         at(kFadeOut),
            m_fadeShape->currentIndex(), at(kPoolInLength), at(kPoolOutLength), at(kPoolInStrength),
            at(kPoolOutStrength), m_poolShape->currentIndex()};
}

void WidgetBrushEditPP::setBrushInfo(vemo::CBrushPP& pp) const
{
    vemo::storePPValues(pp, m_enable->isChecked(), values());
}

// Takes everything but the switch itself from the switch's state; whether the switch may be used
// is decided in getBrushInfo.
void WidgetBrushEditPP::enableControls()
{
    const bool on = m_enable->isChecked();
    m_preset->setEnabled(on);
    for (QSlider* s : m_sliders)
        s->setEnabled(on);
    m_fadeShape->setEnabled(on);
    m_poolShape->setEnabled(on);
}

void WidgetBrushEditPP::updateLabels()
{
    for (int i = 0; i < kSliderCount; ++i)
        m_values[i]->setText(vemo::UiLanguage::percentText(m_sliders[i]->value()));
}

void WidgetBrushEditPP::onComboPreset(int index)
{
    if (m_updating)
        return;
    // An index without a preset leaves the sliders as they are, yet edited is still sent. With a
    // preset, the values are in place before the store reads them.
    if (const vemo::TPPPreset* p = vemo::ppPreset(index))
        showValues(*p);
    Q_EMIT edited();
}
