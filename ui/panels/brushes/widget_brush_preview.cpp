#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/widgets/paint_memory_edge.h"

#include "brush/paint_state.h"
#include "canvas/brush_preview.h"
#include "core/ui_utils.h"
#include "ui/app/first_paint.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace {

constexpr int kMaxImageWidth = 512;
constexpr uint32_t kUncovered = 0xFF808080u;

} // namespace

WidgetBrushPreview::WidgetBrushPreview(vemo::CPaintState* paint, QWidget* parent)
    : QWidget(parent), m_paint(paint)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int WidgetBrushPreview::sizeBoxWidth(int w, int h)
{
    return std::clamp(std::min(2 * (w / 5), h), 1, kMaxImageWidth);
}

QSize WidgetBrushPreview::sizeHint() const
{
    return {vemo::scaleUi(240), vemo::scaleUi(80)};
}

// No minimum height of its own: in its dock it shares the right-hand column
// with the brush, navigator and layer docks, and must not hold a small
// window taller than it was.
QSize WidgetBrushPreview::minimumSizeHint() const
{
    return {vemo::scaleUi(50), 0};
}

bool WidgetBrushPreview::sizeMarked() const
{
    const vemo::CBrushInfo& b = m_paint->currentBrush();
    return b.R != b.curR;
}

void WidgetBrushPreview::renderPreview()
{
    (void)vemo::renderBrushPreview(m_paint->currentBrush(), m_strokeImage, 0);
}

void WidgetBrushPreview::updatePreview()
{
    const vemo::CBrushInfo& b = m_paint->currentBrush();
    // The size is a diameter; the disc shows it as the canvas will.
    const double r = b.curR * 0.5 * (m_zoom ? m_zoom() : 1.0);
    vemo::drawBrushSizeBox(m_sizeView, r, r * b.minR);
    m_view.fill(kUncovered);
    (void)m_view.paste(0, 0, m_sizeView);
    (void)m_view.paste(m_sizeView.width, 0, m_strokeImage);
    update();
}

void WidgetBrushPreview::refresh()
{
    // At the program's start the stroke follows the first paint: until
    // then the panel shows its size box and the empty ground.
    if (firstPaintHeld()) {
        vemo::fillBrushPreviewGround(m_strokeImage);
        if (!m_strokeDue) {
            m_strokeDue = true;
            deferUntilFirstPaint(this, [this] {
                m_strokeDue = false;
                refresh();
            });
        }
        updatePreview();
        return;
    }
    renderPreview();
    updatePreview();
}

void WidgetBrushPreview::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        m_view.drawAt(painter, 0, 0);
        if (sizeMarked()) {
            painter.setPen(vemo::isDarkTheme() ? QColor(Qt::gray) : QColor(Qt::black));
            painter.drawText(vemo::scaleUi(4), vemo::scaleUi(12), QStringLiteral("*"));
        }
    });
}

void WidgetBrushPreview::resizeEvent(QResizeEvent*)
{
    const int w = std::max(1, width());
    const int h = std::max(1, height());
    const int s = sizeBoxWidth(w, h);
    (void)m_view.resize(w, h);
    (void)m_sizeView.resize(s, h);
    (void)m_strokeImage.resize(std::clamp(w - s, 1, kMaxImageWidth), h);
    refresh();
}

void WidgetBrushPreview::mousePressEvent(QMouseEvent*)
{
    if (m_busy && m_busy())
        return;
    vemo::CBrushInfo& b = m_paint->currentBrush();
    b.curR = b.R;
    if (m_restored)
        m_restored();
    refresh();
}

void WidgetBrushPreview::showEvent(QShowEvent*)
{
    if (!closing)
        hidden = false;
}

void WidgetBrushPreview::hideEvent(QHideEvent*)
{
    if (!closing)
        hidden = true;
}
