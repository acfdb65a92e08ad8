/*
 * Keeps a rendered sample stroke as an image and paints it with a frame. updateBrushPreview
 * renders the whole brush or one stroke, writes the caption into the image and asks for a repaint;
 * paintEvent then only copies the image and adds the frame. The highlight is worked out from
 * currentStroke at paint time, so a change of stroke tab needs a repaint but no new rendering.
 */
#include "ui/dialogs/brush_edit/widget_brush_edit_preview.h"

#include "brush/brush_info.h"
#include "canvas/brush_preview.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/dialogs/logs/debug_log.h"

#include <QtGui/QPainter>

namespace {

constexpr int kImageWidth = 350;
constexpr int kImageHeight = 100;
constexpr int kHintHeight = 120;
constexpr int kLabelHeight = 14;
constexpr int kLabelMargin = 5;
const QColor kHighlight(0x80, 0xC4, 0xF7);

} // namespace

WidgetBrushEditPreview::WidgetBrushEditPreview(QWidget* parent) : QWidget(parent)
{
    (void)m_render.resize(vemo::scaleUi(kImageWidth), vemo::scaleUi(kImageHeight));
    // Opaque white, so that a widget painted before its first update shows an empty sheet.
    m_render.fill(0xFFFFFFFFu);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}

QSize WidgetBrushEditPreview::sizeHint() const
{
    return {vemo::scaleUi(kImageWidth), vemo::scaleUi(kHintHeight)};
}

QString WidgetBrushEditPreview::strokeLabel(int stroke, int mergeMode)
{
    static const char* const kModes[] = {"", " (Clipping)", " (Mask)", " (Stencil)"};
    QString text = QStringLiteral("Stroke ") + QString::number(stroke);
    // Mode 0 and unknown modes add nothing; stroke 1 with mode 2 gives "Stroke 1 (Mask)".
    if (mergeMode >= 1 && mergeMode <= 3)
        text += QLatin1String(kModes[mergeMode]);
    return text;
}

void WidgetBrushEditPreview::updateBrushPreview(const vemo::CBrushInfo* brush)
{
    if (!brush)
        return;
    const int64_t start = vemo::elapsedMs();
    // A negative index renders the whole brush. An index past the last stroke renders nothing and
    // leaves the old picture.
    if (strokeIndex < 0) {
        (void)vemo::renderBrushPreview(*brush, m_render, 0);
    } else if (strokeIndex < vemo::CBrushUnified::kStrokeCount) {
        (void)vemo::renderStrokePreview(*brush, m_render, strokeIndex, 0);
        // The caption goes into the rendered image itself, so repaints need not draw it; each new
        // rendering has to add it again.
        QImage& image = const_cast<QImage&>(m_render.qimage());
        if (!image.isNull()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            QFont font = painter.font();
            font.setPixelSize(vemo::scaleUi(kLabelHeight));
            painter.setFont(font);
            // drawText takes the text's baseline, which sits a small margin above the lower edge.
            const int y = image.height() - vemo::scaleUi(kLabelMargin);
            painter.drawText(QPoint(vemo::scaleUi(kLabelMargin), y),
                             strokeLabel(strokeIndex, brush->unified.stroke[strokeIndex].mergeMode()));
        }
    }
    update();
    debugLog(QStringLiteral("updateBrushPreview: %1 (%2 ms)").arg(strokeIndex).arg(vemo::elapsedMs() - start));
}

bool WidgetBrushEditPreview::highlighted() const
{
    return strokeIndex >= 0 && currentStroke && currentStroke() == strokeIndex;
}

void WidgetBrushEditPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_render.drawAt(painter, 0, 0);
    // An outline drawn with a one pixel pen reaches one pixel past its rectangle's size: for a
    // picture 350 wide, the size 349 puts the right edge on pixel 349. The highlight adds a second
    // outline one pixel further in.
    const QRect frame(0, 0, m_render.width - 1, m_render.height - 1);
    if (highlighted()) {
        painter.setPen(kHighlight);
        painter.drawRect(frame);
        painter.drawRect(frame.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(QColor(0, 0, 0, 64));
        painter.drawRect(frame);
    }
}

void WidgetBrushEditPreview::mousePressEvent(QMouseEvent*)
{
    if (strokeIndex >= 0 && chooseStroke)
        chooseStroke(strokeIndex);
}
