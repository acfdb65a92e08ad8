#include "ui/panels/layers/layer_list_widget.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "core/ui_utils.h"
#include "history/update_flags.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/layer_properties/layer_property_editing.h"
#include "ui/dialogs/object3d/object3d_editing.h"
#include "ui/dialogs/text/text_editing.h"
#include "ui/widgets/scroll_range.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace vemo {

LayerListWidget::LayerListWidget(TCanvasSource canvas, TUpdateSink changed, QWidget* parent)
    : QWidget(parent), m_canvas(std::move(canvas)), m_changed(std::move(changed)),
      m_bar(new QScrollBar(Qt::Vertical, this))
{
    setMouseTracking(true);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_view.setScrollValue(value);
        update();
    });
}

QSize LayerListWidget::sizeHint() const
{
    return QSize(scaleUi(240), CLayerListView::rowHeight() * 8);
}

CCanvasCore* LayerListWidget::readyCanvas() const
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    return canvas && canvas->document() && !canvasHoldsPenEvents(*canvas) ? canvas : nullptr;
}

void LayerListWidget::layoutList()
{
    const int barWidth = m_bar->sizeHint().width();
    m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    const int rows = m_view.resize(canvas ? canvas->view() : nullptr, width() - barWidth, height());
    setScrollRange(*m_bar, rows, CLayerListView::rowHeight(), height());
    m_view.setScrollValue(sliderValue(*m_bar));
}

void LayerListWidget::refresh()
{
    layoutList();
    update();
}

void LayerListWidget::resizeEvent(QResizeEvent*)
{
    layoutList();
}

void LayerListWidget::paintEvent(QPaintEvent*)
{
    CCanvasCore* canvas = m_canvas ? m_canvas() : nullptr;
    // While the worker draws queued pen events the last picture stays.
    if (!canvas || !canvasHoldsPenEvents(*canvas))
        m_view.render(canvas ? canvas->view() : nullptr);
    QPainter painter(this);
    painter.drawImage(0, 0, m_view.image().qimage());
    painter.setPen(QColor::fromRgba(themeListText()));
    QFont font = painter.font();
    for (const TLayerRowLabel& label : m_view.labels()) {
        font.setPixelSize(std::max(1, label.height));
        font.setBold(label.bold);
        painter.setFont(font);
        painter.drawText(QRect(label.x, label.y, width() - label.x, label.height * 2),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::fromStdWString(label.text));
    }
}

void LayerListWidget::report(uint32_t flags)
{
    if (flags && m_changed)
        m_changed(flags);
}

void LayerListWidget::carryOut(const TLayerListAction& action)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    CMangaDoc& doc = *canvas->document();
    if (action.action == kListSelectRange) {
        const int from = std::min(doc.currentLayerIndex(), action.layer);
        const int to = std::max(doc.currentLayerIndex(), action.layer);
        std::vector<int> range;
        for (int i = from; i <= to; ++i)
            range.push_back(i);
        doc.selectIndices(range);
    } else if (action.action == kListToggleSelected) {
        doc.layers().setSelected(action.layer, false, false);
    }
}

void LayerListWidget::mousePressEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const QPoint p = event->pos();
    TLayerListAction action;
    const int button = event->button() == Qt::RightButton ? kButtonRight : kButtonLeft;
    const uint32_t flags = m_view.mousePress(canvas->controller(), p.x(), p.y(), button, action);
    carryOut(action);
    update();
    report(flags);
}

void LayerListWidget::mouseMoveEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const uint32_t flags = m_view.mouseMove(canvas->view(), event->pos().x(), event->pos().y());
    update();
    report(flags);
}

void LayerListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    TLayerListAction action;
    const uint32_t flags =
        m_view.mouseRelease(canvas->controller(), event->pos().x(), event->pos().y(), action);
    layoutList(); // a move or a folder toggle changes the rows
    update();
    // Moved layers reorder the frames the playback window keeps.
    report(action.action == kListLayersMoved ? flags | update_flag::ONION_CACHE : flags);
}

void LayerListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    CCanvasCore* canvas = readyCanvas();
    if (!canvas)
        return;
    const int index = event->button() == Qt::LeftButton
                          ? m_view.propertiesLayerAt(canvas->view(), event->pos().x(), event->pos().y())
                          : -1;
    // Over the eye, the indent or a folder's icon the second click is one
    // more press, so the eye or the folder toggles again.
    if (index < 0) {
        mousePressEvent(event);
        return;
    }
    // Text layers edit their text, 3D layers their scene; the rest their
    // properties.
    TUpdateFlags flags = 0;
    const CMangaLayer* layer = canvas->document() ? canvas->document()->layerAt(index) : nullptr;
    if (layer && layer->isText()) {
        if (editText(canvas, nullptr, window(), index, -1, flags)) {
            layoutList();
            report(flags | update_flag::NAVI_R);
        }
        return;
    }
    if (layer && layer->isVector() && has3DObject(canvas, index)) {
        if (edit3DObject(canvas, window(), index, flags)) {
            layoutList();
            report(flags | update_flag::NAVI_R);
        }
        return;
    }
    (void)editLayerProperties(canvas, index, this, [this] {
        layoutList();
        report(update_flag::NAVI_R);
    });
}

void LayerListWidget::leaveEvent(QEvent*)
{
    CCanvasCore* canvas = readyCanvas();
    (void)m_view.mouseMove(canvas ? canvas->view() : nullptr, 99999, 99999);
    update();
}

void LayerListWidget::wheelEvent(QWheelEvent* event)
{
    QApplication::sendEvent(m_bar, event);
}

} // namespace vemo
