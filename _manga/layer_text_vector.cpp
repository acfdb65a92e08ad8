#include "_manga/layer_text_vector.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_param.h"
#include "blend/region_blend.h"
#include "core/wait_cursor.h"
#include "image/image32.h"
#include "objects/object_render.h"

#include <new>

namespace vemo {

namespace {

// The resolution text is drawn at without a document.
constexpr int kTextFallbackDpi = 600;

} // namespace

bool CMangaLayer::renderText()
{
    if (!isText())
        return false;
    CImage32 image;
    if (!m_textData.text().renderTo(image, m_owner ? m_owner->dpi() : kTextFallbackDpi))
        return false;
    const int w = image.width, h = image.height;
    bool ok = grid32.resize(w, h);
    if (ok) {
        TBlendParam32 copy;
        copy.op = kBlendCopy;
        ok = blendImage32ToTile32(copy, grid32, 0, 0, image, 0, 0, w, h);
    }
    rebuildTextLevels();
    updateThumbnail();
    setChanged(true);
    return ok;
}

void CMangaLayer::renderVectorObjects()
{
    if (!isVector())
        return;
    const TCursorHandle cursor = beginWaitCursor();
    grid32.clear();
    const TPtrArray<CVectorObject>& list = m_vectorObjects.objects();
    TObjectRenderParam param;
    param.aaMode = uint32_t(m_property.aa);
    // The selected objects show where the pending move drag has taken them.
    const int dx = moveDx(), dy = moveDy();
    TObjectOutline outline;
    for (int i = 0; i < list.count(); ++i) {
        const CVectorObject* o = list.at(i);
        if (!o || !o->isVisible())
            continue;
        param.transform = TObjectTransform();
        if (list.isSelected(i)) {
            param.transform.offsetX = dx;
            param.transform.offsetY = dy;
        }
        o->buildOutline(outline, param.transform);
        (void)renderObject(*o, grid32, param, outline, 0, -1);
    }
    mip32.base = &grid32;
    mip32.rebuildFull();
    mip32.compactLevels(0, 0, grid32.width, grid32.height);
    restoreCursor(cursor);
}

bool renderVectorLayerThumbnail(const CMangaLayer& layer, CImage32& image)
{
    image.fill(0);
    const int W = layer.canvasWidth(), H = layer.canvasHeight();
    if (W <= 0 || H <= 0 || layer.vectorObjects().objects().count() == 0)
        return false;
    CImageTile32 target;
    if (!target.resize(image.width, image.height))
        return false;
    TObjectRenderParam param;
    param.transform.scaleX = double(image.width) / W;
    param.transform.scaleY = double(image.height) / H;
    param.aaMode = 1;
    if (!renderVectorObjects(layer.vectorObjects(), target, param, -1))
        return false;
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    return blendTile32ToImage32(copy, image, 0, 0, target, 0, 0, image.width, image.height);
}

int CVectorList::insertIndex() const
{
    if (m_objects.selectedCount() > 1) {
        for (int i = m_objects.count() - 1; i >= 0; --i)
            if (m_objects.isSelected(i))
                return i + 1;
        return 1;
    }
    return m_objects.isEmpty() ? 0 : m_objects.current() + 1;
}

void CVectorList::select(const std::vector<int>& indices)
{
    m_objects.clearFlags();
    for (int i : indices) {
        if (i < 0 || i >= m_objects.flagCount())
            continue;
        m_objects.setFlag(i, true);
        m_objects.fixSelection();
    }
    m_objects.fixSelection();
}

int CVectorList::selectionCenter(double& x, double& y) const
{
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int i = 0; i < m_objects.count(); ++i) {
        const CVectorObject* o = m_objects.at(i);
        if (!m_objects.isSelected(i) || !hasPointList(o->kind()))
            continue;
        double cx = 0.0, cy = 0.0;
        o->center(cx, cy);
        sx += cx;
        sy += cy;
        ++n;
    }
    x = n ? sx / n : 0.0;
    y = n ? sy / n : 0.0;
    return n;
}

bool CVectorList::hasTextObject() const
{
    for (int i = 0; i < m_objects.count(); ++i)
        if (m_objects.at(i)->kind() == kVectorText)
            return true;
    return false;
}

bool CVectorList::copyObjectsFrom(const CVectorList& other, CMangaDoc* document)
{
    if (&other == this)
        return true;
    m_objects.deleteAll();
    for (int i = 0; i < other.m_objects.count(); ++i) {
        CVectorObject* copy = new (std::nothrow) CVectorObject();
        if (!copy)
            return false;
        copy->copyFrom(*other.m_objects.at(i), document);
        if (!m_objects.insert(copy, -1)) {
            delete copy;
            return false;
        }
    }
    for (int i = 0; i < m_objects.count(); ++i)
        m_objects.setFlag(i, other.m_objects.isSelected(i));
    m_objects.fixSelection();
    return true;
}

int64_t CVectorList::memoryUsage() const
{
    int64_t bytes = 0;
    for (int i = 0; i < m_objects.count(); ++i)
        bytes += m_objects.at(i)->memoryUsage();
    return bytes;
}

} // namespace vemo
