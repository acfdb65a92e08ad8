/*
 * Paints a preview of the canvas background and lets a press change it. render() builds the
 * picture into an image and paintEvent() only copies that image, so a change of mode, colour or
 * widget size needs a render() before a paint can show it.
 */
#include "ui/dialogs/new_canvas/widget_bg.h"
#include "ui/widgets/paint_memory_edge.h"

#include "ui/dialogs/new_canvas/dialog_bg_color.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace {

// The background colour dialog without a document: nothing is previewed.
bool backgroundColorDialog(QWidget*, quint32& color)
{
    DialogBgColor dialog(nullptr, nullptr);
    dialog.setColor(color);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color = dialog.color();
    return true;
}

} // namespace

WidgetBG::WidgetBG(QWidget* parent) : QWidget(parent), m_chooser(backgroundColorDialog)
{
    setCursor(Qt::PointingHandCursor);
}

void WidgetBG::setBackground(int mode, quint32 color)
{
    m_mode = mode;
    m_color = color;
    render();
}

void WidgetBG::render()
{
    // At least one pixel each way, so that the painter below gets a valid image even from a widget
    // of no size.
    const int w = std::max(width() / 2, 1), h = std::max(height(), 1);
    m_swatch = QImage(w, h, QImage::Format_ARGB32);
    if (m_mode == 0) {
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<quint32*>(m_swatch.scanLine(y));
            // Squares of 4 pixels: (0,0) is white, (4,0) grey and (4,4) white again.
            for (int x = 0; x < w; ++x)
                row[x] = ((x % 8 < 4) == (y % 8 < 4)) ? 0xFFFFFFFFu : 0xFFE0E0E0u;
        }
    } else {
        m_swatch.fill(m_color);
    }
    QPainter painter(&m_swatch);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawRect(0, 0, w - 1, h - 1);
}

void WidgetBG::mousePressEvent(QMouseEvent*)
{
    // The chooser works on a copy, so a cancel leaves the mode, colour and picture as they were.
    quint32 chosen = m_color;
    if (!m_chooser || !m_chooser(this, chosen))
        return;
    m_mode = 1;
    m_color = chosen;
    if (onColorChosen)
        onColorChosen();
    render();
    repaint();
}

void WidgetBG::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        painter.drawImage(0, 0, m_swatch);
    });
}

void WidgetBG::showEvent(QShowEvent*)
{
    // The layout may have given the widget its size since the last render().
    render();
    repaint();
}
