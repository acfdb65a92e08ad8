#include "ui/dialogs/filters/widget_motion_blur_preview.h"

#include "commands/motion_blur_thumbnail.h"
#include "core/ui_utils.h"

#include <QtGui/QPainter>

#include <cstring>

namespace vemo {

WidgetMotionBlurPreview::WidgetMotionBlurPreview(TFilterDialogHost host, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_w(scaleUi(200)), m_h(scaleUi(150))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
    m_picture = QImage(m_w, m_h, QImage::Format_ARGB32);
    m_picture.fill(Qt::white);
}

QSize WidgetMotionBlurPreview::sizeHint() const { return QSize(m_w, m_h); }

void WidgetMotionBlurPreview::render()
{
    TFilterCore core;
    if (!m_host.currentCore || !m_host.currentCore(core))
        return;
    const std::vector<uint32_t> pixels =
        motionBlurThumbnail(core, m_w, m_h, distance ? distance() : 1.0, angle ? angle() : 0.0);
    if (pixels.size() != size_t(m_w) * size_t(m_h))
        return;
    ++m_renders;
    for (int y = 0; y < m_h; ++y)
        std::memcpy(m_picture.scanLine(y), pixels.data() + size_t(y) * size_t(m_w), size_t(m_w) * 4);
}

void WidgetMotionBlurPreview::paintEvent(QPaintEvent*)
{
    render();
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void WidgetMotionBlurPreview::resizeEvent(QResizeEvent*) { update(); }

} // namespace vemo
