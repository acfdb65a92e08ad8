#include "ui/panels/palette/widget_palette.h"

#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "formats/palette/palette_files.h"

#include <QtCore/QFile>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

namespace vemo {

namespace {

// A plus or minus of our own for themes without the list icons.
QIcon signIcon(bool plus)
{
    const int side = scaleUi(16);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), std::max(2, side / 8)));
    const int m = side / 4;
    painter.drawLine(m, side / 2, side - m, side / 2);
    if (plus)
        painter.drawLine(side / 2, m, side / 2, side - m);
    return QIcon(pixmap);
}

} // namespace

QString paletteFilePath(const QString& folder, int index)
{
    return folder + QStringLiteral("Palette") + (index > 0 ? QString::number(index + 1) : QString()) +
           QStringLiteral(".ini");
}

class WidgetPaletteList::CScroll : public CSwatchScroll {
public:
    explicit CScroll(QScrollBar* bar) : m_bar(bar) {}
    int value() const override { return m_bar->value(); }
    void setRange(int minimum, int maximum, int pageStep, int singleStep) override
    {
        m_bar->setRange(minimum, maximum);
        m_bar->setPageStep(pageStep);
        m_bar->setSingleStep(singleStep);
    }

private:
    QScrollBar* m_bar;
};

WidgetPaletteList::WidgetPaletteList(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaletteList"));
    setMouseTracking(true);
    m_bar = new QScrollBar(Qt::Vertical, this);
    m_scroll = std::make_unique<CScroll>(m_bar);
    m_grid.bind(m_scroll.get(), 0, &m_palettes[0]);
    QObject::connect(m_bar, &QScrollBar::valueChanged, this, [this] { update(); });
}

WidgetPaletteList::~WidgetPaletteList() = default;

void WidgetPaletteList::setCurrent(int i)
{
    if (i < 0 || i >= kPaletteCount)
        return;
    m_current = i;
    m_grid.clearMarks();
    m_grid.bind(m_scroll.get(), 0, &m_palettes[size_t(i)]);
    m_bar->setValue(0);
    relayout();
}

void WidgetPaletteList::relayout()
{
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    // The render lays the rows out, the second resize takes its row count.
    m_grid.resize(width() - barWidth, height());
    m_grid.render(nullptr);
    m_grid.resize(width() - barWidth, height());
    update();
}

void WidgetPaletteList::paintEvent(QPaintEvent*)
{
    m_grid.render(nullptr);
    QPainter painter(this);
    m_grid.image().drawAt(painter, 0, 0);
}

void WidgetPaletteList::resizeEvent(QResizeEvent*) { relayout(); }

void WidgetPaletteList::act(const TSwatchAction& action)
{
    if (action.kind == TSwatchAction::kPick) {
        m_grid.setSelected(action.index);
        const TSwatchList& list = m_palettes[size_t(m_current)];
        if (picked && action.index >= 0 && action.index < int(list.size()))
            picked(list[size_t(action.index)].color);
    }
    update();
}

void WidgetPaletteList::mousePressEvent(QMouseEvent* event)
{
    const int kind = event->button() == Qt::RightButton ? CSwatchGridView::kButtonRight : CSwatchGridView::kButtonLeft;
    act(m_grid.press(event->pos().x(), event->pos().y(), kind));
}

void WidgetPaletteList::mouseMoveEvent(QMouseEvent* event)
{
    act(m_grid.move(event->pos().x(), event->pos().y()));
}

void WidgetPaletteList::mouseReleaseEvent(QMouseEvent*) { act(m_grid.release()); }

void WidgetPaletteList::wheelEvent(QWheelEvent* event)
{
    m_bar->setValue(m_bar->value() - event->angleDelta().y() / 120 * m_bar->singleStep());
}

WidgetPalette::WidgetPalette(CPaintState& paint, QWidget* parent) : QWidget(parent), m_paint(paint)
{
    setObjectName(QStringLiteral("WidgetPalette"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("PaletteChoice"));
    for (int i = 0; i < kPaletteCount; ++i)
        m_choice->addItem(QString::number(i + 1));
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("PaletteAdd"));
    m_add->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), signIcon(true)));
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("PaletteDelete"));
    m_delete->setIcon(QIcon::fromTheme(QStringLiteral("list-remove"), signIcon(false)));
    bar->addWidget(m_choice, 1);
    bar->addWidget(m_add);
    bar->addWidget(m_delete);
    box->addLayout(bar);
    m_list = new WidgetPaletteList(this);
    box->addWidget(m_list, 100);
    m_list->picked = [this](uint32_t color) {
        m_paint.setForeColor(color | 0xFF000000u);
        if (colorChanged)
            colorChanged();
    };
    QObject::connect(m_choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                     [this](int i) { m_list->setCurrent(i); syncPalette(); });
    QObject::connect(m_add, &QToolButton::clicked, this, [this] { addColor(); });
    QObject::connect(m_delete, &QToolButton::clicked, this, [this] { deleteColor(); });
}

int WidgetPalette::loadPalettes(const QString& folder)
{
    int damaged = 0;
    for (int i = 0; i < kPaletteCount; ++i) {
        TSwatchList& p = m_list->palette(i);
        p.clear();
        const TPaletteIniResult r = readPaletteIni(paletteFilePath(folder, i), p);
        if (r == kPaletteIniMissing && i == 0)
            p = defaultPalette();
        else if (r == kPaletteIniDamaged)
            ++damaged;
    }
    m_list->setCurrent(m_list->current());
    syncPalette();
    return damaged;
}

bool WidgetPalette::savePalettes(const QString& folder)
{
    bool ok = true;
    for (int i = 0; i < kPaletteCount; ++i) {
        const QString path = paletteFilePath(folder, i);
        const TSwatchList& p = m_list->palette(i);
        if (p.empty())
            QFile::remove(path);
        else
            ok = writePaletteIni(path, p) && ok;
    }
    return ok;
}

void WidgetPalette::syncPalette()
{
    m_list->grid().selectColor(m_paint.foreColor());
    m_delete->setEnabled(m_list->grid().hasSelection());
    m_list->update();
}

void WidgetPalette::addColor()
{
    TSwatchList& p = m_list->palette(m_list->current());
    p.push_back(TSwatchEntry{m_paint.foreColor(), L"NONAME"});
    m_list->grid().setSelected(int(p.size()) - 1);
    m_list->relayout();
    syncPalette();
    if (palettesChanged)
        palettesChanged();
}

void WidgetPalette::deleteColor()
{
    m_list->grid().removeSelected();
    m_list->relayout();
    syncPalette();
    if (palettesChanged)
        palettesChanged();
}

void WidgetPalette::showEvent(QShowEvent* event)
{
    if (!closing)
        hidden = false;
    QWidget::showEvent(event);
}

void WidgetPalette::hideEvent(QHideEvent* event)
{
    if (!closing)
        hidden = true;
    QWidget::hideEvent(event);
}

} // namespace vemo
