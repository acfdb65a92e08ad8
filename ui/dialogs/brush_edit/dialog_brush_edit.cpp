/*
 * Edits one brush record in place: getBrushInfo() binds the brush and takes a copy for Revert and
 * Cancel, and showBrush() fills the controls and tab pages from it. Edits go back mostly through
 * setBrushInfo(), which asks canWrite() first, writes the controls into the brush and ends in
 * applyInfo(), whose brushApplied signal tells the listeners. Dragged bars write through the
 * lighter applyBarValues(), and the option sliders wait for a settle timer. The open tab and the
 * window's place are kept in statics, so they outlast a single dialog.
 */
#include "ui/dialogs/brush_edit/dialog_brush_edit.h"

#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/brush_tip_images.h"
#include "brush/paint_state.h"
#include "controls/brush_editor.h"
#include "core/timer.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "formats/kvp/brush_documents.h"
#include "formats/kvp/tip_documents.h"
#include "ui/app/app_state.h"
#include "ui/app/widget_trace.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_option.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_option2.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_pp.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_pressure.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_preview.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_texture.h"
#include "ui/dialogs/brush_edit/widget_brush_gamma.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/widgets/layer_blend_items.h"
#include "ui/texts/brush_preset_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/trackbar_widgets.h"

#include "_manga/tool_state.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// brushEditTexts ids.
enum : int {
    kTextName = 0,
    kTextType = 1,
    kTextWidth = 5,
    kTextMinWidth = 6,
    kTextSizeByPressure = 7,
    kTextOpacityByPressure = 8,
    kTextTitle = 9,
    kTextSoftEdge = 16,
    kTextOption = 49,
    kTextPressure = 50,
    kTextBlend = 52,
    kTextTexture = 60,
    kTextPostProcessing = 68,
    kTextRevert = 101,
    kTextOpacity = 102,
    kTextMaterial = 104,
};

// How long the option sliders must rest before their values are stored; the timer looks every
// kTimerMs, so the store comes at the first tick after more than 500 ms.
constexpr int kSettleMs = 500;
constexpr int kTimerMs = 50;
constexpr int kComboItems = 20;

// The dialog built last; the destructor clears it only when it still names the dialog going away.
DialogBrushEdit* g_instance = nullptr;

// Where the dialog was when it was last hidden; for this process only.
struct TSavedGeometry {
    // False until the first hide; until then showEvent() picks the place and size itself.
    bool kept = false;
    QRect rect;
};
TSavedGeometry g_geometry;

// Takes a fraction, not a percentage, and rounds to the nearest whole: 0.256 becomes 25.6 and
// shows as 26.
QString percentText(double fraction)
{
    return vemo::UiLanguage::percentText(int(std::lround(fraction * 100.0)));
}

// A label, a control and a closing widget in one row (stretches 6, 15 and
// the closing widget's).
QHBoxLayout* fieldRow(QWidget* label, QWidget* control, QWidget* tail, int tailStretch)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label, 6);
    row->addWidget(control, 15);
    row->addWidget(tail, tailStretch);
    return row;
}

} // namespace

// A position in the tab row, not a page: the same number can mean another page for another brush
// kind, and rebuildTabs() clamps it to the tabs there are.
int DialogBrushEdit::lastTab = 0;

DialogBrushEdit* DialogBrushEdit::instance()
{
    return g_instance;
}

