#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"

#include "brush/brush_info.h"
#include "controls/brush_editor.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/brush_edit/widget_input_controls.h"
#include "ui/panels/layers/layer_blend_items.h"
#include "ui/widgets/widget_color_selector.h"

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

using Stroke = vemo::CBrushStroke;
using Page = WidgetBrushEditStroke;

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

enum TFormat { kPlain, kPercent, kTimes };
enum TSignals { kDragRelease, kReleaseOnly, kDragOnly };

// A slider: its row, range, label format, which of its signals store, and
// the stroke field it shows (null for the interval, which goes through the
// page's map).
struct TSliderRow {
    int id;
    const char* label;
    bool indent;
    int minimum;
    int maximum;
    TFormat format;
    TSignals signals;
    int (*load)(const Stroke&);
    void (*store)(Stroke&, int);
};

int percent(double v)
{
    return int(v * 100.0);
}

const TSliderRow kSliderRows[] = {
    {Page::kAASoftness, "AA柔らかさ", false, 0, 5, kPlain, kDragRelease,
     [](const Stroke& s) { return int(s.uAASoftness); }, [](Stroke& s, int v) { s.uAASoftness = v; }},
    {Page::kInterval, "描画間隔", false, 0, vemo::kStrokeIntervalSteps, kPercent, kDragRelease, nullptr, nullptr},
    {Page::kWidth, "ストローク幅", false, 1, 300, kPercent, kDragRelease,
     [](const Stroke& s) { return percent(s.uSizeMul); }, [](Stroke& s, int v) { s.uSizeMul = v / 100.0; }},
    {Page::kOpacity, "不透明度", false, 0, 100, kPercent, kDragRelease,
     [](const Stroke& s) { return percent(s.uOpacity); }, [](Stroke& s, int v) { s.uOpacity = v / 100.0; }},
    {Page::kWcMix, "混色強さ", true, 0, 100, kPlain, kReleaseOnly, [](const Stroke& s) { return int(s.uWcMix); },
     [](Stroke& s, int v) { s.uWcMix = v; }},
    {Page::kWcWater, "水分量", true, 0, 100, kPlain, kReleaseOnly, [](const Stroke& s) { return int(s.uWcWater); },
     [](Stroke& s, int v) { s.uWcWater = v; }},
    {Page::kWcExt, "色延び", true, 0, 100, kPlain, kReleaseOnly, [](const Stroke& s) { return int(s.uWcExt); },
     [](Stroke& s, int v) { s.uWcExt = v; }},
    {Page::kJitterHue, "ジッター (色相)", true, 0, 100, kPlain, kReleaseOnly,
     [](const Stroke& s) { return int(s.colorJitter.uColorJitterHue); },
     [](Stroke& s, int v) { s.colorJitter.uColorJitterHue = v; }},
    {Page::kJitterLight, "ジッター (明るさ)", true, 0, 100, kPlain, kReleaseOnly,
     [](const Stroke& s) { return int(s.colorJitter.uColorJitterLight); },
     [](Stroke& s, int v) { s.colorJitter.uColorJitterLight = v; }},
    {Page::kJitterAlpha, "ジッター (不透明度)", true, 0, 100, kPlain, kReleaseOnly,
     [](const Stroke& s) { return int(s.colorJitter.uColorJitterAlpha); },
     [](Stroke& s, int v) { s.colorJitter.uColorJitterAlpha = v; }},
    {Page::kScatterTimes, "散布強さ", true, 1, 300, kTimes, kDragOnly,
     [](const Stroke& s) { return int(s.uScatterTimes); }, [](Stroke& s, int v) { s.uScatterTimes = v; }},
    {Page::kScatterSize, "粒子サイズ", true, 1, 200, kPercent, kDragOnly,
     [](const Stroke& s) { return int(s.uScatterSizePer); }, [](Stroke& s, int v) { s.uScatterSizePer = v; }},
    {Page::kScatterJitter, "粒子サイズ (ジッター)", true, 1, 100, kPlain, kDragOnly,
     [](const Stroke& s) { return int(s.uScatterRandomPer); }, [](Stroke& s, int v) { s.uScatterRandomPer = v; }},
    {Page::kScatterSpread, "散布範囲", true, 0, 200, kPercent, kDragOnly,
     [](const Stroke& s) { return percent(s.uScatterSpread); },
     [](Stroke& s, int v) { s.uScatterSpread = v / 100.0; }},
    {Page::kStippleDensity, "点描密度", true, 100, 1000, kPercent, kDragOnly,
     [](const Stroke& s) { return int(s.uScatterPointDensityPer); },
     [](Stroke& s, int v) { s.uScatterPointDensityPer = v; }},
    {Page::kOffsetX, "オフセット X", true, -300, 300, kPercent, kDragRelease,
     [](const Stroke& s) { return int(s.uOfsXPer); }, [](Stroke& s, int v) { s.uOfsXPer = v; }},
    {Page::kOffsetY, "オフセット Y", true, -300, 300, kPercent, kDragRelease,
     [](const Stroke& s) { return int(s.uOfsYPer); }, [](Stroke& s, int v) { s.uOfsYPer = v; }},
};
static_assert(sizeof(kSliderRows) / sizeof(kSliderRows[0]) == Page::kSliderCount, "one row per slider");

