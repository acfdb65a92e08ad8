/*
 * Lets the user pick a pattern in a list or on a thumbnail strip and feeds it, with size, angle,
 * density and two colours, to the preview and the apply. Both ways of picking meet in
 * selectPattern, which keeps list, strip and density row in step. Slider moves are stored in
 * process-wide values and go through the frame's valueChanged, while pattern, colour and
 * background changes call previewNow directly. The two colours live in the dialog and are
 * requested from the current core at each show, before the first preview.
 */
#include "ui/dialogs/filters/dialog_filter_wagara.h"

#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/texts/filter_texts.h"
#include "ui/widgets/scroll_range.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>

#include <cmath>
#include <cstring>

namespace vemo {

namespace {

constexpr TFilterFrameTiming kWagaraTiming{100, 500};
constexpr int kWagaraTextBase = 1000;
constexpr int kWagaraTextTitle = 1050;
// The one pattern index for which the density row is enabled.
constexpr int kWagaraDotsIndex = 9;
const QColor kWagaraAccent(0x33, 0x99, 0xFF);

} // namespace

// ---- The strip

WidgetWagara::WidgetWagara(QWidget* parent) : QWidget(parent), m_cell(scaleUi(64))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_bar = new QScrollBar(Qt::Horizontal, this);
    m_bar->setFocusPolicy(Qt::NoFocus);
    // paintEvent takes its offset from the bar, so each scroll step needs a repaint.
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int) { update(); });
    const std::vector<uint32_t> pixels = wagaraThumbnailStrip(m_cell);
    const int width = kWagaraPatternCount * m_cell;
    m_strip = QImage(width, m_cell, QImage::Format_ARGB32);
    // The pixels are copied only when the buffer holds exactly one row of cells, since memcpy
    // would otherwise read past its end; any other size, an empty buffer included, gives a plain
    // grey strip. Copying goes line by line through scanLine, which yields the image's own start
    // of each row.
    if (pixels.size() == size_t(width) * size_t(m_cell))
        for (int y = 0; y < m_cell; ++y)
            std::memcpy(m_strip.scanLine(y), pixels.data() + size_t(y) * size_t(width), size_t(width) * 4);
    else
        m_strip.fill(QColor(0x40, 0x40, 0x40));
}

QSize WidgetWagara::sizeHint() const { return QSize(1, scaleUi(64) + scaleUi(20)); }

void WidgetWagara::setCurrent(int index)
{
    m_current = index;
    update();
}

// Adds the scroll offset to x and divides by the cell width: with cells of 64 pixels, x = 10 and
// an offset of 120 give 130 / 64, which is cell 2.
int WidgetWagara::indexAt(int x) const
{
    const int i = (x + m_bar->value()) / m_cell;
    // The sum is tested rather than i, because integer division rounds towards zero: -5 / 64 is 0
    // and would pass for the first cell.
    return x + m_bar->value() < 0 || i >= kWagaraPatternCount ? -1 : i;
}

void WidgetWagara::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->setGeometry(0, m_cell, width(), scaleUi(20));
    // The range depends on how much of the strip fits, so it is set again at every resize.
    setScrollRangePixels(*m_bar, m_strip.width(), width());
}

void WidgetWagara::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole row first, because a widget wider than the strip has an area to the right
    // that the image does not cover.
    painter.fillRect(QRect(0, 0, width(), m_cell), QColor(0x40, 0x40, 0x40));
    painter.drawImage(-m_bar->value(), 0, m_strip);
    const int x0 = m_cell * m_current - m_bar->value();
    painter.setPen(kWagaraAccent);
    // A one pixel pen draws a rectangle one pixel wider and higher than its given size, hence the
    // - 1 to stay inside the cell. The second rectangle lies one pixel further in, at both ends,
    // and makes the frame two pixels thick.
    painter.drawRect(x0, 0, m_cell - 1, m_cell - 1);
    painter.drawRect(x0 + 1, 1, m_cell - 3, m_cell - 3);
}