// paint is used again at each load of tip or texture images, so it must stay alive as long as the
// dialog does.
DialogBrushEdit::DialogBrushEdit(vemo::CPaintState* paint, QWidget* parent)
    : QDialog(parent), m_paint(paint), m_preview(new WidgetBrushEditPreview(this)), m_name(new QLineEdit(this)),
      m_kind(new QComboBox(this)), m_blend(new QComboBox(this)),
      m_materialLabel(new QLabel(vemo::brushEditTexts(kTextMaterial), this)), m_material(new QComboBox(this)),
      m_widthBar(new vemo::WidgetTrackbarSimple2(this)), m_widthEdit(new QLineEdit(QStringLiteral("100"), this)),
      m_opacityBar(new vemo::WidgetTrackbarSimple(this)), m_opacityValue(new QLabel(QStringLiteral("100 %"), this)),
      m_minBar(new vemo::WidgetTrackbarSimple(this)), m_minValue(new QLabel(QStringLiteral("100 %"), this)),
      m_sizeByPressure(new QCheckBox(vemo::brushEditTexts(kTextSizeByPressure), this)),
      m_opacityByPressure(new QCheckBox(vemo::brushEditTexts(kTextOpacityByPressure), this)),
      m_softEdge(new QCheckBox(vemo::brushEditTexts(kTextSoftEdge), this)), m_tabs(new QTabWidget(this)),
      m_option(new WidgetBrushEditOption(this)), m_option2(new WidgetBrushEditOption2(this)), m_pressure(new WidgetBrushEditPressure(this)),
      m_texture(new WidgetBrushEditTexture(this)), m_ppScroll(new QScrollArea(this)),
      m_pp(new WidgetBrushEditPP), m_revert(new QPushButton(vemo::brushEditTexts(kTextRevert), this)),
      m_backup(std::make_unique<vemo::CBrushInfo>())
{
    vemo::removeContextHelpButton(this);
    g_instance = this;
    // Asked at each showBrush() rather than once here, so the list of kinds follows the tool in
    // use when the brush is shown.
    m_eraserTool = [] { return AppState::instance()->toolState()->isEraser(); };

    m_preview->strokeIndex = -1;
    auto* left = new QVBoxLayout;
    left->addWidget(m_preview);
    const auto label = [this](int id) { return new QLabel(vemo::brushEditTexts(id), this); };
    left->addLayout(fieldRow(label(kTextName), m_name, new QLabel(this), 5));
    left->addLayout(fieldRow(label(kTextType), m_kind, new QLabel(this), 5));
    m_blend->setMaxVisibleItems(kComboItems);
    vemo::addLayerBlend(m_blend);
    left->addLayout(fieldRow(label(kTextBlend), m_blend, new QLabel(this), 5));
    m_material->setMaxVisibleItems(kComboItems);
    left->addLayout(fieldRow(m_materialLabel, m_material, new QLabel(this), 5));
    auto* widthRow = fieldRow(label(kTextWidth), m_widthBar, m_widthEdit, 3);
    widthRow->addWidget(new QLabel(QStringLiteral("px"), this), 2);
    left->addLayout(widthRow);
    left->addLayout(fieldRow(label(kTextMinWidth), m_minBar, m_minValue, 5));
    left->addLayout(fieldRow(label(kTextOpacity), m_opacityBar, m_opacityValue, 5));
    auto* switches = new QHBoxLayout;
    for (QCheckBox* box : {m_sizeByPressure, m_opacityByPressure, m_softEdge})
        switches->addWidget(box, 1);
    left->addLayout(switches);
    // Built from 2 down to 0, so stroke 2 stands on top and stroke 0 at the bottom.
    // updateStrokePreviews() walks the same array up to kStrokeCount, so the two counts must
    // change together.
    for (int i = 2; i >= 0; --i) {
        m_strokePreviews[i] = new WidgetBrushEditPreview(this);
        m_strokePreviews[i]->strokeIndex = i;
        m_strokePreviews[i]->currentStroke = [this] { return currentStrokeIndex(); };
        m_strokePreviews[i]->chooseStroke = [this](int stroke) {
            m_option2->setCurrentStroke(stroke);
            update();
        };
        m_strokePreviews[i]->hide();
        left->addWidget(m_strokePreviews[i]);
    }
    left->addStretch(1);

    vemo::setupBrushSizeBar(m_widthBar->bar);
    for (vemo::WidgetTrackbarSimple* bar : {m_opacityBar, m_minBar}) {
        bar->bar.setRange(0, 100, 100);
        bar->bar.setValue(0, 100);
    }
    // While a bar is dragged only the brush and the figures follow. The release runs the full
    // store, which redraws the previews, enables Revert and signals, so listeners hear of a drag
    // once and not at each move.
    const auto barMove = [this] { applyBarValues(); };
    const auto barRelease = [this] { setBrushInfo(); };
    m_widthBar->pressCallback = m_widthBar->moveCallback = barMove;
    m_widthBar->releaseCallback = barRelease;
    for (vemo::WidgetTrackbarSimple* bar : {m_opacityBar, m_minBar}) {
        bar->pressCallback = bar->moveCallback = barMove;
        bar->releaseCallback = barRelease;
    }
    m_texture->strengthBar()->pressCallback = m_texture->strengthBar()->moveCallback = barMove;
    m_texture->strengthBar()->releaseCallback = barRelease;

    m_option->createControls();
    m_ppScroll->setFrameShape(QFrame::NoFrame);
    m_ppScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ppScroll->setContentsMargins(0, 0, 0, 0);
    m_ppScroll->setWidgetResizable(true);
    // The scroll area takes ownership here, which is why m_pp is created without a parent.
    m_ppScroll->setWidget(m_pp);
    // Pages not in the tab row stay hidden until a brush puts them there.
    for (QWidget* page : {static_cast<QWidget*>(m_option), static_cast<QWidget*>(m_option2),
                          static_cast<QWidget*>(m_pressure),
                          static_cast<QWidget*>(m_texture), static_cast<QWidget*>(m_ppScroll)})
        page->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_revert);
    buttons->addStretch(1);
    QDialogButtonBox* box = vemo::okCancelButtons(this);
    buttons->addWidget(box);
    auto* right = new QVBoxLayout;
    right->addWidget(m_tabs);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Cancel reverts; Esc and the close button keep the edits.
    disconnect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::rejected, this, &DialogBrushEdit::onReject);
    // textEdited answers to typing only, so the setText() in showBrush() does not store the name
    // back.
    connect(m_name, &QLineEdit::textEdited, this, [this] {
        if (!canWrite())
            return;
        setBrushInfoName();
        applyInfo();
    });
    // Qt sends clicked and activated for the user's own actions, not for setChecked() or
    // setCurrentIndex(), so showBrush() can set these controls without starting a store.
    for (QCheckBox* b : {m_sizeByPressure, m_opacityByPressure, m_softEdge})
        connect(b, &QCheckBox::clicked, this, &DialogBrushEdit::setBrushInfo);
    connect(m_kind, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushEdit::onTypeSelect);
    connect(m_blend, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushEdit::setBrushInfo);
    connect(m_material, QOverload<int>::of(&QComboBox::activated), this, &DialogBrushEdit::onBmpSelect);
    connect(m_widthEdit, &QLineEdit::textEdited, this, &DialogBrushEdit::onEditWidthUp);
    connect(m_tabs, &QTabWidget::currentChanged, this, &DialogBrushEdit::onTabChanged);
    connect(m_revert, &QPushButton::clicked, this, &DialogBrushEdit::onRevert);
    // A released slider is stored at once. Moves by key or wheel bring no release; for them
    // valueChanged starts the wait that ends in timerEvent().
    for (int i = 0; i < WidgetBrushEditOption::kRows; ++i) {
        connect(m_option->slider(i), &QSlider::valueChanged, this, &DialogBrushEdit::onSlideChanged);
        connect(m_option->slider(i), &QSlider::sliderReleased, this, &DialogBrushEdit::setBrushInfo);
        connect(m_option->check(i), &QCheckBox::clicked, this, &DialogBrushEdit::setBrushInfo);
    }
    // The callback holds no pointer to the dialog but looks the instance up when it runs, and does
    // nothing once there is none.
    m_pressure->gammaWidget()->setCallback([] {
        if (DialogBrushEdit* d = DialogBrushEdit::instance())
            d->setBrushInfo();
    });
    connect(m_pp, &WidgetBrushEditPP::edited, this, [this] {
        setBrushInfo();
        update();
    });
    connect(m_option2, &WidgetBrushEditOption2::edited, this, [this] {
        setBrushInfo();
        // Tested again because setBrushInfo() may have let go of a gone brush through canWrite().
        if (m_brush)
            m_option2->enableDisable(*m_brush);
    });
    connect(m_option2, &WidgetBrushEditOption2::swapRequested, this, &DialogBrushEdit::onSwapStrokes);
    connect(m_option2, &WidgetBrushEditOption2::strokeChanged, this, [this] {
        for (WidgetBrushEditPreview* p : m_strokePreviews)
            p->update();
    });
    connect(m_texture, &WidgetBrushEditTexture::textureChosen, this, &DialogBrushEdit::onTextureChosen);
    // The blend and the random offset are written straight into stroke 0; the setBrushInfo() after
    // them stores the rest and signals. It asks canWrite() itself, so a refused choice ends there.
    connect(m_texture, &WidgetBrushEditTexture::blendChosen, this, [this](int op) {
        if (canWrite())
            m_brush->unified.stroke[0].setTextureOp(op);
        setBrushInfo();
    });
    connect(m_texture, &WidgetBrushEditTexture::randomChosen, this, [this](bool on) {
        if (canWrite())
            m_brush->unified.stroke[0].setTextureRandomOffset(on);
        setBrushInfo();
    });

    setWindowTitle(vemo::brushEditTexts(kTextTitle));
    fillKindCombo(vemo::kKindListOrdinary);
    // The settle timer runs only while an option store waits (onSlideChanged):
    // an idle editor wakes nobody.
}

