/*
 * Stands between the transform option strips and the transform running on the current canvas.
 * selectionTransform starts a box and then the strip for its kind, which has this object as its
 * host. The host methods keep no pointer to the transform but fetch it through state() at each
 * call, so a call made after the box has ended or the current canvas has changed meets null or the
 * new canvas's own transform. The remembered choices live here in m_choices and outlast a single
 * transform.
 */
#include "ui/mainwindow/transform_strip_link.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "core/wait_cursor.h"
#include "ui/canvas/transform_strips.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/mainwindow/main_window.h"

namespace {

constexpr int kKindMesh = 1;

// The filter choice means something for these layers only; the others
// sample as their depth must.
bool filterApplies(const WidgetCanvas& canvas)
{
    // currentLayer is asked only when the document has a layer; without a document or a layer the
    // filter doesn't apply.
    const vemo::CMangaDoc* doc = canvas.document();
    const vemo::CMangaLayer* layer = doc && doc->layerCount() ? doc->currentLayer() : nullptr;
    return layer && (layer->is32bpp() || layer->is8bpp() || layer->isFolder());
}

} // namespace

TransformStripLink::TransformStripLink(MainWindow& window, WidgetCentral& central)
    : QObject(&window), m_window(window)
{
    m_transform = new vemo::WidgetTransform(*this);
    m_mesh = new vemo::WidgetTransformMesh(*this);
    m_transform->setObjectName(QStringLiteral("TransformStrip"));
    m_mesh->setObjectName(QStringLiteral("MeshTransformStrip"));
    central.installTransformStrips(m_transform, m_mesh);
}

TransformStripLink* TransformStripLink::install(MainWindow& window, WidgetCentral& central)
{
    // A window gets one link: a second call returns the first and leaves the given central area
    // alone.
    if (TransformStripLink* link = of(window))
        return link;
    return new TransformStripLink(window, central);
}

TransformStripLink* TransformStripLink::of(MainWindow& window)
{
    return window.findChild<TransformStripLink*>(QString(), Qt::FindDirectChildrenOnly);
}

void TransformStripLink::selectionTransform(WidgetCanvas& canvas, int kind)
{
    // Kinds 0 and 2 share the plain strip and its remembered filter; kind 1 alone uses the mesh
    // ones.
    const bool mesh = kind == kKindMesh;
    if (!canvas.selectionTransform(kind, mesh ? m_choices.meshFilter : m_choices.transformFilter))
        return;
    // state() looks at the window's current canvas, not at the argument, so a strip starts only
    // when a transform is active there.
    const vemo::CTransformState* t = state();
    if (!t)
        return;
    if (mesh)
        m_mesh->start(filterApplies(canvas), t->meshLocked, t->isMeshSymmetricX(),
                      t->isMeshSymmetricY());
    else
        m_transform->start(filterApplies(canvas), t->perspective);
    canvas.relayout();
}

void TransformStripLink::followTransform()
{
    if (m_transform->isVisible())
        m_transform->updateAngle();
}

WidgetCanvas* TransformStripLink::canvas() const { return m_window.currentCanvas(); }

// Null when there is no canvas, when it isn't valid or when its transform isn't active, so callers
// have one pointer to test. Validity is checked before core() is followed.
vemo::CTransformState* TransformStripLink::state() const
{
    WidgetCanvas* c = canvas();
    vemo::CTransformState* t = c && c->isValid() ? c->core()->view()->transformState() : nullptr;
    return t && t->isActive() ? t : nullptr;
}

// True only while a transform runs, not merely when a canvas is open.
bool TransformStripLink::hasCanvas() const { return state() != nullptr; }

bool TransformStripLink::isPlainTransform() const
{
    const vemo::CTransformState* t = state();
    return t && t->isPlainTransform();
}

double TransformStripLink::angle() const
{
    const vemo::CTransformState* t = state();
    return t ? t->angle() : 0.0;
}

void TransformStripLink::toggleFlip()
{
    if (vemo::CTransformState* t = state())
        t->setFlipped(!t->isFlipped());
}

void TransformStripLink::setPerspective(bool on)
{
    if (vemo::CTransformState* t = state())
        t->perspective = on;
}

void TransformStripLink::setAnchorFixCenter(bool on)
{
    if (vemo::CTransformState* t = state())
        t->setAnchorFlag(on);
}

void TransformStripLink::setPreviewFilter(int filter)
{
    WidgetCanvas* c = canvas();
    if (!c || !state())
        return;
    const vemo::TCursorHandle wait = vemo::beginWaitCursor();
    c->setTransformSampling(filter);
    vemo::restoreCursor(wait);
}

void TransformStripLink::setMeshSize(int columns, int rows)
{
    vemo::CTransformState* t = state();
    // Both counts are checked before the casts, since -1 would turn into a huge unsigned number.
    if (t && t->isMeshTransform() && columns > 0 && rows > 0)
        t->setMeshSize(unsigned(columns), unsigned(rows));
}

void TransformStripLink::setMeshSymmetry(bool leftRight, bool upDown)
{
    if (vemo::CTransformState* t = state()) {
        t->setMeshSymmetricX(leftRight);
        t->setMeshSymmetricY(upDown);
    }
}

void TransformStripLink::setMeshLocked(bool on)
{
    if (vemo::CTransformState* t = state())
        t->meshLocked = on;
}

void TransformStripLink::relayout()
{
    if (WidgetCanvas* c = canvas())
        c->relayout();
}

void TransformStripLink::commit()
{
    WidgetCanvas* c = canvas();
    const vemo::CTransformState* t = state();
    if (!c || !t)
        return;
    // A box without changes is cancelled instead, so a transform that did nothing is not
    // committed.
    if (t->hasChanges())
        c->commitTransformKey();
    else
        c->cancelTransform();
}

void TransformStripLink::cancel()
{
    if (WidgetCanvas* c = canvas())
        c->cancelTransform();
}