// The stroke's colour mode as the colour list shows it: transparency shows
// as the foreground colour.
int colorIndex(int mode)
{
    return mode >= Stroke::kColorFore && mode <= Stroke::kColorMat ? mode : Stroke::kColorFore;
}

void strokeColorCallback(int color, int)
{
    if (DialogBrushEdit* editor = DialogBrushEdit::instance())
        editor->setStrokeColor(uint32_t(color));
}

} // namespace

WidgetBrushEditStroke::WidgetBrushEditStroke(QWidget* parent) : QWidget(parent)
{
    vemo::setupStrokeIntervalMap(m_intervalMap);
    for (QComboBox*& c : m_combos)
        c = new QComboBox(this);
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
    const auto header = [&](const char* text) { column->addWidget(new QLabel(fixed(text), this)); };
    const auto spacing = [&] { column->addSpacing(vemo::scaleUi(kSpacing)); };
    const auto slider = [&](int id) {
        const TSliderRow& r = kSliderRows[id];
        m_sliders[id] = new QSlider(Qt::Horizontal, this);
        m_sliders[id]->setRange(r.minimum, r.maximum);
        m_values[id] = new QLabel(this);
        row(r.indent ? indented(r.label) : fixed(r.label), m_sliders[id], m_values[id]);
    };
    const auto comboRow = [&](int id, const char* label, bool indent, const QStringList& items) {
        m_combos[id]->addItems(items);
        row(indent ? indented(label) : fixed(label), m_combos[id], nullptr);
    };
    const auto checkRow = [&](int id, const char* label, const char* text) {
        m_checks[id] = new QCheckBox(fixed(text), this);
        if (label) {
            row(indented(label), m_checks[id], nullptr);
        } else {
            auto* line = new QHBoxLayout;
            line->addWidget(m_checks[id], 0);
            column->addLayout(line);
        }
    };
    const auto inputs = [&](int id, const char* pressure, const char* speed) {
        m_inputs[id] = new WidgetInputControls(this);
        m_inputs[id]->setInputText(0, fixed(pressure));
        m_inputs[id]->setInputText(1, fixed(speed));
        column->addWidget(m_inputs[id]);
    };
    const char* const enableText = "有効にする";

    header("複数ストローク合成");
    comboRow(kMerge, "マージ方式", true,
             {fixed("通常 (ブレンドで合成)"), fixed("クリッピング (ブレンドで合成)"), fixed("マスク"), fixed("ステンシル")});
    m_combos[kBlend]->setMaxVisibleItems(40);
    m_combos[kBlend]->setMaximumWidth(vemo::scaleUi(250));
    vemo::addLayerBlend(m_combos[kBlend]);
    row(indented("ブレンド"), m_combos[kBlend], nullptr);
    spacing();
    comboRow(kDraw, "描画方法", false, {fixed("通常"), fixed("ローラー")});
    spacing();
    comboRow(kAA, "アンチエイリアス", false, {fixed("全体設定に従う"), fixed("有効"), fixed("無効")});
    slider(kAASoftness);
    checkRow(kPrioritizeAA, nullptr, "より不透明な時だけ合成 (AA品質優先)");
    spacing();
    slider(kInterval);
    spacing();
    slider(kWidth);
    inputs(kWidthInputs, "ストローク幅 (筆圧影響)", "ストローク幅 (速度影響)");
    spacing();
    slider(kOpacity);
    checkRow(kOpacityByInterval, nullptr, "不透明度の自動調整 (描画間隔から)");
    inputs(kOpacityInputs, "不透明度 (筆圧影響)", "不透明度 (速度影響)");
    spacing();
    header("先端画像の選択 (複数先端時)");
    m_combos[kTipIndex]->setMaxVisibleItems(40);
    comboRow(kTipIndex, "先端インデックス", true,
             {fixed("繰り返す"), fixed("最後で止める"), fixed("反射"), fixed("ランダム"), fixed("シャッフル"),
              fixed("コントロール (筆圧,速度)")});
    m_combos[kTipOrder]->setMaxVisibleItems(40);
    comboRow(kTipOrder, "インデックス順", true, {fixed("昇順 (通常)"), fixed("降順 (反転)")});
    spacing();
    header("ストローク色");
    const QStringList colours = {fixed("前景色"), fixed("背景色"), fixed("指定色"), fixed("素材色")};
    comboRow(kColor, "描画色", true, colours);
    m_color = new WidgetColorSelector(this);
    m_color->changeCallback = strokeColorCallback;
    {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(indented("指定色"), this), 2);
        line->addWidget(m_color, 1);
        line->addStretch(4);
        column->addLayout(line);
    }
    comboRow(kMix, "混色", true, {fixed("なし"), fixed("あり (混色)"), fixed("あり (指先/汚し)")});
    spacing();
    header("混色 (レイヤー直接描画時)");
    slider(kWcMix);
    inputs(kWcMixInputs, "混色強さ (筆圧影響)", "混色強さ (速度影響)");
    spacing();
    slider(kWcWater);
    inputs(kWcWaterInputs, "水分量 (筆圧影響)", "水分量 (速度影響)");
    spacing();
    slider(kWcExt);
    inputs(kWcExtInputs, "色延び (筆圧影響)", "色延び (速度影響)");
    spacing();
    header("ストローク色ジッター");
    for (int id : {kJitterHue, kJitterLight, kJitterAlpha})
        slider(id);
    spacing();
    header("散布");
    checkRow(kScatter, "散布モード", enableText);
    for (int id : {kScatterTimes, kScatterSize, kScatterJitter, kScatterSpread})
        slider(id);
    spacing();
    header("散布点描");
    checkRow(kStipple, "散布点描モード", enableText);
    slider(kStippleDensity);
    spacing();
    header("ストローク\u3000オフセット");
    slider(kOffsetX);
    slider(kOffsetY);
    checkRow(kOffsetPressure, "筆圧をオフセットに適用", enableText);
    column->addStretch(0);

    for (QComboBox* combo : m_combos)
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditStroke::edited);
    // The specified colour is offered only while the stroke paints with it.
    connect(m_combos[kColor], QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        m_color->enabled = index == Stroke::kColorSpec;
        m_color->update();
    });
    for (QCheckBox* box : m_checks)
        connect(box, &QCheckBox::clicked, this, &WidgetBrushEditStroke::edited);
    for (const TSliderRow& r : kSliderRows) {
        QSlider* s = m_sliders[r.id];
        if (r.signals != kReleaseOnly)
            connect(s, &QSlider::sliderMoved, this, [this] {
                updateValueLabels();
                m_storePending = true;
                m_lastSliderMove = vemo::elapsedMs();
            });
        if (r.signals != kDragOnly)
            connect(s, &QSlider::sliderReleased, this, [this] {
                updateValueLabels();
                m_storePending = false;
                Q_EMIT edited();
            });
        else
            connect(s, &QSlider::valueChanged, this, &WidgetBrushEditStroke::updateValueLabels);
    }
    for (WidgetInputControls* in : m_inputs) {
        in->setChangeCallback([this] { Q_EMIT edited(); });
        // Curves are edited in the brush itself, so only while it may change.
        in->setEditCheck([] {
            DialogBrushEdit* editor = DialogBrushEdit::instance();
            return editor && editor->mayWrite();
        });
    }
    updateValueLabels();
    m_timer = startTimer(kTimerMs, Qt::CoarseTimer);
}