DialogBrushEdit::~DialogBrushEdit()
{
    if (m_timer)
        killTimer(m_timer);
    // Callers test the instance for null; a gone dialog must read so.
    if (g_instance == this)
        g_instance = nullptr;
}

// More than a question: it lets go of a brush that is gone or replaced, and puts the controls back
// when the brush is busy. A caller must therefore ask before it changes the brush, and must not
// use m_brush after a false. m_live is asked before the id is read, because a gone brush must not
// be dereferenced.
bool DialogBrushEdit::canWrite()
{
    if (!m_brush)
        return false;
    // Another record may have taken a gone brush's place in memory.
    if ((m_live && !m_live(m_brush)) || m_brush->id != m_brushId) {
        forgetBrush(m_brush);
        return false;
    }
    if (m_busy && m_busy()) {
        // Refused: the controls go back to what the brush holds.
        m_pendingApply = false;
        // showBrush() reaches applyBarValues(), which returns at once while m_busy holds, so the
        // bars are not written into the busy brush here.
        showBrush(false);
        return false;
    }
    return true;
}

// Compares the pointer without reading through it, so it may be called for a brush already gone.
// Another brush's end leaves the editor alone. A waiting store is dropped with the brush, and with
// m_brush null the later stores return early.
void DialogBrushEdit::forgetBrush(const vemo::CBrushInfo* brush)
{
    if (brush != m_brush)
        return;
    m_brush = nullptr;
    m_pendingApply = false;
    m_option2->unbind();
}

