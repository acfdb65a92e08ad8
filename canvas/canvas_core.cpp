#include "canvas/canvas_core.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/debug_overlay.h"
#include "canvas/document_slot.h"
#include "canvas/filter_preview.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/status_texts.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/dirty_image_list.h"
#include "image/region_blend.h"
#include "render/layer_compositor.h"

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace vemo {

namespace {

// A repaint of the dirty cells one by one stops paying off from this area
// on (512 by 512): the union is repainted at once.
constexpr int64_t kCellRepaintLimit = 0x3FFFF;

// The selection outline's dash phase, one step per idle call.
int g_outlinePhase = 0;

// Every live core, so that the cores of one slot share one document lock
// and a replaced document reaches every view of the slot. Cores are made
// and deleted on the GUI thread; the mutex keeps the list sound should a
// program build cores elsewhere.
std::mutex g_coresMutex;
std::vector<CCanvasCore*> g_cores;

// Holds the view's dirty-list mutex for a scope, whatever its mutex type.
template <class TMutex>
class TDirtyLock {
public:
    explicit TDirtyLock(TMutex& mutex) : m_mutex(mutex) { m_mutex.lock(); }
    ~TDirtyLock() { m_mutex.unlock(); }
    TDirtyLock(const TDirtyLock&) = delete;
    TDirtyLock& operator=(const TDirtyLock&) = delete;

private:
    TMutex& m_mutex;
};
template <class TMutex>
TDirtyLock(TMutex&) -> TDirtyLock<TMutex>;

} // namespace

// ---- Life cycle

CCanvasCore::CCanvasCore(CCanvasAppServices* appState) : m_appState(appState)
{
    if (m_appState)
        m_slot = m_appState->allocSlot();
    init();
}

CCanvasCore::CCanvasCore(CCanvasAppServices* appState, CDocumentSlot* slot)
    : m_appState(appState)
{
    if (m_appState && slot)
        m_slot = m_appState->retainSlot(slot);
    init();
}

void CCanvasCore::init()
{
    m_clock = [] { return uint32_t(elapsedMs()); };
    if (!m_slot)
        return;
    m_view = new CCanvasView(m_slot->document());
    m_controller = new CMangaEvent(m_view, m_slot->history(), m_appState->paintState(),
                                   m_appState->penState());
    {
        std::lock_guard<std::mutex> lock(g_coresMutex);
        for (const CCanvasCore* other : g_cores)
            if (other->m_slot == m_slot && other->m_documentLock) {
                m_documentLock = other->m_documentLock;
                break;
            }
        if (!m_documentLock)
            m_documentLock = std::make_shared<CDocumentLock>();
        g_cores.push_back(this);
    }
    m_view->setDocumentLock(m_documentLock.get());
}

CCanvasCore::~CCanvasCore()
{
    {
        std::lock_guard<std::mutex> lock(g_coresMutex);
        g_cores.erase(std::remove(g_cores.begin(), g_cores.end(), this), g_cores.end());
    }
    // The worker must not touch the controller or the view once they go:
    // it finishes the event it is in and stops.
    if (m_worker)
        m_worker->releaseCanvas();
    m_worker = nullptr;
    // The controller and the view refer to the slot's document and history,
    // so they go before the slot may be deleted.
    delete m_controller;
    m_controller = nullptr;
    delete m_view;
    m_view = nullptr;
    if (m_slot)
        m_appState->releaseSlot(m_slot);
    m_slot = nullptr;
}

CMangaDoc* CCanvasCore::document() const
{
    return m_slot ? m_slot->document() : nullptr;
}

CMangaUndo* CCanvasCore::history() const
{
    return m_slot ? m_slot->history() : nullptr;
}

void CCanvasCore::setClock(TClock clock)
{
    m_clock = clock ? std::move(clock) : TClock([] { return uint32_t(elapsedMs()); });
}

uint32_t CCanvasCore::now() const
{
    return m_clock();
}

bool CCanvasCore::workerBusy() const
{
    return m_worker && m_worker->hasPendingEvents();
}

std::vector<CCanvasCore*> CCanvasCore::slotCores() const
{
    std::vector<CCanvasCore*> cores;
    if (!m_slot)
        return cores;
    std::lock_guard<std::mutex> lock(g_coresMutex);
    for (CCanvasCore* core : g_cores)
        if (core->m_slot == m_slot)
            cores.push_back(core);
    return cores;
}

// ---- Document set-up

bool CCanvasCore::initDocument(int width, int height, int layerKind, int dpi)
{
    CMangaDoc* doc = document();
    if (!doc)
        return false;
    const std::vector<CCanvasCore*> cores = slotCores();
    for (const CCanvasCore* core : cores)
        if (core->workerBusy())
            return false;
    // A stroke of any view would otherwise end on layers that are gone.
    for (CCanvasCore* core : cores)
        if (core->isStroking())
            (void)core->cancelInput();
    CMangaLayer* layer = nullptr;
    {
        // Every tile of the old contents is freed here.
        CDocumentWriteLocker lock(*m_documentLock);
        doc->resetWithSize(width, height);
        int pos = 0;
        switch (layerKind) {
        case kLayerType1Bit:
            layer = doc->addLayer1(pos, false);
            break;
        case kLayerType8Bit:
            layer = doc->addLayer8(pos, false, 0);
            break;
        case kLayerType16Bit:
            layer = doc->addLayer16(pos, false, 0);
            break;
        case kLayerType64Bit:
            layer = doc->addLayer64(pos, false, false);
            break;
        default:
            layer = doc->addLayer32(pos, false, false);
            break;
        }
        doc->setDpi(dpi);
        doc->setDeepFromType(layerKind);
        // The records describe the old contents; undoing one into the new
        // document would write into layers it does not have.
        if (CMangaUndo* records = history())
            records->clear();
    }
    for (CCanvasCore* core : cores)
        if (core->m_view)
            core->m_view->invalidateAll();
    return layer != nullptr;
}

bool CCanvasCore::setDocument(CMangaDoc* document)
{
    if (!m_slot || !document)
        return false;
    const std::vector<CCanvasCore*> cores = slotCores();
    for (const CCanvasCore* core : cores)
        if (core->workerBusy())
            return false;
    for (CCanvasCore* core : cores)
        if (core->isStroking())
            (void)core->cancelInput();
    {
        // The old document and its tiles are deleted here, and no view may
        // be left pointing at it.
        CDocumentWriteLocker lock(*m_documentLock);
        m_slot->replaceDocument(document);
        for (CCanvasCore* core : cores)
            if (core->m_view)
                core->m_view->setDocument(document);
    }
    for (CCanvasCore* core : cores)
        if (core->m_view)
            core->m_view->invalidateAll();
    return true;
}

// ---- View

void CCanvasCore::setViewSize(int width, int height)
{
    if (!m_view || workerBusy())
        return;
    m_view->navigator()->resizeView(width, height);
    m_view->updateView();
}

void CCanvasCore::requestRedraw()
{
    if (m_view && !workerBusy())
        m_view->updateView();
}

void CCanvasCore::redrawIfBehind()
{
    if (m_view && !workerBusy() && m_view->needsRender())
        m_view->updateView();
}

void CCanvasCore::redrawAll()
{
    if (m_view && !workerBusy())
        m_view->updateViewDirty();
}

void CCanvasCore::markScreenDirty()
{
    if (m_view)
        m_view->markScreenDirty();
}

void CCanvasCore::secureHeap()
{
    if (!m_view || workerBusy())
        return;
    m_view->tileCache()->clear();
    history()->clear();
}

// ---- Undo and redo

uint32_t CCanvasCore::applyHistoryStep(int direction, int* outType)
{
    if (outType)
        *outType = -1;
    if (!m_view || !m_controller || isStroking())
        return 0;
    // The step replaces tiles of the document and may delete layers; the
    // view's refresh inside it renders through the held lock.
    CDocumentWriteLocker lock(*m_documentLock);
    return applyHistory(direction, document(), m_view->historyView(), history(), outType);
}

uint32_t CCanvasCore::undoInto(int* outType)
{
    return applyHistoryStep(0, outType);
}

uint32_t CCanvasCore::redoInto(int* outType)
{
    return applyHistoryStep(1, outType);
}

uint32_t CCanvasCore::undo()
{
    int type = -1;
    return undoInto(&type);
}

uint32_t CCanvasCore::redo()
{
    int type = -1;
    return redoInto(&type);
}

bool CCanvasCore::canUndo() const
{
    return history() && history()->canUndo();
}

bool CCanvasCore::canRedo() const
{
    return history() && history()->canRedo();
}

uint32_t CCanvasCore::endFloating(bool commitLiquifyToo)
{
    if (!m_controller || workerBusy())
        return 0;
    const uint32_t r = m_controller->commitFloating();
    if (commitLiquifyToo)
        (void)vemo::commitLiquify(m_controller);
    return r;
}

void CCanvasCore::commitLiquify()
{
    if (m_controller && !workerBusy())
        (void)vemo::commitLiquify(m_controller);
}

void CCanvasCore::commitLiquifyIfPending()
{
    if (m_controller && !workerBusy())
        vemo::commitLiquifyIfPending(m_controller);
}

bool CCanvasCore::blendImageIntoLayer(int layerId, const CImage32& image, int x, int y)
{
    CMangaDoc* doc = document();
    if (!doc || workerBusy())
        return false;
    CMangaLayer* layer = doc->layerById(layerId);
    if (!layer || layer == doc->currentLayer() || layerGridDepth(layer->type()) != kLayerGrid32)
        return false;
    TBlendParam32 param;
    const TRect rect(x, y, image.width, image.height);
    bool blended = false;
    {
        // The blend creates tiles of the layer.
        CDocumentWriteLocker lock(*m_documentLock);
        blended = blendImage32ToTile32(param, layer->grid32, x, y, image, 0, 0, image.width,
                                       image.height);
        layer->updateLevelsRect(rect);
    }
    m_view->invalidateRect(rect);
    m_view->updateRect(rect);
    return blended;
}

// ---- Controller forwarding

uint32_t CCanvasCore::controllerTimer(bool& stepped, bool& rendered)
{
    stepped = false;
    rendered = false;
    if (!m_controller || workerBusy())
        return 0;
    return m_controller->onTimer(stepped, rendered);
}

uint32_t CCanvasCore::checkLongPress()
{
    if (!m_controller || workerBusy())
        return 0;
    return m_controller->pointerTool()->checkLongPress();
}

uint32_t CCanvasCore::keyPress(int key)
{
    if (!m_controller)
        return 0;
    return m_controller->keyPress(key);
}

uint32_t CCanvasCore::keyRelease(int key)
{
    if (!m_controller)
        return 0;
    return m_controller->keyRelease(key);
}

bool CCanvasCore::isStroking() const
{
    return m_controller && m_controller->strokeTool()->strokeActive;
}

bool CCanvasCore::isPointerDown() const
{
    return m_controller && m_controller->pointerTool()->isPointerDown();
}

bool CCanvasCore::supportsQueuedInput() const
{
    return m_controller && m_controller->strokeTool()->supportsQueuedInput();
}

bool CCanvasCore::isThreadedInput() const
{
    const CMangaDoc* doc = document();
    if (!doc || !doc->canvasSettings())
        return false;
    if (doc->canvasSettings()->threadedInput != 0)
        return true;
    // A brush script may take up to its time limits at every dab, which the
    // interface thread must not wait for: its strokes take the worker's road
    // whatever the switch says.
    const CPaintState* paint = m_controller ? m_controller->paintState() : nullptr;
    return paint && paint->currentBrush().isScript();
}

void CCanvasCore::cancelDrag()
{
    if (m_worker && m_worker->hasPendingEvents()) {
        m_worker->cancelDrag();
        return;
    }
    (void)cancelInput();
}

uint32_t CCanvasCore::cancelInput()
{
    if (!m_controller)
        return 0;
    // A stroke cut off here must not stay open: the controller cancels it
    // (while the pointer is down) and puts its target back.
    m_controller->cancelDrag();
    if (m_controller->strokeTool()->strokeActive)
        m_controller->strokeTool()->cancelStroke();
    m_controller->pointerTool()->setPointerDown(false);
    m_pressBalance = 0;
    m_pointers.clear();
    // A pinch cut off here would otherwise apply its old factors at the
    // next release.
    m_pinchActive = false;
    resetPinch();
    return 0;
}

void CCanvasCore::cancelDragOnFocusLoss()
{
    if (m_appState && m_appState->penState() && m_appState->penState()->isInProximity())
        cancelDrag();
}

// ---- Filter-command gate

void CCanvasCore::runFilterCommand(std::function<void(CMangaEvent&)> command)
{
    if (!m_controller || workerBusy())
        return;
    m_controller->setCommandMode(1);
    m_controller->setCommand(std::move(command));
    (void)m_view->filterPreview()->beginCurrentLayer(32);
}

void CCanvasCore::endFilterCommand()
{
    if (!m_controller || workerBusy())
        return;
    m_controller->setCommandMode(0);
    m_view->filterPreview()->end();
}

bool CCanvasCore::buildStatusLine(const std::wstring& flipText, std::wstring& line) const
{
    if (!m_controller || workerBusy() || isStroking())
        return false;
    line = windowStatusLine(*m_controller, flipText);
    return true;
}

uint32_t CCanvasCore::statusInfo()
{
    if (!m_controller || workerBusy())
        return 0;
    const CMangaDoc* doc = document();
    const CPointerTool* tool = m_controller->pointerTool();
    if (isStroking() || tool->isPointerDown() || m_pointers.size() >= 2 || !doc ||
        doc->isBusy() || !tool->isNotNavigating() || !m_controller->keyTracker.noKeysHeld())
        return 0;
    const CSnapState* snaps = m_controller->snapState();
    if (snaps && snaps->settingPoints)
        return 0;
    int x = int(std::floor(m_controller->dragDeltaX() + 0.5));
    int y = int(std::floor(m_controller->dragDeltaY() + 0.5));
    const CTransformState* transform = m_view->transformState();
    if (transform && transform->isPlainTransform() && transform->isActive()) {
        x += int(transform->positionX());
        y += int(transform->positionY());
    }
    // The points a debug view left behind belong to the frame before.
    clearDebugOverlayPoints();
    const int phase = g_outlinePhase++;
    return m_view->navigator()->drawSelectionOutline(phase, x, y, tool->selectionMove) ? 1u : 0u;
}

// ---- Repaint hand-off

bool CCanvasCore::paintToWidget(CCanvasWindowHooks* window)
{
    if (!m_view || !window)
        return false;
    // Asked before the dirty-list mutex is taken: nothing else is locked
    // while it is held. While the worker strokes, its own flag answers.
    bool stroking;
    if (m_worker && m_worker->hasPendingEvents())
        stroking = m_worker->lastBusy();
    else
        stroking = isStroking();
    const bool perCell = stroking && brushDirtyDebug();

    TDirtyLock lock(m_view->dirtyMutex());
    CDirtyImageList& list = m_view->dirtyRegions();
    if (list.size() == 0)
        return false;
    m_inRepaint = true;
    if (perCell) {
        for (int i = 0; i < list.size(); ++i) {
            const TDirtyImageEntry* entry = list.entry(i);
            const TRect bounds = entry->grid.dirtyCellBounds();
            if (bounds.area() > kCellRepaintLimit) {
                window->repaintRect(bounds);
                continue;
            }
            for (const TRect& cell : entry->grid.dirtyRects())
                window->repaintRect(cell);
        }
    } else {
        const TRect bounds = list.firstDirtyBounds();
        if (bounds.width > 0 && bounds.height > 0)
            window->repaintRect(bounds);
    }
    list.clear();
    m_inRepaint = false;
    return true;
}

TRect CCanvasCore::dirtyRectForPaint(QPainter& painter, const QRect& exposed)
{
    const TRect rect(exposed.x(), exposed.y(), exposed.width(), exposed.height());
    if (!m_view)
        return rect;
    // Outside paintToWidget (an expose of the window) the worker may be
    // marking or drawing the screen: take the lock for the draw.
    auto& mutex = m_view->dirtyMutex();
    const bool takeLock = !m_inRepaint;
    if (takeLock)
        mutex.lock();
    CImage32* image = m_view->dirtyRegions().firstImage();
    CImageView& screen = m_view->screenImage();
    CImageView& copy = m_view->screenCopy();
    if (!image || image == &screen) {
        screen.drawRect(painter, rect);
    } else if (image == &copy) {
        copy.drawRect(painter, rect);
    } else if (image->isContiguous() && image->data) {
        const QImage view(reinterpret_cast<const uchar*>(image->data), image->width,
                          image->height, image->width * 4, QImage::Format_RGB32);
        const QRect r(rect.x, rect.y, rect.width, rect.height);
        painter.drawImage(r, view, r);
    }
    if (takeLock)
        mutex.unlock();
    return rect;
}

bool CCanvasCore::takeDirtyBounds(TRect& out, bool clear)
{
    out.clear();
    if (!m_view)
        return false;
    TDirtyLock lock(m_view->dirtyMutex());
    CDirtyImageList& list = m_view->dirtyRegions();
    out = list.firstDirtyBounds();
    if (clear)
        list.clear();
    return out.width > 0 && out.height > 0;
}

// ---- The transform tool's outline on screen

bool CCanvasCore::transformOutlineOnScreen(std::vector<TPointD>& out) const
{
    const CTransformState* transform = m_view ? m_view->transformState() : nullptr;
    if (!transform || !transform->isActive() || !transform->isPlainTransform())
        return false;
    std::vector<TPointD> points;
    transform->outline(points);
    for (const TPointD& p : points)
        out.push_back(m_view->canvasToScreen(p.x, p.y));
    return true;
}

bool CCanvasCore::freeTransformCornersOnScreen(std::vector<TPointD>& out) const
{
    const CTransformState* transform = m_view ? m_view->transformState() : nullptr;
    if (!transform || !transform->isActive() || !transform->isFreeTransform())
        return false;
    for (int i = 0; i < 4; ++i) {
        const TPointD& p = transform->corner(i);
        out.push_back(m_view->canvasToScreen(p.x, p.y));
    }
    return true;
}

// ---- Document preview

const CImage32& CCanvasCore::renderPreview(int width, int height, bool mirror, bool useCache)
{
    CMangaDoc* doc = document();
    if (!doc || width < 1 || height < 1 || workerBusy())
        return m_previewImage;
    const int changes = doc->changeCount();
    const CTransformState* transform = m_view->transformState();
    const bool idle = !transform || transform->isIdle();
    const bool mirrored = mirror && m_view->transform()->isMirrored();
    // The size and the mirror belong to the key: callers of different sizes
    // must not get one another's image.
    if (useCache && changes == m_previewChangeCount && idle == m_previewTransformIdle &&
        width == m_previewWidth && height == m_previewHeight && mirrored == m_previewMirror)
        return m_previewImage;

    const int64_t start = elapsedMs();
    double scale = 1.0;
    int w = doc->width();
    int h = doc->height();
    while ((w > width || h > height) && scale > 1.0 / 1024.0) {
        scale *= 0.5;
        w = std::max(1, int(doc->width() * scale));
        h = std::max(1, int(doc->height() * scale));
    }
    CImage32 full;
    TRenderOptions options;
    options.background = doc->isCheckerBackground() ? 0u : doc->backgroundColor();
    if (!full.resize(doc->width(), doc->height()) ||
        !doc->compositor()->flattenToImage(full, options, nullptr) ||
        !m_previewImage.resize(w, h))
        return m_previewImage;
    if (w == full.width && h == full.height)
        m_previewImage.copyFrom(full);
    else
        (void)m_previewImage.stretchFrom(full);
    if (mirrored) {
        for (int y = 0; y < m_previewImage.height; ++y) {
            uint32_t* row = m_previewImage.pixelAddress(0, y);
            std::reverse(row, row + m_previewImage.width);
        }
    }
    m_previewChangeCount = changes;
    m_previewTransformIdle = idle;
    m_previewWidth = width;
    m_previewHeight = height;
    m_previewMirror = mirrored;
    m_previewScale = scale;
    m_lastPreviewMs = int32_t(elapsedMs() - start);
    return m_previewImage;
}

} // namespace vemo
