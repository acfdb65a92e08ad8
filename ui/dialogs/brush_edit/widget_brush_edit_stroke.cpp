#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"

#include "brush/brush_info.h"
#include "controls/brush_editor.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/brush_edit/widget_input_controls.h"
#include "ui/panels/layers/layer_blend_items.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimerEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRestMs = 300;
constexpr int kTimerMs = 100;
constexpr int kSpacing = 14;

// The stroke page's labels are the same in every interface language.
QString fixed(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString indented(const char* utf8)
{
    return QStringLiteral("   ") + fixed(utf8);
}

int percentOf(double v)
{
    return int(v * 100.0);
}

} // namespace

WidgetBrushEditStroke::WidgetBrushEditStroke(QWidget* parent)
    : QWidget(parent), m_merge(new QComboBox(this)), m_blend(new QComboBox(this)), m_draw(new QComboBox(this)),
      m_aa(new QComboBox(this)),
      m_prioritizeAA(new QCheckBox(fixed("より不透明な時だけ合成 (AA品質優先)"), this)),
      m_opacityByInterval(new QCheckBox(fixed("不透明度の自動調整 (描画間隔から)"), this)),
      m_widthInputs(new WidgetInputControls(this)), m_opacityInputs(new WidgetInputControls(this))
{
    vemo::setupStrokeIntervalMap(m_intervalMap);
    auto* column = new QVBoxLayout(this);
    const auto row = [&](const QString& label, QWidget* control, QWidget* value) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(label, this), 2);
        line->addWidget(control, 4);
        if (value)
            line->addWidget(value, 1);
        else
            line->addStretch(1);
        column->addLayout(line);
    };
    const auto alone = [&](QWidget* w) {
        auto* line = new QHBoxLayout;
        line->addWidget(w, 0);
        column->addLayout(line);
    };
    const auto slider = [&](int i, int minimum, int maximum, const char* label) {
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setRange(minimum, maximum);
        m_values[i] = new QLabel(this);
        row(fixed(label), m_sliders[i], m_values[i]);
    };

    column->addWidget(new QLabel(fixed("複数ストローク合成"), this));
    m_merge->addItems({fixed("通常 (ブレンドで合成)"), fixed("クリッピング (ブレンドで合成)"), fixed("マスク"),
                       fixed("ステンシル")});
    row(indented("マージ方式"), m_merge, nullptr);
    m_blend->setMaxVisibleItems(40);
    m_blend->setMaximumWidth(vemo::scaleUi(250));
    vemo::addLayerBlend(m_blend);
    row(indented("ブレンド"), m_blend, nullptr);
    column->addSpacing(vemo::scaleUi(kSpacing));
    m_draw->addItems({fixed("通常"), fixed("ローラー")});
    row(fixed("描画方法"), m_draw, nullptr);
    column->addSpacing(vemo::scaleUi(kSpacing));
    m_aa->addItems({fixed("全体設定に従う"), fixed("有効"), fixed("無効")});
    row(fixed("アンチエイリアス"), m_aa, nullptr);
    slider(kAASoftness, 0, 5, "AA柔らかさ");
    alone(m_prioritizeAA);
    column->addSpacing(vemo::scaleUi(kSpacing));
    slider(kInterval, 0, vemo::kStrokeIntervalSteps, "描画間隔");
    column->addSpacing(vemo::scaleUi(kSpacing));
    slider(kWidth, 1, 300, "ストローク幅");
    m_widthInputs->setInputText(0, fixed("ストローク幅 (筆圧影響)"));
    m_widthInputs->setInputText(1, fixed("ストローク幅 (速度影響)"));
    column->addWidget(m_widthInputs);
    column->addSpacing(vemo::scaleUi(kSpacing));
    slider(kOpacity, 0, 100, "不透明度");
    alone(m_opacityByInterval);
    m_opacityInputs->setInputText(0, fixed("不透明度 (筆圧影響)"));
    m_opacityInputs->setInputText(1, fixed("不透明度 (速度影響)"));
    column->addWidget(m_opacityInputs);
    for (WidgetInputControls* inputs : {m_widthInputs, m_opacityInputs}) {
        inputs->setChangeCallback([this] { Q_EMIT edited(); });
        // Curves are edited in the brush itself, so only while it may change.
        inputs->setEditCheck([] {
            DialogBrushEdit* editor = DialogBrushEdit::instance();
            return editor && editor->mayWrite();
        });
    }
    column->addStretch(0);

    for (QComboBox* combo : {m_merge, m_blend, m_draw, m_aa})
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditStroke::edited);
    for (QCheckBox* box : {m_prioritizeAA, m_opacityByInterval})
        connect(box, &QCheckBox::clicked, this, &WidgetBrushEditStroke::edited);
    for (QSlider* s : m_sliders) {
        connect(s, &QSlider::sliderMoved, this, [this] {
            updateValueLabels();
            m_storePending = true;
            m_lastSliderMove = vemo::elapsedMs();
        });
        connect(s, &QSlider::sliderReleased, this, [this] {
            updateValueLabels();
            m_storePending = false;
            Q_EMIT edited();
        });
    }
    updateValueLabels();
    m_timer = startTimer(kTimerMs, Qt::CoarseTimer);
}