// The list is remembered because a row means a kind only together with its list; onTypeSelect()
// hands both to chooseBrushKind(). The unified list has a single fixed row.
void DialogBrushEdit::fillKindCombo(int list)
{
    m_kindList = list;
    m_kind->clear();
    if (list == vemo::kKindListUnified) {
        m_kind->addItem(QStringLiteral("Unified"));
        return;
    }
    for (int i = 0; i < vemo::kindListSize(list); ++i) {
        const vemo::TKindEntryText e = vemo::kindListEntryText(list, i);
        m_kind->addItem(vemo::brushEditTexts(e.textId) + QLatin1String(e.suffix));
    }
}

// m_materialFiles runs parallel to the rows, so onBmpSelect() can turn a row into a file name. Row
// 0 is the empty name, shown as dashes: with files a and b the list is "", a, b, and a tip using b
// selects row 2. A tip whose file is not in the folder gives -1, which falls back to row 0.
void DialogBrushEdit::fillMaterialCombo()
{
    m_material->clear();
    m_materialFiles = QStringList{QString()} +
                      brushFolderImages(QString::fromStdWString(vemo::brushBitmapFolder()));
    m_material->addItem(QStringLiteral("-----"));
    for (int i = 1; i < m_materialFiles.size(); ++i)
        m_material->addItem(m_materialFiles.at(i));
    const auto& tips = m_brush->unified.stroke[0].tips;
    const int entry = tips.empty() ? -1 : m_materialFiles.indexOf(QString::fromStdWString(tips[0].file()));
    m_material->setCurrentIndex(std::max(entry, 0));
}

void DialogBrushEdit::rebuildTabs()
{
    // Clearing and adding tabs moves the current index; the flag keeps onTabChanged() from taking
    // that for the user's choice and overwriting lastTab. clear() takes the pages out without
    // deleting them, so they can be added again.
    m_rebuildingTabs = true;
    m_tabs->clear();
    // The unified brush's strokes have their own texture settings.
    const unsigned pages = vemo::brushKindRow(m_brush->kind()).pages;
    const struct {
        unsigned page;
        QWidget* widget;
        int textId;
    } tabs[] = {{vemo::kPageOption, m_option, kTextOption},
                {vemo::kPageStrokes, m_option2, kTextOption},
                {vemo::kPagePressure, m_pressure, kTextPressure},
                {vemo::kPageTexture, m_texture, kTextTexture},
                {vemo::kPagePostProcessing, m_ppScroll, kTextPostProcessing}};
    for (const auto& tab : tabs) {
        if (pages & tab.page)
            m_tabs->addTab(tab.widget, vemo::brushEditTexts(tab.textId));
        else
            tab.widget->hide();
    }
    if (pages & vemo::kPageStrokes)
        m_option2->init(*m_brush);
    else
        m_option2->unbind();
    if (pages & vemo::kPageOption)
        m_option->getBrushInfo(*m_brush);
    m_rebuildingTabs = false;
    // Runs after the flag is down, so a clamped index can become the new lastTab: with lastTab 3
    // and two tabs it selects tab 1 and keeps 1. A kind needs at least one page, since the upper
    // bound is the tab count less one.
    m_tabs->setCurrentIndex(std::clamp(lastTab, 0, m_tabs->count() - 1));
}

