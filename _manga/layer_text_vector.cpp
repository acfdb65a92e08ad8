/*
 * Draws the content of text and vector layers into pixels. Text and the layer's own vector
 * rendering go into grid32, after which the reduced levels are rebuilt from it. The two free
 * functions leave the layer unchanged and draw its objects into an image the caller supplies,
 * differing in the transform and options they pass to the object renderer.
 */
#include "_manga/layer_text_vector.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_param.h"
#include "core/wait_cursor.h"
#include "image/image32.h"
#include "image/region_blend.h"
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
    // A failure here returns before grid32 is touched, so the previous rendering stays.
    if (!m_textData.text().renderTo(image, m_owner ? m_owner->dpi() : kTextFallbackDpi))
        return false;
    const int w = image.width, h = image.height;
    // The grid takes the size of the rendered text, not of the canvas; the text data's position
    // places it.
    bool ok = grid32.resize(w, h);
    if (ok) {
        TBlendParam32 copy;
        copy.op = kBlendCopy;
        ok = blendImage32ToTile32(copy, grid32, 0, 0, image, 0, 0, w, h);
    }
    // Reached even when the resize or copy failed, so the levels and thumbnail follow whatever
    // grid32 now holds.
    rebuildTextLevels();
    updateThumbnail();
    setChanged(true);
    return ok;
}

void CMangaLayer::render3DObjects()
{
    if (!isVector())
        return;
    TPtrArray<CVectorObject>& objects = m_vectorObjects.objects();
    for (int i = 0; i < objects.count(); ++i)
        if (CVectorObject* o = objects.at(i); o && o->kind() == kVector3D)
            o->render3DImage();
}

void CMangaLayer::renderVectorObjects()
{
    if (!isVector())
        return;
    const TCursorHandle cursor = beginWaitCursor();
    // Cleared first, since pixels of objects since moved or deleted would otherwise remain.
    grid32.clear();
    // The selected objects show where the pending move drag has taken them.
    (void)m_vectorObjects.renderBanded(m_canvasWidth, m_canvasHeight, grid32,
                                       uint32_t(m_property.aa), moveDx(), moveDy());
    mip32.base = &grid32;
    mip32.rebuildFull();
    mip32.compactLevels(0, 0, grid32.width, grid32.height);
    restoreCursor(cursor);
}

bool renderVectorLayerThumbnail(const CMangaLayer& layer, CImage32& image)
{
    // Done ahead of the early returns, so a layer without objects yields a blank picture.
    image.fill(0);
    const int W = layer.canvasWidth(), H = layer.canvasHeight();
    if (W <= 0 || H <= 0 || layer.vectorObjects().objects().count() == 0)
        return false;
    CImageTile32 target;
    if (!target.resize(image.width, image.height))
        return false;
    TObjectRenderParam param;
    // Each axis scales on its own: a canvas 4000 wide in an image 100 wide gives 0.025.
    param.transform.scaleX = double(image.width) / W;
    param.transform.scaleY = double(image.height) / H;
    param.aaMode = 1;
    if (!renderVectorObjects(layer.vectorObjects(), target, param, -1))
        return false;
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    return blendTile32ToImage32(copy, image, 0, 0, target, 0, 0, image.width, image.height);
}

bool renderVectorLayer(const CMangaLayer& layer, CImageTile32& target, int64_t originX,
                       int64_t originY, bool omitGuides, bool omitText, int slot)
{
    TObjectRenderParam param;
    // The origin is added to object positions, so a band starting at canvas row 256 passes -256 as
    // originY.
    param.transform.offsetX = double(originX);
    param.transform.offsetY = double(originY);
    param.aaMode = uint32_t(layer.property().aa);
    param.omitGuides = omitGuides;
    param.omitText = omitText;
    param.frameGuides = false;
    param.activeVertex = -1;
    return renderVectorObjects(layer.vectorObjects(), target, param, slot);
}

} // namespace vemo