void WidgetWagara::mousePressEvent(QMouseEvent* event)
{
    const int i = indexAt(int(std::lround(event->localPos().x())));
    // An empty std::function throws when called, so a strip without a receiver ignores the click.
    if (i >= 0 && picked)
        picked(i);
    update();
}

// ---- The dialog

DialogFilterWagara::DialogFilterWagara(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kWagaraTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    m_combo = new QComboBox(this);
    m_combo->setMaxVisibleItems(30);
    for (int i = 0; i < kWagaraPatternCount; ++i)
        m_combo->addItem(filterTexts(kWagaraTextBase + i));
    nameRow->addWidget(new QLabel(filterTexts(1051), this), 1);
    nameRow->addWidget(m_combo, 3);
    box->addLayout(nameRow);
    m_strip = new WidgetWagara(this);
    box->addWidget(m_strip);

    // The slider and value pointers come in by reference, as the row creates the widgets the
    // members then point to. The title is handed out only for the density row, which has to grey
    // it together with its slider.
    const auto addRow = [&](int textId, QSlider*& slider, QLabel*& value, QLabel** title) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(filterTexts(textId), this);
        slider = new QSlider(Qt::Horizontal, this);
        value = new QLabel(this);
        row->addWidget(label, 2);
        row->addWidget(slider, 5);
        row->addWidget(value, 1);
        box->addLayout(row);
        if (title)
            *title = label;
    };
    addRow(1052, m_size, m_sizeLabel, nullptr);
    addRow(1057, m_angle, m_angleLabel, nullptr);
    addRow(1056, m_density, m_densityLabel, &m_densityTitle);
    m_transparent = new QCheckBox(filterTexts(1053), this);
    box->addWidget(m_transparent);
    auto* colourRow = new QHBoxLayout;
    m_exchange = new QPushButton(filterTexts(1054), this);
    m_random = new QPushButton(filterTexts(1055), this);
    colourRow->addWidget(m_exchange);
    colourRow->addWidget(m_random);
    box->addLayout(colourRow);
    addOkCancel(box);

    // Ranges come before values, since a QSlider clamps to its current range and starts with 0 to
    // 99: a kept angle of -90 would become 0. The signals are connected further down, so these
    // calls trigger no handler.
    m_size->setRange(8, 512);
    m_angle->setRange(-180, 180);
    m_density->setRange(0, 100);
    m_size->setValue(lastSize());
    m_angle->setValue(lastAngle());
    m_density->setValue(lastDensity());
    // lastIndex() hands out a writable reference, so the kept index is checked here; one outside
    // the patterns falls back to 0.
    const int index = lastIndex() >= 0 && lastIndex() < kWagaraPatternCount ? lastIndex() : 0;
    m_combo->setCurrentIndex(index);
    m_strip->setCurrent(index);
    const bool dots = index == kWagaraDotsIndex;
    m_densityTitle->setEnabled(dots);
    m_density->setEnabled(dots);
    m_densityLabel->setEnabled(dots);

    // activated reports a user's choice, even of the item already shown, but not a setCurrentIndex
    // call, so selectPattern can set the list without being called again.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &DialogFilterWagara::onComboType);
    connect(m_size, &QSlider::valueChanged, this, &DialogFilterWagara::onSizeChange);
    connect(m_angle, &QSlider::valueChanged, this, &DialogFilterWagara::onRotChange);
    connect(m_density, &QSlider::valueChanged, this, &DialogFilterWagara::onDensityChange);
    connect(m_transparent, &QCheckBox::clicked, this, &DialogFilterWagara::onCheckTransparent);
    connect(m_exchange, &QPushButton::clicked, this, &DialogFilterWagara::onButtonExchange);
    connect(m_random, &QPushButton::clicked, this, &DialogFilterWagara::onButtonRandom);
    m_strip->picked = [this](int i) { selectPattern(i); };

    setWindowTitle(filterTexts(kWagaraTextTitle));
    updateLabels();
    finishConstruction();
}

QSize DialogFilterWagara::sizeHint() const { return QSize(scaleUi(500), 1); }