// A brush given is bound and copied; null puts the copy back into the bound brush, which is how
// Revert works. With null and nothing bound only the Revert button changes. The copy is taken
// before showBrush(), which can write the bars' values into the brush, so it holds the values as
// they came.
void DialogBrushEdit::getBrushInfo(vemo::CBrushInfo* brush, bool selectName)
{
    const int64_t start = vemo::elapsedMs();
    debugLog(QStringLiteral("DialogBrushEdit::getBrushInfo"));
    if (brush) {
        m_brush = brush;
        m_brushId = brush->id;
        m_backup->copyFrom(*brush);
    } else if (m_brush) {
        m_brush->copyFrom(*m_backup);
    }
    // A slider store still waiting belongs to the earlier values and must not land in the brush
    // now shown.
    m_pendingApply = false;
    if (m_brush)
        showBrush(selectName);
    m_revert->setEnabled(false);
    debugLog(QStringLiteral("<- DialogBrushEdit::getBrushInfo (%1 ms)").arg(vemo::elapsedMs() - start));
}

// Needs a bound brush. The kind decides which rows, switches and tabs there are, so the lists and
// tabs are built before the values are filled in.
void DialogBrushEdit::showBrush(bool selectName)
{
    vemo::CBrushInfo& b = *m_brush;
    const vemo::TKindListChoice choice = vemo::kindListFor(b, m_eraserTool && m_eraserTool());
    fillKindCombo(choice.list);
    const bool material = !b.isUnified() && b.usesTipImage();
    m_materialLabel->setVisible(material);
    m_material->setVisible(material);
    if (material)
        fillMaterialCombo();
    m_kind->setCurrentIndex(choice.index);
    rebuildTabs();

    m_blend->setCurrentIndex(vemo::blendModeToComboIndex(b.blend, false));
    m_blend->setEnabled(b.usesBlendMode());
    m_pp->getBrushInfo(b.pp, b.supportsPP());

    const vemo::CBrushStroke& s0 = b.unified.stroke[0];
    for (QCheckBox* box : {m_sizeByPressure, m_opacityByPressure, m_softEdge})
        box->setVisible(!b.isUnified());
    if (!b.isUnified()) {
        m_sizeByPressure->setChecked(s0.uSizeControl.pressureOn());
        m_opacityByPressure->setChecked(s0.uOpacityControl.pressureOn());
        m_softEdge->setEnabled(b.hasKindColorOption());
        // The switch stands for the first tip alone; a brush without tips shows it off.
        m_softEdge->setChecked(!s0.tips.empty() && s0.tips[0].uSoftEdge != 0);
    }
    m_opacityByPressure->setEnabled(!b.isScript());

    {
        const QSignalBlocker block(m_name);
        m_name->setText(QString::fromStdWString(b.name));
    }
    // The bars, and the texture strength below, must hold this brush's values before
    // applyBarValues() reads them back; otherwise the previous brush's values would be stored in
    // this one.
    showBarValues();

    m_pressure->gammaWidget()->gamma = b.control;
    m_pressure->gammaWidget()->redraw();
    m_pressure->update();

    if (!b.isUnified())
        m_texture->getBrushInfo(b);

    m_preview->updateBrushPreview(m_brush);
    // A shown brush takes the bars' widths: both radii equal, whole pixels
    // from 15 up.
    applyBarValues();
    showOptionLabels();
    updateStrokePreviews();
    if (selectName)
        m_name->selectAll();
}

// An emptied field leaves the old name in the brush, so clearing it to type a new one does not
// store an empty name.
void DialogBrushEdit::setBrushInfoName()
{
    if (!m_name->text().isEmpty())
        m_brush->name = m_name->text().toStdWString();
}

