/*
 * Turns a horizontal mouse position into a gamma and shows the curve with its value. Press, drag
 * and release go through trackMouse, which sets gamma, redraws m_view and asks for a repaint;
 * paintEvent only copies m_view. Positions are read against the view's width, so resizeView has to
 * keep the view as wide as the widget.
 */
#include "ui/dialogs/brush_edit/widget_brush_gamma.h"

#include "controls/brush_editor.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "ui/texts/preferences_texts.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <cmath>

namespace {

// A release this soon after a double click belongs to it and keeps the
// straight line.
constexpr int64_t kDoubleClickReleaseMs = 500;
constexpr int kSide = 140;

int eventX(const QMouseEvent* event)
{
    return int(std::lround(event->localPos().x()));
}

} // namespace

WidgetBrushGamma::WidgetBrushGamma(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetBrushGamma::sizeHint() const
{
    return {vemo::scaleUi(kSide), vemo::scaleUi(kSide)};
}

void WidgetBrushGamma::redraw()
{
    vemo::drawGammaCurve(m_view, gamma);
    // The text goes into the view's own picture, over the finished curve, and so has to be drawn
    // again with each redraw.
    QImage& image = const_cast<QImage&>(m_view.qimage());
    if (image.isNull())
        return;
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(vemo::scaleUi(10));
    painter.setFont(font);
    painter.setPen(QColor(32, 32, 32));
    painter.drawText(QPoint(vemo::scaleUi(5), vemo::scaleUi(15)), gammaText());
}

QString WidgetBrushGamma::gammaText() const
{
    QString text = QString::number(gamma, 'f', 2);
    // The unrounded gamma decides: 1.204 reads "1.20" and still gets the hard mark, exactly 1.2
    // gets none.
    if (gamma > 1.2)
        text += QStringLiteral(" (") + vemo::preferencesTexts(vemo::kPreferencesHard) + QLatin1Char(')');
    else if (gamma < 0.8)
        text += QStringLiteral(" (") + vemo::preferencesTexts(vemo::kPreferencesSoft) + QLatin1Char(')');
    return text;
}

void WidgetBrushGamma::setGammaFromX(int x)
{
    gamma = vemo::gammaFromX(x, m_view.width);
}

void WidgetBrushGamma::trackMouse(int x)
{
    setGammaFromX(x);
    redraw();
    update();
}

void WidgetBrushGamma::resizeView()
{
    (void)m_view.resize(std::max(1, width()), std::max(1, height()));
    redraw();
}

void WidgetBrushGamma::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resizeView();
}

void WidgetBrushGamma::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.drawAt(painter, 0, 0);
}

void WidgetBrushGamma::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        trackMouse(eventX(event));
}

void WidgetBrushGamma::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking also delivers moves with no button held; only a drag with the left button
    // alone may change gamma.
    if (event->buttons() == Qt::LeftButton)
        trackMouse(eventX(event));
}

void WidgetBrushGamma::mouseReleaseEvent(QMouseEvent* event)
{
    // The release that ends a double click would set gamma from the pointer again. With the double
    // click at 1000 ms, a release at 1120 is skipped and one at 1500 counts.
    if (event->button() == Qt::LeftButton && vemo::elapsedMs() - m_doubleClickTime >= kDoubleClickReleaseMs)
        trackMouse(eventX(event));
    // Runs after a skipped release too, which is how the owner learns of the 1.0 a double click
    // set.
    if (m_callback)
        m_callback();
}

void WidgetBrushGamma::mouseDoubleClickEvent(QMouseEvent*)
{
    gamma = 1.0;
    redraw();
    update();
    m_doubleClickTime = vemo::elapsedMs();
}