void WidgetBrushEditStroke::getBrushUnified(vemo::CBrushUnified& unified, int stroke)
{
    const int si = std::clamp(stroke, 0, vemo::CBrushUnified::kStrokeCount - 1);
    strokeIndex = si;
    vemo::CBrushStroke& s = unified.stroke[si];
    m_widthInputs->bindInputs(&s.uSizeControl);
    m_opacityInputs->bindInputs(&s.uOpacityControl);
    m_merge->setCurrentIndex(std::clamp(s.mergeMode(), 0, 3));
    m_blend->setCurrentIndex(vemo::blendModeToComboIndex(s.subMode(), false));
    m_draw->setCurrentIndex(std::clamp(s.drawMode(), 0, 1));
    m_aa->setCurrentIndex(std::clamp(s.uAA, 0, 2));
    m_prioritizeAA->setChecked(s.uPrioritizeAA != 0);
    m_opacityByInterval->setChecked(s.uOpacityByInterval != 0);
    const int values[kSliderCount] = {s.uAASoftness, int(m_intervalMap.positionOf(s.interval(), vemo::kStrokeIntervalSteps)),
                                      percentOf(s.uSizeMul), percentOf(s.uOpacity)};
    for (int i = 0; i < kSliderCount; ++i) {
        const QSignalBlocker block(m_sliders[i]);
        m_sliders[i]->setValue(values[i]);
    }
    m_storePending = false;
    updateValueLabels();
}

void WidgetBrushEditStroke::unbind()
{
    m_widthInputs->bindInputs(nullptr);
    m_opacityInputs->bindInputs(nullptr);
}

double WidgetBrushEditStroke::interval() const
{
    return m_intervalMap.valueAt(m_sliders[kInterval]->value(), vemo::kStrokeIntervalSteps);
}

void WidgetBrushEditStroke::store(vemo::CBrushStroke& s) const
{
    s.setMergeMode(m_merge->currentIndex());
    s.setSubMode(vemo::comboIndexToBlendMode(m_blend->currentIndex(), false));
    s.setDrawMode(m_draw->currentIndex());
    s.uAA = m_aa->currentIndex();
    s.uAASoftness = m_sliders[kAASoftness]->value();
    s.uPrioritizeAA = m_prioritizeAA->isChecked() ? 1 : 0;
    s.setInterval(interval());
    s.uSizeMul = m_sliders[kWidth]->value() / 100.0;
    s.uOpacity = m_sliders[kOpacity]->value() / 100.0;
    s.uOpacityByInterval = m_opacityByInterval->isChecked() ? 1 : 0;
    // The input boxes wrote their flags; the tables follow the curves.
    s.uSizeControl.collectCurves();
    s.uOpacityControl.collectCurves();
}

void WidgetBrushEditStroke::updateValueLabels()
{
    const QString percent = QStringLiteral(" %");
    m_values[kAASoftness]->setText(QString::number(m_sliders[kAASoftness]->value()));
    m_values[kInterval]->setText(QString::fromStdString(vemo::strokeIntervalText(interval())) + percent);
    for (int i : {kWidth, kOpacity})
        m_values[i]->setText(QString::number(m_sliders[i]->value()) + percent);
}

void WidgetBrushEditStroke::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer || !m_storePending || vemo::elapsedMs() - m_lastSliderMove <= kRestMs)
        return;
    m_storePending = false;
    Q_EMIT edited();
}