// The full store. The controls go into the brush first, then the labels and previews follow, and
// the signal comes last, so listeners find the brush complete. The brush's kind and its files are
// not written here; their own handlers do that.
void DialogBrushEdit::setBrushInfo()
{
    if (!canWrite())
        return;
    vemo::CBrushInfo& b = *m_brush;
    setBrushInfoName();
    b.blend = vemo::comboIndexToBlendMode(m_blend->currentIndex(), false);
    m_blend->setEnabled(b.usesBlendMode());
    vemo::CBrushStroke& s0 = b.unified.stroke[0];
    // For a unified brush these switches are hidden and showBrush() does not set them, so they may
    // still stand as another brush left them and must not be stored.
    if (!b.isUnified()) {
        s0.uSizeControl.setEnabled(vemo::kInputPressure, m_sizeByPressure->isChecked());
        s0.uOpacityControl.setEnabled(vemo::kInputPressure, m_opacityByPressure->isChecked());
        if (!s0.tips.empty())
            s0.tips[0].uSoftEdge = m_softEdge->isChecked() ? 1 : 0;
    }
    b.control = m_pressure->gammaWidget()->gamma;
    m_pp->setBrushInfo(b.pp);
    if (b.isUnified())
        m_option2->store(b);
    else
        m_option->storeOptions(b);
    // The option sliders were stored just now, so the waiting store is dropped; the timer stops
    // itself at its next tick.
    m_pendingApply = false;
    applyBarValues();
    showOptionLabels();
    refreshPreviews();
    enableRevert();
    applyInfo();
}

// The light store used during a drag: no signal, no Revert and no new previews. It tests m_busy
// itself instead of calling canWrite(), which would reload the controls in the middle of the drag.
// The strength bar counts in percent and the brush in fractions, so 80 is stored as 0.8.
void DialogBrushEdit::applyBarValues()
{
    if (!m_brush || (m_busy && m_busy()))
        return;
    vemo::CBrushInfo& b = *m_brush;
    const double w =
        vemo::storeEditorBars(b, m_widthBar->bar.value(), m_opacityBar->bar.value(0), m_minBar->bar.value(0));
    // setText() does not send textEdited, so onEditWidthUp() does not answer to this.
    m_widthEdit->setText(QString::number(w, 'f', 1));
    m_opacityValue->setText(percentText(b.alpha));
    m_minValue->setText(percentText(b.minR));
    if (!b.isUnified()) {
        b.unified.stroke[0].setTextureEffect(m_texture->strength() / 100.0);
        m_texture->strengthLabel()->setText(percentText(m_texture->strength() / 100.0));
    }
}

// Moves only the bar, alpha 0.35 putting it at 35; the figure beside it is written by
// applyBarValues().
void DialogBrushEdit::showOpacity()
{
    if (!m_brush)
        return;
    m_opacityBar->bar.setValue(0, m_brush->alpha * 100.0);
    m_opacityBar->update();
}

// Needs a bound brush. A radius under kMinRadius is shown as kMinRadius, and the brush itself is
// not changed here.
void DialogBrushEdit::showBarValues()
{
    m_widthBar->bar.setValue(std::max(m_brush->curR, vemo::CBrushInfo::kMinRadius));
    m_widthBar->update();
    showOpacity();
    m_minBar->bar.setValue(0, m_brush->minR * 100.0);
    m_minBar->update();
}

// Takes the bound brush's size, opacity and minimum width into the bars again, then renews the
// figures and previews. It neither signals nor enables Revert.
void DialogBrushEdit::showBarsOfBrush()
{
    if (!m_brush || (m_live && !m_live(m_brush)))
        return;
    showBarValues();
    applyBarValues();
    refreshPreviews();
}

void DialogBrushEdit::showOptionLabels()
{
    if (m_brush && !m_brush->isUnified())
        m_option->showStoredValues(*m_brush);
}

void DialogBrushEdit::updatePreview()
{
    m_preview->updateBrushPreview(m_brush);
}

// Only the enabled strokes of a unified brush have a preview; with no brush, or an ordinary one,
// all of them are hidden.
void DialogBrushEdit::updateStrokePreviews()
{
    for (int i = 0; i < vemo::CBrushUnified::kStrokeCount; ++i) {
        WidgetBrushEditPreview* p = m_strokePreviews[i];
        const bool shown = m_brush && m_brush->isUnified() && m_brush->unified.stroke[i].isEnabled();
        if (shown)
            p->updateBrushPreview(m_brush);
        p->setVisible(shown);
    }
}

void DialogBrushEdit::refreshPreviews()
{
    updatePreview();
    updateStrokePreviews();
}