// The angle is not part of the settings; callers fetch it separately from angleRadians().
TWagaraSettings DialogFilterWagara::settings() const
{
    TWagaraSettings s;
    s.index = m_combo->currentIndex();
    s.size = m_size->value();
    s.colour = m_colour;
    s.background = m_background;
    s.density = m_density->value();
    s.transparent = m_transparent->isChecked();
    return s;
}

// acos(-1.0) is pi, so 90 degrees become about 1.571.
double DialogFilterWagara::angleRadians() const { return m_angle->value() / 180.0 * std::acos(-1.0); }

void DialogFilterWagara::updateLabels()
{
    m_sizeLabel->setText(QString::number(m_size->value()));
    m_angleLabel->setText(QString::number(m_angle->value()));
    m_densityLabel->setText(QString::number(m_density->value()));
}

// An index outside the patterns changes nothing and starts no preview. Picking the current pattern
// again does run the preview again.
void DialogFilterWagara::selectPattern(int index)
{
    if (index < 0 || index >= kWagaraPatternCount)
        return;
    {
        const QSignalBlocker quiet(m_combo);
        m_combo->setCurrentIndex(index);
    }
    lastIndex() = index;
    m_strip->setCurrent(index);
    const bool dots = index == kWagaraDotsIndex;
    m_densityTitle->setEnabled(dots);
    m_density->setEnabled(dots);
    m_densityLabel->setEnabled(dots);
    previewNow();
}

void DialogFilterWagara::onComboType(int index) { selectPattern(index); }

// The position is kept as soon as it changes, so it survives a cancel too; the angle and density
// handlers do the same.
void DialogFilterWagara::onSizeChange(int v)
{
    lastSize() = v;
    updateLabels();
    valueChanged();
}

void DialogFilterWagara::onRotChange(int v)
{
    lastAngle() = v;
    updateLabels();
    valueChanged();
}

void DialogFilterWagara::onDensityChange(int v)
{
    lastDensity() = v;
    updateLabels();
    valueChanged();
}

void DialogFilterWagara::onCheckTransparent(bool) { previewNow(); }

void DialogFilterWagara::onButtonExchange(bool)
{
    std::swap(m_colour, m_background);
    previewNow();
}

void DialogFilterWagara::onButtonRandom(bool)
{
    m_colour = wagaraRandomColour();
    m_background = wagaraRandomColour();
    previewNow();
}

void DialogFilterWagara::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    TFilterCore core;
    // Without a current core the two colours stay as they are, black on white at first.
    if (m_host.currentCore && m_host.currentCore(core))
        wagaraPaintColours(core, m_colour, m_background);
    previewNow();
}

void DialogFilterWagara::runPreview()
{
    ++m_previews;
    const TWagaraSettings s = settings();
    const double angle = angleRadians();
    // runHostPreview catches std::bad_alloc, so the cursor is restored even when the preview runs
    // out of memory.
    const TCursorHandle wait = beginWaitCursor();
    runHostPreview(m_host, [&](TFilterCore& core) { previewWagaraPattern(core, s, angle); });
    restoreCursor(wait);
}

void DialogFilterWagara::runApply()
{
    const TWagaraSettings s = settings();
    TFilterValues v;
    v[0] = angleRadians();
    // The values hold a pointer to the local settings, so s has to live until the apply has
    // returned.
    v.own.wagara = &s;
    const TFilterEntry* entry = hostEntry(m_host, "action_FilterWagara");
    TFilterCore core;
    // This check stands before the wait cursor and the busy state, so an early return has nothing
    // to undo.
    if (!entry || !entry->apply || !m_host.currentCore || !m_host.currentCore(core))
        return;
    // No timing log: the fill is one texture pass.
    const TCursorHandle wait = beginWaitCursor();
    if (m_host.beginBusy)
        m_host.beginBusy();
    (void)entry->apply(core, v, nullptr);
    if (m_host.endBusy)
        m_host.endBusy();
    restoreCursor(wait);
}

} // namespace vemo
