/*
 * Fills a column of lists, check boxes and stroke tabs from a brush's unified block, and writes
 * them back into a brush. init copies the block into the controls and then applies the enable
 * rules; a user's change goes out as edited, and store reads the controls back. The stroke tabs
 * edit the same block through their own pages, whose edited signal is passed on as this page's
 * own. The edit signals come from activated and clicked, which setting a value in code does not
 * send, so showing a brush asks for no store. After init the stroke pages stay tied to that brush
 * until unbind.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_option2.h"

#include "brush/brush_info.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/dialogs/brush_edit/widget_brush_edit_stroke.h"
#include "ui/dialogs/logs/debug_log.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The unified brush's labels are the same in every interface language.
QString fixed(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString strokeName(int i)
{
    return QStringLiteral("Stroke ") + QString::number(i);
}

} // namespace

WidgetBrushEditOption2::WidgetBrushEditOption2(QWidget* parent)
    : QWidget(parent), m_dest(new QComboBox(this)), m_order(new QComboBox(this)),
      m_eraser(new QCheckBox(fixed("消しゴム"), this)), m_eraseThrough(new QCheckBox(fixed("貫通消し"), this)),
      m_swap(new QPushButton(fixed(" 右のストロークと交換 "), this)), m_tabs(new QTabWidget(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    auto* column = new QVBoxLayout(this);
    m_dest->addItems({fixed("Aバッファに描画後、レイヤーに合成"), fixed("RGBバッファに描画後、レイヤーに合成"),
                      fixed("レイヤー直接描画 (ブレンドなし)")});
    m_order->addItems({fixed("レイヤーの上から描画"), fixed("レイヤーの下に描画")});
    // Label, list and blank space share the width 2 : 4 : 1, so both lists start and end at the
    // same place.
    const auto comboRow = [&](const char* label, QComboBox* combo) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(fixed(label), this), 2);
        row->addWidget(combo, 4);
        row->addStretch(1);
        column->addLayout(row);
    };
    comboRow("描画先", m_dest);
    comboRow("描画順", m_order);
    auto* eraserRow = new QHBoxLayout;
    eraserRow->addWidget(m_eraser, 0);
    eraserRow->addWidget(m_eraseThrough, 0);
    eraserRow->addStretch(0);
    column->addLayout(eraserRow);
    column->addSpacing(vemo::scaleUi(10));
    auto* strokeRow = new QHBoxLayout;
    for (int i = 0; i < kStrokes; ++i) {
        m_strokeBoxes[i] = new QCheckBox(strokeName(i), this);
        strokeRow->addWidget(m_strokeBoxes[i], 0);
    }
    strokeRow->addWidget(m_swap, 0);
    strokeRow->addStretch(0);
    column->addLayout(strokeRow);
    for (int i = 0; i < kStrokes; ++i) {
        // A stroke page may be taller than its tab. The area scrolls it up and down only;
        // setWidgetResizable lets the page follow the area's width, which matters because there is
        // no horizontal bar.
        m_areas[i] = new QScrollArea(this);
        m_areas[i]->setFrameShape(QFrame::NoFrame);
        m_areas[i]->setContentsMargins(0, 0, 0, 0);
        m_areas[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_areas[i]->setWidgetResizable(true);
        m_pages[i] = new WidgetBrushEditStroke(this);
        // setWidget makes the scroll area the page's owner; m_pages keeps a plain pointer for
        // access.
        m_areas[i]->setWidget(m_pages[i]);
        m_tabs->addTab(m_areas[i], strokeName(i));
        connect(m_pages[i], &WidgetBrushEditStroke::edited, this, &WidgetBrushEditOption2::edited);
    }
    column->addWidget(m_tabs, 1);

    // Drops the index or checked state that the signals carry, as edited has no arguments.
    const auto edited = [this] { Q_EMIT this->edited(); };
    connect(m_dest, QOverload<int>::of(&QComboBox::activated), this, edited);
    connect(m_order, QOverload<int>::of(&QComboBox::activated), this, edited);
    for (QCheckBox* box : {m_eraser, m_eraseThrough, m_strokeBoxes[0], m_strokeBoxes[1], m_strokeBoxes[2]})
        connect(box, &QCheckBox::clicked, this, edited);
    connect(m_swap, &QPushButton::clicked, this, &WidgetBrushEditOption2::swapRequested);
    // Runs for a click on a tab and for setCurrentStroke alike. It is connected after the tabs
    // were added, so the change from no tab to tab 0 is not reported; the call to updateSwapButton
    // below sets the button's first state instead.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        updateSwapButton();
        Q_EMIT strokeChanged(index);
    });
    updateSwapButton();
}

QSize WidgetBrushEditOption2::sizeHint() const
{
    return {vemo::scaleUi(400), vemo::scaleUi(300)};
}

void WidgetBrushEditOption2::init(vemo::CBrushInfo& brush)
{
    const int64_t start = vemo::elapsedMs();
    debugLog(QStringLiteral("WidgetBrushEditOption2::init"));
    vemo::CBrushUnified& u = brush.unified;
    // Values outside the lists are pulled to the nearest entry, so that an entry is selected: a
    // stored destination of 5 shows as entry 2.
    m_dest->setCurrentIndex(std::clamp(u.dest(), 0, 2));
    m_order->setCurrentIndex(std::clamp(u.order(), 0, 1));
    m_eraser->setChecked(u.isEraser());
    m_eraseThrough->setChecked(u.eraseThrough());
    for (int i = 0; i < kStrokes; ++i) {
        m_strokeBoxes[i]->setChecked(u.stroke[i].isEnabled());
        m_pages[i]->getBrushUnified(u, i);
    }
    // Comes last, because it also repeats each stroke page's rules with this block's destination
    // and eraser state.
    enableDisable(brush);
    debugLog(QStringLiteral("<- WidgetBrushEditOption2::init (%1 ms)").arg(vemo::elapsedMs() - start));
}

void WidgetBrushEditOption2::unbind()
{
    for (WidgetBrushEditStroke* page : m_pages)
        page->unbind();
}

// The rules read the brush and not the controls, so an edit has to be stored before this is
// called.
void WidgetBrushEditOption2::enableDisable(const vemo::CBrushInfo& brush)
{
    const int64_t start = vemo::elapsedMs();
    debugLog(QStringLiteral("WidgetBrushEditOption2::enableDisable"));
    const vemo::CBrushUnified& u = brush.unified;
    updateSwapButton();
    m_dest->setEnabled(!u.isEraser());
    m_order->setEnabled(u.canSetOrder());
    m_eraser->setEnabled(true);
    m_eraseThrough->setEnabled(u.isEraser());
    for (int i = 0; i < kStrokes; ++i) {
        // Painting straight onto the layer leaves only stroke 0 available. With that destination
        // the page of stroke 1 is locked even when its box is still checked.
        const bool box = i == 0 || !u.isDestLayer();
        m_strokeBoxes[i]->setEnabled(box);
        m_areas[i]->setEnabled(box && u.stroke[i].isEnabled());
        m_pages[i]->enableDisableForStroke(u, i);
    }
    debugLog(QStringLiteral("<- WidgetBrushEditOption2::enableDisable (%1 ms)").arg(vemo::elapsedMs() - start));
}

// Each stroke page writes its stroke's settings but, of the tips, only the one it shows.
void WidgetBrushEditOption2::store(vemo::CBrushInfo& brush) const
{
    vemo::CBrushUnified& u = brush.unified;
    u.setDest(destIndex());
    u.setOrder(orderIndex());
    u.setEraser(isEraserChecked());
    u.setEraseThrough(isEraseThroughChecked());
    for (int i = 0; i < kStrokes; ++i) {
        u.stroke[i].setEnabled(isStrokeChecked(i));
        m_pages[i]->store(u.stroke[i]);
    }
}

// The current tab must not be the last one, as i + 1 has to be a stroke; the button is disabled
// there. init runs again because the controls still show the strokes as they were before the
// exchange.
void WidgetBrushEditOption2::swapWithRight(vemo::CBrushInfo& brush)
{
    const int i = currentStroke();
    brush.unified.swapStrokes(i, i + 1);
    init(brush);
}

int WidgetBrushEditOption2::destIndex() const { return m_dest->currentIndex(); }
int WidgetBrushEditOption2::orderIndex() const { return m_order->currentIndex(); }
bool WidgetBrushEditOption2::isEraserChecked() const { return m_eraser->isChecked(); }
bool WidgetBrushEditOption2::isEraseThroughChecked() const { return m_eraseThrough->isChecked(); }

// An index outside 0..2 counts as a stroke that is off.
bool WidgetBrushEditOption2::isStrokeChecked(int stroke) const
{
    return stroke >= 0 && stroke < kStrokes && m_strokeBoxes[stroke]->isChecked();
}

int WidgetBrushEditOption2::currentStroke() const
{
    return m_tabs->currentIndex();
}

void WidgetBrushEditOption2::setCurrentStroke(int stroke)
{
    m_tabs->setCurrentIndex(stroke);
}

void WidgetBrushEditOption2::updateSwapButton()
{
    // With three strokes, tabs 0 and 1 have a right neighbour and tab 2 has none.
    m_swap->setEnabled(m_tabs->currentIndex() != kStrokes - 1);
}