int DialogBrushEdit::currentStrokeIndex() const
{
    return m_option2->currentStroke();
}

// The colour goes in through the current stroke's page and not through setBrushInfo(), so the
// previews, Revert and the signal are seen to here. setTipColor() works the same way.
void DialogBrushEdit::setStrokeColor(uint32_t argb)
{
    if (!canWrite() || !m_brush->isUnified())
        return;
    m_option2->currentStrokePage()->setStrokeColor(argb);
    refreshPreviews();
    enableRevert();
    applyInfo();
}

void DialogBrushEdit::setTipColor(uint32_t argb)
{
    if (!canWrite() || !m_brush->isUnified())
        return;
    m_option2->currentStrokePage()->setTipColor(argb);
    refreshPreviews();
    enableRevert();
    applyInfo();
}

void DialogBrushEdit::reloadStrokeTips(int stroke)
{
    if (m_brush)
        (void)vemo::loadStrokeTipImages(m_paint->brushImages, *m_brush, stroke, vemo::brushBitmapFolder());
}

void DialogBrushEdit::reloadTextures()
{
    if (!m_brush)
        return;
    // Taken only after the null test: from here on the cursor has to be restored before returning.
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    const int64_t start = vemo::elapsedMs();
    const int found = vemo::loadBrushTexturesWithDocuments(*m_brush, m_paint->brushImages, vemo::brushTextureFolder());
    debugLog(QStringLiteral("LoadBrushTexture: %1 [ms] %2 [texture]").arg(vemo::elapsedMs() - start).arg(found));
    refreshPreviews();
    vemo::restoreCursor(cursor);
}

int DialogBrushEdit::currentTipIndex() const
{
    return m_option2->currentStrokePage()->currentTip();
}

void DialogBrushEdit::selectTip(int tip)
{
    m_option2->currentStrokePage()->selectTip(tip);
}

void DialogBrushEdit::reloadTipsIfVisible()
{
    if (isVisible() && m_brush && m_brush->isUnified())
        m_option2->currentStrokePage()->reloadMaterials();
}

void DialogBrushEdit::onSwapStrokes()
{
    // The swap changes the brush itself, not through the page's store.
    if (!canWrite() || !m_brush->isUnified())
        return;
    m_option2->swapWithRight(*m_brush);
    refreshPreviews();
    enableRevert();
    applyInfo();
}

void DialogBrushEdit::enableRevert()
{
    m_revert->setEnabled(true);
}

void DialogBrushEdit::applyInfo()
{
    // Slots connected directly run inside the emit, so the time logged includes the listeners'
    // work.
    const int64_t start = vemo::elapsedMs();
    Q_EMIT brushApplied();
    debugLog(QStringLiteral("ApplyInfo() %1 [ms]").arg(vemo::elapsedMs() - start));
}

// The new kind can change the pages, the switches and the material row, so the whole brush is
// shown anew before the listeners hear of it. A choice that chooseBrushKind() turns down ends
// without a signal.
void DialogBrushEdit::onTypeSelect()
{
    if (!canWrite() || !vemo::chooseBrushKind(*m_brush, m_kindList, m_kind->currentIndex()))
        return;
    showBrush(false);
    update();
    enableRevert();
    applyInfo();
}

void DialogBrushEdit::onBmpSelect(int index)
{
    if (index < 0 || index >= m_materialFiles.size() || !canWrite())
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    auto& tips = m_brush->unified.stroke[0].tips;
    // Row 0 sets an empty file name, so the dashes mean no image file. The images are loaded
    // before the signal and the previews, which would otherwise work with the tip chosen before.
    if (!tips.empty()) {
        tips[0].clearFile();
        tips[0].setFile(m_materialFiles.at(index).toStdWString());
    }
    (void)vemo::loadBrushTipImagesWithDocuments(m_paint->brushImages, *m_brush, vemo::brushBitmapFolder());
    enableRevert();
    applyInfo();
    refreshPreviews();
    vemo::restoreCursor(cursor);
}

void DialogBrushEdit::onTextureChosen(const QString& fileName)
{
    if (!canWrite())
        return;
    // The name goes into the brush first because reloadTextures() loads by what the brush holds;
    // setBrushInfo() then stores the rest, enables Revert and signals.
    m_brush->unified.stroke[0].setTextureFile(fileName.toStdWString());
    reloadTextures();
    setBrushInfo();
    update();
}