void WidgetBrushEditStroke::getBrushUnified(vemo::CBrushUnified& unified, int stroke)
{
    const int si = std::clamp(stroke, 0, vemo::CBrushUnified::kStrokeCount - 1);
    strokeIndex = si;
    Stroke& s = unified.stroke[si];
    m_stroke = &s;
    vemo::CBrushInputs* blocks[kInputsCount] = {&s.uSizeControl, &s.uOpacityControl, &s.uWcMixControl,
                                                &s.uWcWaterControl, &s.uWcExtControl};
    for (int i = 0; i < kInputsCount; ++i)
        m_inputs[i]->bindInputs(blocks[i]);
    const int combos[kComboCount] = {std::clamp(s.mergeMode(), 0, 3),
                                     vemo::blendModeToComboIndex(s.subMode(), false),
                                     std::clamp(s.drawMode(), 0, 1),
                                     std::clamp(int(s.uAA), 0, 2),
                                     std::clamp(int(s.uTipIndex), 0, 5),
                                     std::clamp(int(s.uTipOrder), 0, 1),
                                     colorIndex(s.colorMode()),
                                     std::clamp(s.mixMode(), 0, 2)};
    for (int i = 0; i < kComboCount; ++i)
        m_combos[i]->setCurrentIndex(combos[i]);
    const bool checks[kCheckCount] = {s.uPrioritizeAA != 0, s.uOpacityByInterval != 0, s.uScatterEnabled != 0,
                                      s.uScatterPoint != 0, s.uOfsPressure != 0};
    for (int i = 0; i < kCheckCount; ++i)
        m_checks[i]->setChecked(checks[i]);
    for (const TSliderRow& r : kSliderRows) {
        const QSignalBlocker block(m_sliders[r.id]);
        m_sliders[r.id]->setValue(r.load ? r.load(s)
                                         : int(m_intervalMap.positionOf(s.interval(), vemo::kStrokeIntervalSteps)));
    }
    m_color->color = s.uStrokeColorSpec;
    m_color->enabled = s.colorMode() == Stroke::kColorSpec;
    m_color->update();
    m_storePending = false;
    updateValueLabels();
}

