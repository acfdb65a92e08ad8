// The canvas window: construction, layout and repaint.
#include "ui/canvas/widget_canvas.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/document_slot.h"
#include "ui/app/app_state.h"

WidgetCanvas::WidgetCanvas(QWidget* parent, vemo::CDocumentSlot* slot,
                           vemo::CCanvasAppServices* services)
    : QWidget(parent), m_services(services ? services : AppState::instance())
{
    m_core = slot ? std::make_unique<vemo::CCanvasCore>(m_services, slot)
                  : std::make_unique<vemo::CCanvasCore>(m_services);
    m_worker = std::make_unique<vemo::LarkCanvasThread>();
    m_worker->setCanvas(m_core.get());
}

WidgetCanvas::~WidgetCanvas()
{
    m_worker.reset();
    m_core.reset();
}

vemo::CMangaDoc* WidgetCanvas::document() const { return m_core ? m_core->document() : nullptr; }
vemo::CDocumentSlot* WidgetCanvas::slot() const { return m_core ? m_core->slot() : nullptr; }
bool WidgetCanvas::isValid() const { return m_core && m_core->isValid(); }

bool WidgetCanvas::initNew(int, int, int, int) { return false; }
bool WidgetCanvas::initFromTileImage64(const vemo::CTileImage64&) { return false; }
bool WidgetCanvas::initFromTileImage(const vemo::CTileImage&) { return false; }
bool WidgetCanvas::initFromTileImage8(const vemo::CTileImage8&) { return false; }
bool WidgetCanvas::initFromTileImage1(const vemo::CTileImage1&) { return false; }
bool WidgetCanvas::initFromImage32(const vemo::CImage32&) { return false; }
bool WidgetCanvas::initFromImage8(const vemo::CImage8&) { return false; }
bool WidgetCanvas::initFromImage1(const vemo::CImage1&) { return false; }
void WidgetCanvas::setupDocumentView() {}
void WidgetCanvas::applyDisplayProfile() {}
void WidgetCanvas::repaintRect(const vemo::TRect&) {}
void WidgetCanvas::onUpdate() {}
void WidgetCanvas::onUpdateDirty() {}
void WidgetCanvas::requestRepaint() {}
void WidgetCanvas::repaintNow() {}
void WidgetCanvas::relayout() {}
void WidgetCanvas::updateCursor() {}
void WidgetCanvas::loadCursors() {}
void WidgetCanvas::updateTitle() {}
void WidgetCanvas::showBrushCursorAt(double, bool) {}
void WidgetCanvas::showBrushCursorIfInside(double, bool) {}
void WidgetCanvas::setOutlineCentre(double x, double y)
{
    m_outlineX = x;
    m_outlineY = y;
}
bool WidgetCanvas::isBrushOutlineVisible() const { return false; }
void WidgetCanvas::repaintBrushOutline() {}
void WidgetCanvas::drawPulseIndicator() {}
void WidgetCanvas::updatePointerInside() {}
QString WidgetCanvas::autosaveIdText() const
{
    return slot() ? QString::number(slot()->createdTime) : QString();
}
void WidgetCanvas::inputPress(double, double, double, int, int) {}
void WidgetCanvas::inputMove(double, double, double, int, int) {}
void WidgetCanvas::inputRelease(double, double, double, int, int) {}
void WidgetCanvas::dispatchTabletSample(const vemo::TPenSample&, int, int) {}
void WidgetCanvas::feedTabletSample(const vemo::TPenSample&) {}
void WidgetCanvas::tabletProximity(QTabletEvent*) {}
void WidgetCanvas::keyPress(QKeyEvent*) {}
void WidgetCanvas::keyRelease(QKeyEvent*) {}
bool WidgetCanvas::acceptsMouseInput() const { return true; }
double WidgetCanvas::mousePressure(bool) const { return 1.0; }
void WidgetCanvas::undo() {}
void WidgetCanvas::redo() {}
void WidgetCanvas::cut() {}
void WidgetCanvas::copy() {}
void WidgetCanvas::copyMerged() {}
void WidgetCanvas::paste() {}
void WidgetCanvas::trim() {}
void WidgetCanvas::rotateCanvasLeft() {}
void WidgetCanvas::rotateCanvasRight() {}
void WidgetCanvas::mirrorCanvas() {}
void WidgetCanvas::changeResolution() {}
void WidgetCanvas::resizeCanvas() {}
void WidgetCanvas::commitTransformKey() {}
void WidgetCanvas::cancelTransform() {}
void WidgetCanvas::hideTransformPanels() {}
void WidgetCanvas::toggleActiveLayerOnly() {}
void WidgetCanvas::zoomIn() {}
void WidgetCanvas::zoomOut() {}
void WidgetCanvas::zoomFit() {}
void WidgetCanvas::zoom100() {}
void WidgetCanvas::zoom200() {}
void WidgetCanvas::flipView() {}
void WidgetCanvas::resetRotation() {}
void WidgetCanvas::rotateRight() {}
void WidgetCanvas::rotateLeft() {}
const QCursor* WidgetCanvas::toolCursor(TCanvasCursor which) const { return m_cursors[size_t(which)].get(); }
void WidgetCanvas::timerBrush() {}
void WidgetCanvas::onScrollBar(int) {}
void WidgetCanvas::onScrollBarReleased() {}
void WidgetCanvas::scrollBarMoved() {}
void WidgetCanvas::onActLarkClear(bool) {}
void WidgetCanvas::onActLarkGetShare(bool) {}
void WidgetCanvas::onActLarkGetWeb(bool) {}
void WidgetCanvas::onActLarkWork(bool) {}
void WidgetCanvas::onActLarkBeginLapse(bool) {}
void WidgetCanvas::onActLarkEndLapse(bool) {}
void WidgetCanvas::onActLarkPixivShare(bool) {}
void WidgetCanvas::onActLarkPixivWeb(bool) {}
void WidgetCanvas::timerEvent(QTimerEvent*) {}
void WidgetCanvas::mousePressEvent(QMouseEvent*) {}
void WidgetCanvas::mouseReleaseEvent(QMouseEvent*) {}
void WidgetCanvas::mouseDoubleClickEvent(QMouseEvent*) {}
void WidgetCanvas::mouseMoveEvent(QMouseEvent*) {}
void WidgetCanvas::wheelEvent(QWheelEvent*) {}
void WidgetCanvas::enterEvent(QEvent*) {}
void WidgetCanvas::leaveEvent(QEvent*) {}
void WidgetCanvas::paintEvent(QPaintEvent*) {}
void WidgetCanvas::resizeEvent(QResizeEvent*) {}
void WidgetCanvas::tabletEvent(QTabletEvent*) {}
bool WidgetCanvas::event(QEvent* e) { return QWidget::event(e); }
void WidgetCanvas::touchInput(QTouchEvent*) {}
int WidgetCanvas::outlineDiameter() const { return 0; }
void WidgetCanvas::drawBrushOutline(QPainter&) {}
void WidgetCanvas::reportPaintRegion(const QRect&) {}
void WidgetCanvas::afterPointerInput(uint32_t, bool) {}
void WidgetCanvas::refresh(uint32_t) {}
void WidgetCanvas::rotateCanvasKind(int, const char*) {}
void WidgetCanvas::afterViewCommand(uint32_t, bool) {}
QSettings* WidgetCanvas::settings() const { return nullptr; }