// Runs at each typed character. Text that is no finite number, such as an empty field or "12a", is
// ignored, and the brush keeps its width. It does not go through setBrushInfo(), whose
// applyBarValues() would rewrite the field while it is being typed in, turning "12" into "12.0".
void DialogBrushEdit::onEditWidthUp()
{
    bool number = false;
    double w = m_widthEdit->text().toDouble(&number);
    if (!number || !std::isfinite(w) || !canWrite())
        return;
    // Too large a width is corrected in the field as well, so the text has to match kMaxRadius.
    // Too small a one is raised for the brush and the bar only, and the field stays as typed.
    if (w > vemo::CBrushInfo::kMaxRadius) {
        w = vemo::CBrushInfo::kMaxRadius;
        m_widthEdit->setText(QStringLiteral("2000"));
    }
    w = std::max(w, vemo::CBrushInfo::kMinRadius);
    m_brush->setRadius(w, true);
    updatePreview();
    m_widthBar->bar.setValue(w);
    m_widthBar->update();
    enableRevert();
    applyInfo();
}

// Shows the new values at once but leaves the store to the timer. Each further change renews the
// time stamp, so a slider in motion keeps putting the store off.
void DialogBrushEdit::onSlideChanged()
{
    if (!m_brush || m_brush->isUnified())
        return;
    m_option->showSliderValues(*m_brush);
    m_pendingApply = true;
    m_lastChangeTime = uint32_t(vemo::elapsedMs());
    // The settle timer runs only while a store waits.
    if (!m_timer)
        m_timer = startTimer(kTimerMs, Qt::CoarseTimer);
}

void DialogBrushEdit::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer)
        return;
    // For a last change at 1000, a tick at 1500 still waits and one at 1550 stores. The unsigned
    // difference stays right when the 32-bit count wraps: 0x00000010 less 0xFFFFFFF0 is 32 ms.
    if (m_pendingApply && uint32_t(vemo::elapsedMs()) - m_lastChangeTime <= uint32_t(kSettleMs))
        return;
    killTimer(m_timer);
    m_timer = 0;
    if (m_pendingApply) {
        m_pendingApply = false;
        setBrushInfo();
    }
}

void DialogBrushEdit::onTabChanged(int index)
{
    if (!m_rebuildingTabs)
        lastTab = index;
}

void DialogBrushEdit::onRevert()
{
    if (!m_brush || (m_busy && m_busy()))
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    getBrushInfo(nullptr, true);
    // A material chosen since the copy may have brought in other images; loading again makes them
    // match the file names put back.
    if (m_brush && !m_brush->isUnified())
        (void)vemo::loadBrushTipImagesWithDocuments(m_paint->brushImages, *m_brush, vemo::brushBitmapFolder());
    applyInfo();
    vemo::restoreCursor(cursor);
}

// The revert comes first, so a brushApplied it sends goes out before cancelled(). hide() passes
// through hideEvent(), which keeps the window's place.
void DialogBrushEdit::onReject()
{
    onRevert();
    hide();
    Q_EMIT cancelled();
}

void DialogBrushEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // For the scenarios: where the buttons and the width field are, once
    // placed and laid out.
    QTimer::singleShot(0, this, [this] {
        traceWidget(QStringLiteral("brushedit"), QStringLiteral("Width"), m_widthEdit);
        if (const auto* box = findChild<QDialogButtonBox*>()) {
            traceWidget(QStringLiteral("brushedit"), QStringLiteral("Ok"), box->button(QDialogButtonBox::Ok));
            traceWidget(QStringLiteral("brushedit"), QStringLiteral("Cancel"),
                        box->button(QDialogButtonBox::Cancel));
        }
    });
    if (g_geometry.kept) {
        move(g_geometry.rect.topLeft());
        resize(g_geometry.rect.size());
        return;
    }
    if (parentWidget())
        vemo::centerOnWidget(this, parentWidget()->window());
    // At the first showing the dialog is at least half the screen's height: on a screen 1080 high,
    // one of 480 grows to 540 and one of 600 stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int half = screen->geometry().height() / 2;
        if (half > height())
            resize(width(), half);
    }
}

void DialogBrushEdit::hideEvent(QHideEvent* event)
{
    g_geometry.kept = true;
    // pos() and size() are what move() and resize() take back; the top left of geometry() leaves
    // out the window frame and could shift the dialog at the next showing.
    g_geometry.rect = QRect(pos(), size());
    // A store due later would reach a brush nobody sees edited.
    m_pendingApply = false;
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    QDialog::hideEvent(event);
}