void WidgetBrushEditStroke::unbind()
{
    m_stroke = nullptr;
    for (WidgetInputControls* in : m_inputs)
        in->bindInputs(nullptr);
}

double WidgetBrushEditStroke::interval() const
{
    return m_intervalMap.valueAt(m_sliders[kInterval]->value(), vemo::kStrokeIntervalSteps);
}

void WidgetBrushEditStroke::setStrokeColor(uint32_t argb)
{
    m_color->color = argb;
    m_color->update();
    if (m_stroke)
        m_stroke->uStrokeColorSpec = argb;
}

void WidgetBrushEditStroke::store(Stroke& s) const
{
    s.setMergeMode(m_combos[kMerge]->currentIndex());
    s.setSubMode(vemo::comboIndexToBlendMode(m_combos[kBlend]->currentIndex(), false));
    s.setDrawMode(m_combos[kDraw]->currentIndex());
    s.uAA = m_combos[kAA]->currentIndex();
    s.uTipIndex = m_combos[kTipIndex]->currentIndex();
    s.uTipOrder = m_combos[kTipOrder]->currentIndex();
    s.setColorMode(colorIndex(m_combos[kColor]->currentIndex()));
    s.setMixMode(m_combos[kMix]->currentIndex());
    s.uPrioritizeAA = m_checks[kPrioritizeAA]->isChecked() ? 1 : 0;
    s.uOpacityByInterval = m_checks[kOpacityByInterval]->isChecked() ? 1 : 0;
    s.uScatterEnabled = m_checks[kScatter]->isChecked() ? 1 : 0;
    s.uScatterPoint = m_checks[kStipple]->isChecked() ? 1 : 0;
    s.uOfsPressure = m_checks[kOffsetPressure]->isChecked() ? 1 : 0;
    for (const TSliderRow& r : kSliderRows)
        if (r.store)
            r.store(s, m_sliders[r.id]->value());
    s.setInterval(interval());
    // The input boxes wrote their flags; the tables follow the curves.
    for (vemo::CBrushInputs* block : {&s.uSizeControl, &s.uOpacityControl, &s.uWcMixControl, &s.uWcWaterControl,
                                      &s.uWcExtControl})
        block->collectCurves();
}

void WidgetBrushEditStroke::updateValueLabels()
{
    for (const TSliderRow& r : kSliderRows) {
        const int v = m_sliders[r.id]->value();
        QString text = r.id == kInterval ? QString::fromStdString(vemo::strokeIntervalText(interval()))
                                         : QString::number(v);
        if (r.format == kPercent)
            text += QStringLiteral(" %");
        else if (r.format == kTimes)
            text += QStringLiteral(" times");
        m_values[r.id]->setText(text);
    }
}

void WidgetBrushEditStroke::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer || !m_storePending || vemo::elapsedMs() - m_lastSliderMove <= kRestMs)
        return;
    m_storePending = false;
    Q_EMIT edited();
}
