/*
 * Edits one stroke of a unified brush together with one of its tips. getBrushUnified copies the
 * stroke into the controls and keeps pointers to it, which must stay valid until unbind or the
 * next call. Ordinary edits send edited, and the values come back through store; adding, copying,
 * removing or reshaping a tip, choosing its bitmap and setting colours write to the bound stroke
 * at once. Two tables describe the sliders and drive building, showing, storing and labelling
 * alike. A dragged slider is stored after it has rested for a moment, by timerEvent, or on
 * release, depending on its row.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"

#include "brush/brush_info.h"
#include "controls/brush_editor.h"
#include "controls/brush_stroke_pictures.h"
#include "core/timer.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"
#include "ui/dialogs/brush_edit/dialog_path_edit.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_texture.h"
#include "ui/dialogs/brush_edit/widget_brush_tip_list.h"
#include "ui/dialogs/brush_edit/widget_input_controls.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/widgets/layer_blend_items.h"
#include "ui/widgets/picture_widgets.h"
#include "ui/widgets/widget_color_selector.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimerEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

using Stroke = vemo::CBrushStroke;
using Page = WidgetBrushEditStroke;

// A drag is stored once the slider has not moved for more than kRestMs. The timer looks every
// kStrokeTimerMs, so the store comes roughly 300 to 400 ms after the last move.
constexpr int kRestMs = 300;
constexpr int kStrokeTimerMs = 100;
constexpr int kSpacing = 14;
constexpr int kTexturePreviewSide = 196;

// The stroke page's labels are the same in every interface language.
QString strokeFixed(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString indented(const char* utf8)
{
    return QStringLiteral("   ") + strokeFixed(utf8);
}

enum TFormat { kPlain, kPercent, kTimes, kDegrees, kSigned };
// kDragRelease stores after a rest in the drag and again on release; kReleaseOnly stores on
// release alone; kDragOnly has no store on release and relies on the rest timer.
enum TSignals { kDragRelease, kReleaseOnly, kDragOnly };

// A slider: its row, range, label format, which of its signals store, and
// the stroke field it shows (null for the interval, which goes through the
// page's map).
struct TSliderRow {
    // The index into m_sliders and m_values. It is also the row's place in the table, because the
    // constructor looks rows up as kSliderRows[id].
    int id;
    const char* label;
    bool indent;
    int minimum;
    int maximum;
    TFormat format;
    TSignals signals;
    // load gives the field in slider steps and store takes slider steps, so the two have to use
    // the same scale in opposite directions.
    int (*load)(const Stroke&);
    void (*store)(Stroke&, int);
};

// Turns a factor into whole percent, dropping the fraction: 0.75 gives 75.
int percent(double v)
{
    return int(v * 100.0);
}

// Rows must stand in the order of the slider ids. Fields kept as factors are divided by 100 on the
// way back, so a width of 150 is stored as 1.5, while fields already in percent pass through
// unchanged.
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
    {Page::kTextureEffect, "テクスチャ 影響", true, 0, 100, kPercent, kDragRelease,
     [](const Stroke& s) { return percent(s.textureEffect()); },
     [](Stroke& s, int v) { s.setTextureEffect(v / 100.0); }},
    {Page::kTextureScale, "テクスチャ 倍率", true, 10, 400, kPercent, kDragRelease,
     [](const Stroke& s) { return percent(s.uTextureSizeMul); }, [](Stroke& s, int v) { s.uTextureSizeMul = v / 100.0; }},
    {Page::kTextureBrightness, "テクスチャ 明るさ", true, -100, 100, kSigned, kDragRelease,
     [](const Stroke& s) { return int(s.uTextureBrightness); }, [](Stroke& s, int v) { s.uTextureBrightness = v; }},
    {Page::kTextureContrast, "テクスチャ コントラスト", true, -100, 100, kSigned, kDragRelease,
     [](const Stroke& s) { return int(s.uTextureContrast); }, [](Stroke& s, int v) { s.uTextureContrast = v; }},
};
// Catches a slider without a row or a row too many, but not two rows in the wrong order.
static_assert(sizeof(kSliderRows) / sizeof(kSliderRows[0]) == Page::kSliderCount, "one row per slider");

using Tip = vemo::CBrushTip;

// A slider of the current tip.
struct TTipSliderRow {
    // Used like the id of a stroke slider, for m_tipSliders, m_tipValues and the place in
    // kTipSliderRows.
    int id;
    const char* label;
    int minimum;
    int maximum;
    TFormat format;
    TSignals signals;
    int (*load)(const Tip&);
    void (*store)(Tip&, int);
};

// The same order rule as for the stroke sliders. The hardness maps 0..100 onto 1.0..4.0: slider 50
// is stored as 1.0 + 3.0 * 50 / 100 = 2.5, and loading gives (2.5 - 1.0) / 3.0 * 100 = 50.
const TTipSliderRow kTipSliderRows[] = {
    {Page::kTipAngle, "角度", -180, 180, kDegrees, kDragRelease, [](const Tip& t) { return int(t.uRotDeg); },
     [](Tip& t, int v) { t.uRotDeg = v; }},
    {Page::kTipAngleJitter, "角度 (ジッター)", 0, 100, kPercent, kDragRelease,
     [](const Tip& t) { return int(t.uRotRandomPer); }, [](Tip& t, int v) { t.uRotRandomPer = v; }},
    {Page::kTipScale, "先端倍率", 1, 500, kPercent, kDragRelease, [](const Tip& t) { return int(t.uMul); },
     [](Tip& t, int v) { t.uMul = v; }},
    {Page::kTipWeight, "ランダム出現率", 1, 100, kPlain, kDragRelease, [](const Tip& t) { return int(t.uWeight); },
     [](Tip& t, int v) { t.uWeight = v; }},
    {Page::kTipHardness, "ソフトエッジの硬さ", 0, 100, kPercent, kDragRelease,
     [](const Tip& t) { return int((t.uSoftEdgeHardness - 1.0) / 3.0 * 100.0); },
     [](Tip& t, int v) { t.uSoftEdgeHardness = 1.0 + 3.0 * v / 100.0; }},
    {Page::kTipOpacity, "先端不透明度", 0, 100, kPercent, kDragRelease,
     [](const Tip& t) { return int(t.opacityPercent); }, [](Tip& t, int v) { t.opacityPercent = v; }},
    {Page::kTipJitterHue, "ジッター (色相)", 0, 100, kPlain, kReleaseOnly,
     [](const Tip& t) { return int(t.colorJitter.uColorJitterHue); },
     [](Tip& t, int v) { t.colorJitter.uColorJitterHue = v; }},
    {Page::kTipJitterLight, "ジッター (明るさ)", 0, 100, kPlain, kReleaseOnly,
     [](const Tip& t) { return int(t.colorJitter.uColorJitterLight); },
     [](Tip& t, int v) { t.colorJitter.uColorJitterLight = v; }},
    {Page::kTipJitterAlpha, "ジッター (不透明度)", 0, 100, kPlain, kReleaseOnly,
     [](const Tip& t) { return int(t.colorJitter.uColorJitterAlpha); },
     [](Tip& t, int v) { t.colorJitter.uColorJitterAlpha = v; }},
};
static_assert(sizeof(kTipSliderRows) / sizeof(kTipSliderRows[0]) == Page::kTipSliderCount, "one row per tip slider");

// Writes a slider value for its label: 30 with kTimes gives "30 times", and 45 with kDegrees gives
// "45 deg". kSigned puts a plus before 5, while 0 and -5 stand as they are.
QString sliderText(int v, TFormat format)
{
    switch (format) {
    case kPercent:
        return vemo::UiLanguage::percentText(v);
    case kTimes:
        return QString::number(v) + QStringLiteral(" times");
    case kDegrees:
        return QString::number(v) + QStringLiteral(" deg");
    case kSigned:
        return v > 0 ? QStringLiteral("+") + QString::number(v) : QString::number(v);
    case kPlain:
        break;
    }
    return QString::number(v);
}

// The stroke's colour mode as the colour list shows it: transparency shows
// as the foreground colour.
int colorIndex(int mode)
{
    // The result is used directly as an index into the colour list, so the list's entries have to
    // follow the order of the colour modes.
    return mode >= Stroke::kColorFore && mode <= Stroke::kColorMat ? mode : Stroke::kColorFore;
}

void strokeColorCallback(int color, int)
{
    // The selector hands the colour over as an int, where an opaque one is negative; the cast
    // keeps the bits, so -16777216 becomes 0xFF000000 again. The callback carries no page, so it
    // goes through the open editor.
    if (DialogBrushEdit* editor = DialogBrushEdit::instance())
        editor->setStrokeColor(uint32_t(color));
}

void tipColorCallback(int color, int)
{
    if (DialogBrushEdit* editor = DialogBrushEdit::instance())
        editor->setTipColor(uint32_t(color));
}

bool editorMayWrite()
{
    // Without an open editor the answer is no, so the tip buttons change nothing then.
    DialogBrushEdit* editor = DialogBrushEdit::instance();
    return editor && editor->mayWrite();
}

// The tip list's entry of a tip.
QString tipEntry(int i, const Tip& tip)
{
    // Tips are numbered from 0, as in the section headers; a bitmap tip also names its file.
    QString text = QStringLiteral("[") + QString::number(i) + QStringLiteral("] ");
    if (tip.isBitmap())
        return text + QString::fromUtf8("ビットマップ (") + QString::fromStdWString(tip.file()) + QLatin1Char(')');
    return text + QString::fromUtf8(tip.isPath() ? "パス" : "円");
}

// The tip sections' headers; once a tip shows, each carries its index and
// the colour section goes by its short name.
constexpr const char* kTipHeaderTexts[] = {"先端画像", "先端プロパティ", "先端カラー", "先端色ジッター"};
// Both arrays are indexed by the section number passed to tipHeader, 0 to 3, and so must keep the
// same order.
constexpr const char* kTipHeaderShownTexts[] = {"先端画像", "先端プロパティ", "先端色", "先端色ジッター"};

} // namespace

// Builds the whole column from top to bottom, sets starting values and connects the signals last,
// so that none of the building reaches a slot. No stroke is bound yet; getBrushUnified does that.
WidgetBrushEditStroke::WidgetBrushEditStroke(QWidget* parent) : QWidget(parent)
{
    // Needed before the labels are filled at the end, as interval() reads the map.
    vemo::setupStrokeIntervalMap(m_intervalMap);
    // Created up front, because some lists are given their settings before their row is added and
    // the connections below expect them to exist.
    for (QComboBox*& c : m_combos)
        c = new QComboBox(this);
    auto* column = new QVBoxLayout(this);
    // The basic line of the page: label, control and value share the width 2 : 4 : 1. Without a
    // value label an equal stretch takes its place, so the controls stay in one column.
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
    const auto header = [&](const char* text) { column->addWidget(new QLabel(strokeFixed(text), this)); };
    const auto spacing = [&] { column->addSpacing(vemo::scaleUi(kSpacing)); };
    // Takes range, label and indent from the table row, so a slider's look is changed there and
    // not here.
    const auto slider = [&](int id) {
        const TSliderRow& r = kSliderRows[id];
        m_sliders[id] = new QSlider(Qt::Horizontal, this);
        m_sliders[id]->setRange(r.minimum, r.maximum);
        m_values[id] = new QLabel(this);
        row(r.indent ? indented(r.label) : strokeFixed(r.label), m_sliders[id], m_values[id]);
    };
    const auto comboRow = [&](int id, const char* label, bool indent, const QStringList& items) {
        m_combos[id]->addItems(items);
        row(indent ? indented(label) : strokeFixed(label), m_combos[id], nullptr);
    };
    // With a label the box sits in the control column like any other control; without one it
    // stands alone at the left edge.
    const auto checkRow = [&](int id, const char* label, const char* text) {
        m_checks[id] = new QCheckBox(strokeFixed(text), this);
        if (label) {
            row(indented(label), m_checks[id], nullptr);
        } else {
            auto* line = new QHBoxLayout;
            line->addWidget(m_checks[id], 0);
            column->addLayout(line);
        }
    };
    // One block of input controls holds two lines, 0 for pressure and 1 for speed, both acting on
    // the value of the slider above it.
    const auto inputs = [&](int id, const char* pressure, const char* speed) {
        m_inputs[id] = new WidgetInputControls(this);
        m_inputs[id]->setInputText(0, strokeFixed(pressure));
        m_inputs[id]->setInputText(1, strokeFixed(speed));
        column->addWidget(m_inputs[id]);
    };
    const char* const enableText = "有効にする";

    header("複数ストローク合成");
    comboRow(kMerge, "マージ方式", true,
             {strokeFixed("通常 (ブレンドで合成)"), strokeFixed("クリッピング (ブレンドで合成)"), strokeFixed("マスク"), strokeFixed("ステンシル")});
    m_combos[kBlend]->setMaxVisibleItems(40);
    m_combos[kBlend]->setMaximumWidth(vemo::scaleUi(250));
    vemo::addLayerBlend(m_combos[kBlend]);
    row(indented("ブレンド"), m_combos[kBlend], nullptr);
    spacing();
    comboRow(kDraw, "描画方法", false, {strokeFixed("通常"), strokeFixed("ローラー")});
    spacing();
    comboRow(kAA, "アンチエイリアス", false, {strokeFixed("全体設定に従う"), strokeFixed("有効"), strokeFixed("無効")});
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
    const QStringList colours = {strokeFixed("前景色"), strokeFixed("背景色"), strokeFixed("指定色"), strokeFixed("素材色")};
    header("先端画像の選択 (複数先端時)");
    m_combos[kTipIndex]->setMaxVisibleItems(40);
    comboRow(kTipIndex, "先端インデックス", true,
             {strokeFixed("繰り返す"), strokeFixed("最後で止める"), strokeFixed("反射"), strokeFixed("ランダム"), strokeFixed("シャッフル"),
              strokeFixed("コントロール (筆圧,速度)")});
    m_combos[kTipOrder]->setMaxVisibleItems(40);
    comboRow(kTipOrder, "インデックス順", true, {strokeFixed("昇順 (通常)"), strokeFixed("降順 (反転)")});
    spacing();
    header("先端管理");
    m_combos[kTipList]->setMaxVisibleItems(40);
    // A blank entry gives the list something to show until rebuildTipCombo puts in a stroke's
    // tips.
    m_combos[kTipList]->addItem(QString());
    row(indented("先端リスト"), m_combos[kTipList], nullptr);
    {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QStringLiteral("   "), this), 2);
        m_tipList = new WidgetBrushTipList(this);
        // The tip list asks for its source through this function instead of keeping a brush
        // pointer. After unbind, or without an editor, it gets a null brush.
        m_tipList->setSource([this] {
            WidgetBrushTipList::TSource source;
            DialogBrushEdit* editor = DialogBrushEdit::instance();
            source.brush = m_stroke && editor ? editor->brush() : nullptr;
            source.stroke = strokeIndex;
            source.tip = currentTip();
            return source;
        });
        // A click in the picture list and a choice in the combo both end in selectTip, so the two
        // cannot follow different rules.
        m_tipList->setChooseTip([this](int tip) { selectTip(tip); });
        line->addWidget(m_tipList, 5);
        column->addLayout(line);
    }
    {
        auto* line = new QHBoxLayout;
        line->addStretch(2);
        m_addTip = new QPushButton(strokeFixed("先端の追加"), this);
        m_duplicateTip = new QPushButton(strokeFixed("複製"), this);
        m_removeTip = new QPushButton(strokeFixed("削除"), this);
        for (QPushButton* b : {m_addTip, m_duplicateTip, m_removeTip})
            line->addWidget(b, 2);
        column->addLayout(line);
    }
    spacing();
    const auto tipHeader = [&](int i) {
        m_tipHeaders[i] = new QLabel(strokeFixed(kTipHeaderTexts[i]), this);
        column->addWidget(m_tipHeaders[i]);
    };
    const auto tipSlider = [&](int id) {
        const TTipSliderRow& r = kTipSliderRows[id];
        m_tipSliders[id] = new QSlider(Qt::Horizontal, this);
        m_tipSliders[id]->setRange(r.minimum, r.maximum);
        m_tipValues[id] = new QLabel(this);
        row(indented(r.label), m_tipSliders[id], m_tipValues[id]);
    };
    const auto tipCheck = [&](int id, const char* label) {
        m_tipChecks[id] = new QCheckBox(strokeFixed("有効にする"), this);
        row(indented(label), m_tipChecks[id], nullptr);
    };
    // A null label leaves the label column blank, which keeps the button below the controls above
    // it.
    const auto buttonRow = [&](const char* label, const char* text) {
        auto* button = new QPushButton(strokeFixed(text), this);
        row(label ? indented(label) : QString(), button, nullptr);
        return button;
    };
    tipHeader(0);
    comboRow(kTipShape, "先端形状", true, {strokeFixed("円"), strokeFixed("素材 (ビットマップ)"), strokeFixed("パス")});
    m_combos[kMaterial]->setMaxVisibleItems(40);
    m_combos[kMaterial]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(indented("素材選択"), this), 2);
        line->addWidget(m_combos[kMaterial], 5);
        column->addLayout(line);
    }
    m_reloadMaterials = buttonRow(nullptr, "素材リスト更新");
    buttonRow(nullptr, "素材をギャラリーから開く")->setEnabled(false);
    m_path = buttonRow("パス編集", "編集する...");
    spacing();
    tipHeader(1);
    tipCheck(kTipRotateAlong, "沿って回転");
    for (int id : {kTipAngle, kTipAngleJitter, kTipScale, kTipWeight})
        tipSlider(id);
    tipCheck(kTipSoftEdge, "ソフトエッジ");
    tipSlider(kTipHardness);
    spacing();
    tipHeader(2);
    tipCheck(kTipInherit, "ストローク色を継承");
    comboRow(kTipColor, "先端描画色", true, colours);
    m_tipColor = new WidgetColorSelector(this);
    m_tipColor->changeCallback = tipColorCallback;
    {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(indented("先端指定色"), this), 2);
        line->addWidget(m_tipColor, 1);
        line->addStretch(4);
        column->addLayout(line);
    }
    tipSlider(kTipOpacity);
    spacing();
    tipHeader(3);
    for (int id : {kTipJitterHue, kTipJitterLight, kTipJitterAlpha})
        tipSlider(id);
    spacing();
    header("ストローク色");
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
    comboRow(kMix, "混色", true, {strokeFixed("なし"), strokeFixed("あり (混色)"), strokeFixed("あり (指先/汚し)")});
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
    spacing();
    header("テクスチャ");
    m_combos[kTexture]->setMaxVisibleItems(40);
    row(indented("テクスチャ画像"), m_combos[kTexture], nullptr);
    QPushButton* reloadTextures = buttonRow(nullptr, "テクスチャ画像リスト更新");
    const char* const previewTitles[2] = {"[元画像]", "[加工後画像]"};
    for (int i = 0; i < 2; ++i) {
        auto* title = new QHBoxLayout;
        title->addStretch(2);
        title->addWidget(new QLabel(strokeFixed(previewTitles[i]), this), 4);
        title->addStretch(1);
        column->addLayout(title);
        // Picture 0 is the texture as it was loaded and picture 1 the processed one, the same
        // order as in renderTexturePreviews. Null stands for no texture. The widget gets the
        // address of a member image, which lives as long as the page.
        const int side = vemo::scaleUi(kTexturePreviewSide);
        vemo::renderTexturePreview(nullptr, m_textureImages[i], side);
        m_texturePreviews[i] = new WidgetImage32(&m_textureImages[i], this);
        auto* picture = new QHBoxLayout;
        picture->addStretch(2);
        picture->addWidget(m_texturePreviews[i], 4);
        picture->addStretch(1);
        column->addLayout(picture);
    }
    m_combos[kTextureOp]->setMaxVisibleItems(40);
    comboRow(kTextureOp, "テクスチャ 演算", true,
             {QStringLiteral("OP_MUL"), QStringLiteral("OP_SUB"), QStringLiteral("OP_MUL2")});
    slider(kTextureEffect);
    inputs(kTextureInputs, "テクスチャ影響 (筆圧影響)", "テクスチャ影響 (速度影響)");
    for (int id : {kTextureScale, kTextureBrightness, kTextureContrast})
        slider(id);
    checkRow(kTextureInvert, "濃度反転", enableText);
    checkRow(kTextureRandom, "座標ジッター", enableText);
    m_resetTexture = buttonRow("テクスチャ設定", "設定をリセット");
    column->addStretch(0);

    // What the page shows before its first stroke, the values of a new one.
    for (const auto& [id, value] : {std::pair{kScatterTimes, 50}, {kScatterSize, 50}, {kScatterJitter, 50},
                                    {kScatterSpread, 100}, {kStippleDensity, 150}, {kTextureEffect, 100},
                                    {kTextureScale, 100}})
        m_sliders[id]->setValue(value);
    // The sliders are not connected yet, so setting them here triggers neither a store nor a label
    // update.
    for (const auto& [id, value] : {std::pair{kTipScale, 100}, {kTipWeight, 10}, {kTipOpacity, 100}})
        m_tipSliders[id]->setValue(value);

    // Choosing an entry sends edited directly. The activated signal is for user choices only, so
    // the setCurrentIndex calls in getBrushUnified do not store the brush while it is being shown.
    for (int i : {kMerge, kBlend, kDraw, kAA, kTipIndex, kTipOrder, kColor, kMix, kTipColor, kTextureOp})
        connect(m_combos[i], QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditStroke::edited);
    // These lists are not wired to edited: selectTip only shows another tip, and the other two
    // write to the tip first and send edited themselves, through afterTipChange.
    connect(m_combos[kTipList], QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditStroke::selectTip);
    connect(m_combos[kTipShape], QOverload<int>::of(&QComboBox::activated), this, &WidgetBrushEditStroke::setTipShape);
    connect(m_combos[kMaterial], QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::chooseMaterial);
    connect(m_addTip, &QPushButton::clicked, this, &WidgetBrushEditStroke::addTip);
    connect(m_duplicateTip, &QPushButton::clicked, this, &WidgetBrushEditStroke::duplicateTip);
    connect(m_removeTip, &QPushButton::clicked, this, &WidgetBrushEditStroke::removeTip);
    // Reading a folder of many images takes a moment.
    connect(m_reloadMaterials, &QPushButton::clicked, this, [this] {
        const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
        reloadMaterials();
        vemo::restoreCursor(cursor);
    });
    connect(reloadTextures, &QPushButton::clicked, this, [this] {
        const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
        reloadTextureList();
        vemo::restoreCursor(cursor);
    });
    connect(m_resetTexture, &QPushButton::clicked, this, &WidgetBrushEditStroke::resetTexture);
    // The order matters: edited lets the dialog store the new file name, the editor then reloads
    // the textures, and only after that do the previews have the right images to draw.
    connect(m_combos[kTexture], QOverload<int>::of(&QComboBox::activated), this, [this] {
        Q_EMIT edited();
        if (DialogBrushEdit* editor = DialogBrushEdit::instance())
            editor->reloadTextures();
        renderTexturePreviews();
    });
    connect(m_path, &QPushButton::clicked, this, &WidgetBrushEditStroke::editPath);
    for (QCheckBox* box : m_tipChecks)
        connect(box, &QCheckBox::clicked, this, &WidgetBrushEditStroke::edited);
    // The edit has been stored by now (or refused and shown again): the
    // rules read the brush.
    connect(m_combos[kTipColor], QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::enableDisableCurrent);
    // Qt calls a signal's slots in the order they were connected. This must therefore stay below
    // the loop that connects the tip check boxes to edited, or the rules would read the old flag.
    connect(m_tipChecks[kTipInherit], &QCheckBox::clicked, this, &WidgetBrushEditStroke::enableDisableCurrent);
    connect(m_combos[kColor], QOverload<int>::of(&QComboBox::activated), this,
            &WidgetBrushEditStroke::enableDisableCurrent);
    for (QCheckBox* box : m_checks)
        connect(box, &QCheckBox::clicked, this, &WidgetBrushEditStroke::edited);
    // Walks the tables so that each slider gets the store behaviour named in its own row.
    for (const TSliderRow& r : kSliderRows)
        connectSlider(m_sliders[r.id], r.signals);
    for (const TTipSliderRow& r : kTipSliderRows)
        connectSlider(m_tipSliders[r.id], r.signals);
    for (WidgetInputControls* in : m_inputs) {
        // The controls write into the bound input block themselves; this only tells the dialog
        // that something has changed.
        in->setChangeCallback([this] { Q_EMIT edited(); });
        // Curves are edited in the brush itself, so only while it may change.
        in->setEditCheck([] {
            DialogBrushEdit* editor = DialogBrushEdit::instance();
            return editor && editor->mayWrite();
        });
    }
    // Fills the labels for the starting values, which were set without any signal connected.
    updateValueLabels();
}

void WidgetBrushEditStroke::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void WidgetBrushEditStroke::hideEvent(QHideEvent* event)
{
    // As the dialog drops its own: nobody sees the page the store would
    // reach (a drag ends in a release, which stores at once).
    m_storePending = false;
    // Zero means that no timer is running; connectSlider tests for it before it starts one, so it
    // has to be reset whenever the timer is killed.
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    QWidget::hideEvent(event);
}

// Wires a slider by its TSignals value. Both paths update the labels at once; they differ in when
// edited is sent. sliderMoved comes only while the user drags, so values set by getBrushUnified
// never start the timer.
void WidgetBrushEditStroke::connectSlider(QSlider* slider, int signals)
{
    if (signals != kReleaseOnly)
        connect(slider, &QSlider::sliderMoved, this, [this] {
            updateValueLabels();
            m_storePending = true;
            m_lastSliderMove = vemo::elapsedMs();
            // The rest timer runs only while a store waits.
            if (!m_timer)
                m_timer = startTimer(kStrokeTimerMs, Qt::CoarseTimer);
        });
    // A release stores at once and cancels the waiting store, so the same value is not stored a
    // second time by the timer. A kDragOnly slider has no such slot; it only gets its label kept
    // up to date through valueChanged.
    if (signals != kDragOnly)
        connect(slider, &QSlider::sliderReleased, this, [this] {
            updateValueLabels();
            m_storePending = false;
            Q_EMIT edited();
            renderTexturePreviews();
        });
    else
        connect(slider, &QSlider::valueChanged, this, &WidgetBrushEditStroke::updateValueLabels);
}

// Binds the page to a stroke and shows it with one of its tips. The order counts: the pointers
// come first because the helpers read m_stroke, the tip list is set before the materials are
// looked up, and the enable rules run once the lists show their final entries. It sends no edited
// signal, so it can be used to show a brush again after a refused edit.
void WidgetBrushEditStroke::getBrushUnified(vemo::CBrushUnified& unified, int stroke, int tip)
{
    // A stroke outside 0..2 is pulled to the nearest one, so 7 shows stroke 2.
    const int si = std::clamp(stroke, 0, vemo::CBrushUnified::kStrokeCount - 1);
    strokeIndex = si;
    Stroke& s = unified.stroke[si];
    m_unified = &unified;
    m_stroke = &s;
    // The block at position i is bound to input controls i, so this order has to match the ids
    // such as kWidthInputs and kTextureInputs.
    vemo::CBrushInputs* blocks[kInputsCount] = {&s.uSizeControl,    &s.uOpacityControl, &s.uWcMixControl,
                                                &s.uWcWaterControl, &s.uWcExtControl,   &s.uTextureEffectControl};
    for (int i = 0; i < kInputsCount; ++i)
        m_inputs[i]->bindInputs(blocks[i]);
    // Entries follow the combo ids from 0 up to kMix, and the loop below stops there. The later
    // lists need the tip, the texture folder or the material folder and are set separately.
    // Clamping keeps an entry selected when a stored value is out of range.
    const int combos[kComboCount] = {std::clamp(s.mergeMode(), 0, 3),
                                     vemo::blendModeToComboIndex(s.subMode(), false),
                                     std::clamp(s.drawMode(), 0, 1),
                                     std::clamp(int(s.uAA), 0, 2),
                                     std::clamp(int(s.uTipIndex), 0, 5),
                                     std::clamp(int(s.uTipOrder), 0, 1),
                                     colorIndex(s.colorMode()),
                                     std::clamp(s.mixMode(), 0, 2)};
    for (int i = 0; i <= kMix; ++i)
        m_combos[i]->setCurrentIndex(combos[i]);
    m_combos[kTextureOp]->setCurrentIndex(std::clamp(s.textureOp(), 0, 2));
    // Selects the entry of the stroke's own file, and so needs m_stroke to be set already.
    reloadTextureList();
    const bool checks[kCheckCount] = {s.uPrioritizeAA != 0,   s.uOpacityByInterval != 0, s.uScatterEnabled != 0,
                                      s.uScatterPoint != 0,   s.uOfsPressure != 0,       s.uTextureInvert != 0,
                                      s.textureRandomOffset()};
    for (int i = 0; i < kCheckCount; ++i)
        m_checks[i]->setChecked(checks[i]);
    for (const TSliderRow& r : kSliderRows) {
        // Keeps valueChanged from refreshing all labels once per slider; they are written together
        // near the end.
        const QSignalBlocker block(m_sliders[r.id]);
        m_sliders[r.id]->setValue(r.load ? r.load(s)
                                         : int(m_intervalMap.positionOf(s.interval(), vemo::kStrokeIntervalSteps)));
    }
    m_color->color = s.uStrokeColorSpec;
    // The selector's fields are set directly, which repaints nothing, hence the update call.
    m_color->enabled = s.colorMode() == Stroke::kColorSpec;
    m_color->update();

    // The tip: a stroke always has one.
    const int ti = std::clamp(tip, 0, std::max(0, s.tipCount() - 1));
    const Tip& t = s.tipAt(ti);
    rebuildTipCombo();
    // rebuildTipCombo put back the index of the tip shown before and wrote the headers for it, so
    // both are set again for the new tip.
    m_combos[kTipList]->setCurrentIndex(ti);
    updateTipHeaders();
    m_combos[kTipShape]->setCurrentIndex(std::clamp(t.type(), 0, 2));
    m_combos[kTipColor]->setCurrentIndex(std::clamp(t.colorSource(), 0, 3));
    const bool tipChecks[kTipCheckCount] = {t.uRotAlong != 0, t.uSoftEdge != 0, t.strokeColorFlag()};
    for (int i = 0; i < kTipCheckCount; ++i)
        m_tipChecks[i]->setChecked(tipChecks[i]);
    for (const TTipSliderRow& r : kTipSliderRows) {
        const QSignalBlocker block(m_tipSliders[r.id]);
        m_tipSliders[r.id]->setValue(r.load(t));
    }
    m_tipColor->color = t.uColorSpec;
    // The path has no control of its own. Its text waits here until editPath changes it or store
    // writes it to the tip, so it must always belong to the tip on show.
    m_pathText = t.path.pathText();
    // Looks up the file of currentTip(), which is why the tip list has to be set by now.
    reloadMaterials();
    // The sliders now hold the brush's own values, so a store still waiting from an earlier drag
    // would have nothing new to write.
    m_storePending = false;
    updateValueLabels();
    enableDisable(unified, si, ti);
    refreshTipList();
}

void WidgetBrushEditStroke::refreshTipList()
{
    m_tipList->updateScrollBar();
    m_tipList->update();
}

void WidgetBrushEditStroke::renderTexturePreviews()
{
    // "---" shows no texture, whatever images the stroke still points at.
    const bool chosen = m_stroke && m_combos[kTexture]->currentIndex() > 0 && !m_stroke->textureFile().empty();
    // textureSource is the picture before the stroke's texture settings and textureImage the one
    // after them, matching the two titles on the page.
    const vemo::CImage8* textures[2] = {chosen ? m_stroke->textureSource() : nullptr,
                                        chosen ? m_stroke->textureImage() : nullptr};
    const int side = vemo::scaleUi(kTexturePreviewSide);
    for (int i = 0; i < 2; ++i) {
        vemo::renderTexturePreview(textures[i], m_textureImages[i], side);
        // The image was rendered anew in place, so the widget is given it again and then
        // repainted.
        m_texturePreviews[i]->setImage(&m_textureImages[i]);
        m_texturePreviews[i]->update();
    }
}

// Writes the entries anew from the stroke, since a changed shape or file alters a tip's text.
void WidgetBrushEditStroke::rebuildTipCombo()
{
    const int current = m_combos[kTipList]->currentIndex();
    m_combos[kTipList]->clear();
    if (m_stroke)
        for (int i = 0; i < m_stroke->tipCount(); ++i)
            m_combos[kTipList]->addItem(tipEntry(i, m_stroke->tips[size_t(i)]));
    // clear() dropped the selection, so the former index is put back. If that tip is gone, the
    // combo has no current entry and currentTip() answers 0.
    m_combos[kTipList]->setCurrentIndex(current);
    updateTipHeaders();
}

// With tip 2 on show, each of the four headers ends in " [2]".
void WidgetBrushEditStroke::updateTipHeaders()
{
    const QString suffix = QStringLiteral(" [") + QString::number(currentTip()) + QLatin1Char(']');
    for (int i = 0; i < 4; ++i)
        m_tipHeaders[i]->setText(strokeFixed(kTipHeaderShownTexts[i]) + suffix);
}

// Decides which controls make sense for stroke si and its tip ti. Most rules read the block passed
// in, but the texture rules read the page's own list, so that list must be up to date before the
// call. Values are left alone: a locked control keeps what it shows, and store still writes it.
void WidgetBrushEditStroke::enableDisable(const vemo::CBrushUnified& u, int si, int ti)
{
    debugLog(QStringLiteral("enableDisable: si %1").arg(strokeIndex));
    const Stroke& s = u.stroke[std::clamp(si, 0, vemo::CBrushUnified::kStrokeCount - 1)];
    const int n = s.tipCount();
    // Stays null when the list has no current entry or the index is past the stroke's last tip;
    // the controls that depend on the kind of tip are then locked.
    const Tip* t = ti >= 0 && ti < n ? &s.tips[size_t(ti)] : nullptr;
    int strokesOn = 0;
    for (const Stroke& each : u.stroke)
        strokesOn += each.isEnabled() ? 1 : 0;
    // Merging and offsets are relations to the strokes drawn before.
    const bool merges = !u.isDestLayer() && si != 0 && strokesOn > 1;
    // If stroke 1 is the only one switched on, the count is 1 and there is nothing to merge with.
    // Stroke 0 has no stroke before it and so never merges.
    m_combos[kMerge]->setEnabled(merges);
    // Modes 0 and 1, normal and clipping, combine through a blend mode; mask and stencil do not
    // use one.
    m_combos[kBlend]->setEnabled(merges && (s.mergeMode() == 0 || s.mergeMode() == 1));
    m_combos[kDraw]->setEnabled(true);
    m_checks[kPrioritizeAA]->setEnabled(true);
    // The edge softness applies to circles, and not when soft edges are already on for all tips. A
    // stroke with one soft circle as its only tip therefore has the slider locked.
    bool anyCircle = false, allSoft = true;
    for (const Tip& each : s.tips) {
        anyCircle = anyCircle || each.isCircle();
        allSoft = allSoft && each.uSoftEdge != 0;
    }
    m_sliders[kAASoftness]->setEnabled(anyCircle && !allSoft);
    // Draw mode 0 is the normal one. The interval, the automatic opacity made from it, and
    // scattering are open in this mode and locked for the roller.
    const bool normal = s.drawMode() == 0;
    m_sliders[kInterval]->setEnabled(normal);
    m_values[kInterval]->setEnabled(normal);
    m_checks[kOpacityByInterval]->setEnabled(!s.uPrioritizeAA && normal);

    // More tips than the tip-image cache holds would draw wrong images.
    m_addTip->setEnabled(n < kMaxTips);
    m_duplicateTip->setEnabled(n < kMaxTips);
    // The last tip cannot be removed, since the page counts on a stroke having one.
    m_removeTip->setEnabled(n > 1);
    // How the next tip is picked, and in which order, matters only from two tips on.
    m_combos[kTipIndex]->setEnabled(n >= 2);
    m_combos[kTipOrder]->setEnabled(n >= 2);
    const bool bitmap = t && t->isBitmap();
    m_combos[kMaterial]->setEnabled(bitmap);
    m_reloadMaterials->setEnabled(bitmap);
    m_path->setEnabled(t && t->isPath());
    // A circle looks the same at any angle, so the rotation controls are open for bitmap and path
    // tips only.
    const bool turns = t && !t->isCircle();
    m_tipChecks[kTipRotateAlong]->setEnabled(turns);
    for (int id : {kTipAngle, kTipAngleJitter}) {
        m_tipSliders[id]->setEnabled(turns);
        m_tipValues[id]->setEnabled(turns);
    }
    m_tipSliders[kTipScale]->setEnabled(true);
    m_tipValues[kTipScale]->setEnabled(true);
    // The weight is a tip's share in the random pick and has no effect in the other index modes.
    m_tipSliders[kTipWeight]->setEnabled(s.uTipIndex == Stroke::kTipRandom);
    m_tipColor->enabled = t && t->colorSource() == Tip::kColorSpec;
    m_tipColor->update();
    for (QCheckBox* box : {m_tipChecks[kTipInherit], m_tipChecks[kTipSoftEdge]})
        box->setEnabled(true);
    m_tipSliders[kTipOpacity]->setEnabled(true);
    m_tipSliders[kTipHardness]->setEnabled(true);
    // A tip that inherits the stroke's colour has no use for a colour source of its own.
    m_combos[kTipColor]->setEnabled(t && !t->strokeColorFlag());
    m_color->enabled = s.colorMode() == Stroke::kColorSpec;
    m_color->update();

    m_checks[kScatter]->setEnabled(normal);
    // Scattering needs both the normal draw mode and its own switch; with the roller its sliders
    // stay locked even if the stored switch is on.
    const bool scatters = normal && s.uScatterEnabled;
    for (int id : {kScatterTimes, kScatterSize, kScatterJitter, kScatterSpread, kStippleDensity})
        m_sliders[id]->setEnabled(scatters);
    m_checks[kStipple]->setEnabled(scatters);

    // Colour mixing works on the layer's own pixels.
    m_combos[kMix]->setEnabled(u.isDestLayer());
    const bool mixes = u.isDestLayer() && s.isMixWatercolor();
    // The water amount has one more condition than its neighbours: it is also locked while the AA
    // priority option is on.
    const bool water = mixes && !s.uPrioritizeAA;
    const struct {
        int slider;
        int inputs;
        bool on;
    } mixing[] = {{kWcMix, kWcMixInputs, mixes}, {kWcWater, kWcWaterInputs, water}, {kWcExt, kWcExtInputs, mixes}};
    for (const auto& m : mixing) {
        m_sliders[m.slider]->setEnabled(m.on);
        m_values[m.slider]->setEnabled(m.on);
        m_inputs[m.inputs]->setEnabled(m.on);
    }
    // A mono buffer has no hue or brightness to vary.
    const bool coloured = u.dest() != vemo::CBrushUnified::kDestMono;
    for (QSlider* slider : {m_tipSliders[kTipJitterHue], m_tipSliders[kTipJitterLight], m_sliders[kJitterHue],
                            m_sliders[kJitterLight]})
        slider->setEnabled(coloured);
    m_tipSliders[kTipJitterAlpha]->setEnabled(true);
    m_sliders[kJitterAlpha]->setEnabled(true);
    // The offset is measured against the strokes before, so stroke 0 has none to set.
    for (QSlider* slider : {m_sliders[kOffsetX], m_sliders[kOffsetY]})
        slider->setEnabled(si != 0);
    m_checks[kOffsetPressure]->setEnabled(si != 0);

    renderTexturePreviews();
    // Entry 0 is "---", so the texture controls open as soon as any other entry is chosen.
    const bool textured = m_combos[kTexture]->currentIndex() != 0;
    m_combos[kTextureOp]->setEnabled(textured);
    for (int id : {kTextureEffect, kTextureScale, kTextureBrightness, kTextureContrast})
        m_sliders[id]->setEnabled(textured);
    m_inputs[kTextureInputs]->setEnabled(textured);
    m_checks[kTextureInvert]->setEnabled(textured);
    m_checks[kTextureRandom]->setEnabled(textured);
    m_resetTexture->setEnabled(textured);
}

// For the parent page, which knows the stroke but not which tip is on show.
void WidgetBrushEditStroke::enableDisableForStroke(const vemo::CBrushUnified& unified, int stroke)
{
    enableDisable(unified, stroke, m_combos[kTipList]->currentIndex());
}

// Uses the stored block, so it has to run after the dialog has taken in the edit. Without a bound
// brush it does nothing.
void WidgetBrushEditStroke::enableDisableCurrent()
{
    if (m_unified)
        enableDisable(*m_unified, strokeIndex, m_combos[kTipList]->currentIndex());
}

// The combo reports -1 when it has no current entry, and this counts as tip 0.
int WidgetBrushEditStroke::currentTip() const
{
    return std::max(0, m_combos[kTipList]->currentIndex());
}

// Shows another tip by loading the stroke again from the brush. An index that is negative or past
// the last tip is ignored, and nothing is stored.
void WidgetBrushEditStroke::selectTip(int i)
{
    if (m_unified && i >= 0 && m_stroke && i < m_stroke->tipCount())
        getBrushUnified(*m_unified, strokeIndex, i);
}

// The common end of each direct change to a tip. Callers have checked m_stroke, which
// getBrushUnified and unbind set together with m_unified, so m_unified is valid here.
void WidgetBrushEditStroke::afterTipChange(int shown)
{
    // Must come before edited. The store writes the page's values into the tip at the list's
    // index, and with the old values still on show they would overwrite a new or a neighbouring
    // tip.
    getBrushUnified(*m_unified, strokeIndex, shown);
    if (DialogBrushEdit* editor = DialogBrushEdit::instance())
        editor->reloadStrokeTips(strokeIndex);
    Q_EMIT edited();
}

void WidgetBrushEditStroke::addTip()
{
    if (!m_stroke || m_stroke->tipCount() >= kMaxTips || !editorMayWrite())
        return;
    m_stroke->addTipForEditor();
    // The new tip is the last one: with three tips before, the page now shows tip 3.
    afterTipChange(m_stroke->tipCount() - 1);
}

void WidgetBrushEditStroke::duplicateTip()
{
    if (!m_stroke || m_stroke->tipCount() >= kMaxTips || !editorMayWrite())
        return;
    const int c = currentTip();
    m_stroke->duplicateTipForEditor(c);
    // Moves on to the tip after the one copied, so copying tip 1 shows tip 2.
    afterTipChange(c + 1);
}

void WidgetBrushEditStroke::removeTip()
{
    if (!m_stroke || m_stroke->tipCount() <= 1 || !editorMayWrite())
        return;
    const int c = currentTip();
    m_stroke->removeTipForEditor(c);
    // Shows the tip before the removed one. After removing tip 2 that is tip 1; after removing tip
    // 0 it is the tip that moved up into place 0.
    afterTipChange(std::max(0, c - 1));
}

// The shape is written to the tip at once and the page loaded again, because the list text, the
// rotation, path and material controls all depend on it.
void WidgetBrushEditStroke::setTipShape(int shape)
{
    if (!m_stroke || !editorMayWrite())
        return;
    const int c = currentTip();
    m_stroke->tipAt(c).setType(std::clamp(shape, 0, 2));
    afterTipChange(c);
}

// Works on the brush directly, since store does not write a tip's file. m_materials runs parallel
// to the list, and its entry 0 is empty, so choosing "-----" gives the tip an empty file name.
void WidgetBrushEditStroke::chooseMaterial(int index)
{
    if (!m_stroke || index < 0 || index >= m_materials.size() || !editorMayWrite())
        return;
    const int c = currentTip();
    Tip& t = m_stroke->tipAt(c);
    t.clearFile();
    t.setFile(m_materials.at(index).toStdWString());
    afterTipChange(c);
}

void WidgetBrushEditStroke::reloadMaterials()
{
    const int64_t start = vemo::elapsedMs();
    // The empty name in front belongs to the "-----" entry, so that list index and m_materials
    // index stay equal; the loop below therefore starts at 1.
    m_materials = QStringList{QString()} + brushFolderImages(QString::fromStdWString(vemo::brushBitmapFolder()));
    m_combos[kMaterial]->clear();
    m_combos[kMaterial]->addItem(QStringLiteral("-----"));
    for (int i = 1; i < m_materials.size(); ++i)
        m_combos[kMaterial]->addItem(m_materials.at(i));
    const int c = currentTip();
    const int entry =
        m_stroke && c < m_stroke->tipCount() ? m_materials.indexOf(QString::fromStdWString(m_stroke->tips[size_t(c)].file())) : -1;
    // A tip without a file, or with one that is not in the folder, shows "-----". Showing it that
    // way does not change the file name kept in the tip.
    m_combos[kMaterial]->setCurrentIndex(std::max(entry, 0));
    debugLog(QStringLiteral("ReloadTipCombo (%1 ms)").arg(vemo::elapsedMs() - start));
}

// The dialog edits a copy of the text, and m_pathText takes it over only when the dialog is
// accepted. The tip itself gets the path in store, which edited brings about; after a cancel the
// text is simply the old one.
void WidgetBrushEditStroke::editPath()
{
    QString text = QString::fromStdString(m_pathText);
    if (DialogPathEdit::editPath(nullptr, &text))
        m_pathText = text.toStdString();
    Q_EMIT edited();
}

// Writes the colour straight into the tip. store leaves this colour out, so this is the way a new
// one reaches the brush.
void WidgetBrushEditStroke::setTipColor(uint32_t argb)
{
    m_tipColor->color = argb;
    m_tipColor->update();
    if (m_stroke)
        m_stroke->tipAt(currentTip()).uColorSpec = argb;
}

// Has to be called before the bound brush goes away. The pointers are cleared first, so that the
// previews and the tip list redrawn below find no stroke and come out empty.
void WidgetBrushEditStroke::unbind()
{
    m_unified = nullptr;
    m_stroke = nullptr;
    for (WidgetInputControls* in : m_inputs)
        in->bindInputs(nullptr);
    renderTexturePreviews();
    refreshTipList();
}

// The slider holds a position, not the interval: the map turns it into a value here, and
// positionOf does the reverse in getBrushUnified.
double WidgetBrushEditStroke::interval() const
{
    return m_intervalMap.valueAt(m_sliders[kInterval]->value(), vemo::kStrokeIntervalSteps);
}

// Like setTipColor, this writes to the bound stroke directly because store does not cover the
// colour.
void WidgetBrushEditStroke::setStrokeColor(uint32_t argb)
{
    m_color->color = argb;
    m_color->update();
    if (m_stroke)
        m_stroke->uStrokeColorSpec = argb;
}

// Writes the page into s, which need not be the stroke the page is bound to. The texture file and
// its sliders are set before updateTexture at the end, so the processed image is made from the new
// settings. Colours, tip files and input curves are not taken from the page here.
void WidgetBrushEditStroke::store(Stroke& s) const
{
    s.setMergeMode(m_combos[kMerge]->currentIndex());
    // The blend list is ordered for display, so its index is translated to the mode number;
    // getBrushUnified translates back with the same false argument.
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
    s.uTextureInvert = m_checks[kTextureInvert]->isChecked() ? 1 : 0;
    s.setTextureRandomOffset(m_checks[kTextureRandom]->isChecked());
    s.setTextureOp(m_combos[kTextureOp]->currentIndex());
    // An index outside the list, such as -1 for an empty one, stores an empty file name.
    const int texture = m_combos[kTexture]->currentIndex();
    s.setTextureFile(texture >= 0 && texture < m_textures.size() ? m_textures.at(texture).toStdWString()
                                                                 : std::wstring());
    for (const TSliderRow& r : kSliderRows)
        if (r.store)
            r.store(s, m_sliders[r.id]->value());
    // The interval's row has no store function and is skipped in the loop, so its mapped value is
    // written here.
    s.setInterval(interval());
    // Only the tip on show is written, since the page holds no values for the others. If s has
    // fewer tips than the list, no tip is touched.
    const int ti = m_combos[kTipList]->currentIndex();
    if (ti >= 0 && ti < s.tipCount()) {
        Tip& t = s.tips[size_t(ti)];
        t.setType(m_combos[kTipShape]->currentIndex());
        t.path.setPath(m_pathText);
        t.uRotAlong = m_tipChecks[kTipRotateAlong]->isChecked() ? 1 : 0;
        t.uSoftEdge = m_tipChecks[kTipSoftEdge]->isChecked() ? 1 : 0;
        t.setStrokeColorFlag(m_tipChecks[kTipInherit]->isChecked());
        t.setColorSource(m_combos[kTipColor]->currentIndex());
        for (const TTipSliderRow& r : kTipSliderRows)
            r.store(t, m_tipSliders[r.id]->value());
    }
    // The input boxes wrote their flags; the tables follow the curves.
    for (vemo::CBrushInputs* block : {&s.uSizeControl, &s.uOpacityControl, &s.uWcMixControl, &s.uWcWaterControl,
                                      &s.uWcExtControl, &s.uTextureEffectControl})
        block->collectCurves();
    (void)s.updateTexture();
}

void WidgetBrushEditStroke::reloadTextureList()
{
    fillTextureCombo(m_textures, m_combos[kTexture], QString::fromStdWString(vemo::brushTextureFolder()));
    // Without a bound stroke, or when its file is not in the list, entry 0 is selected.
    const int entry = m_stroke ? m_textures.indexOf(QString::fromStdWString(m_stroke->textureFile())) : -1;
    m_combos[kTexture]->setCurrentIndex(std::max(entry, 0));
    renderTexturePreviews();
}

void WidgetBrushEditStroke::resetTexture()
{
    if (!m_stroke || !editorMayWrite())
        return;
    // The wait cursor covers the new texture work as well as the store that edited sets off.
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    m_stroke->clearTexture(false);
    (void)m_stroke->updateTexture();
    // Loads the cleared settings into the controls before edited goes out; otherwise the store
    // would put the old texture settings back into the stroke.
    getBrushUnified(*m_unified, strokeIndex, currentTip());
    Q_EMIT edited();
    renderTexturePreviews();
    vemo::restoreCursor(cursor);
}

// Writes the labels from the sliders and not from the brush, so they are right during a drag,
// before anything is stored.
void WidgetBrushEditStroke::updateValueLabels()
{
    for (const TSliderRow& r : kSliderRows)
        m_values[r.id]->setText(sliderText(m_sliders[r.id]->value(), r.format));
    // The loop gave the interval its bare slider position as a percentage. This replaces it with
    // the mapped value, which is the one that store writes.
    m_values[kInterval]->setText(QString::fromStdString(vemo::strokeIntervalText(interval())) + QStringLiteral(" %"));
    for (const TTipSliderRow& r : kTipSliderRows)
        m_tipValues[r.id]->setText(sliderText(m_tipSliders[r.id]->value(), r.format));
}

void WidgetBrushEditStroke::timerEvent(QTimerEvent* event)
{
    // Waits while the slider may still be moving: with the last move at 1000 ms, a tick at 1250
    // returns and a tick at 1350 goes on to store. If no store is waiting any more, the first tick
    // falls through and stops the timer.
    if (event->timerId() != m_timer || (m_storePending && vemo::elapsedMs() - m_lastSliderMove <= kRestMs))
        return;
    killTimer(m_timer);
    m_timer = 0;
    // A release has already stored the value, so stopping the timer was all that was left to do.
    if (!m_storePending)
        return;
    // Cleared before edited is sent, so the flag is already down while the dialog's store runs.
    m_storePending = false;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    Q_EMIT edited();
    renderTexturePreviews();
    vemo::restoreCursor(cursor);
}
