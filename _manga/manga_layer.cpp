/*
 * Sets up, copies and tears down a layer, and answers questions about its size, edit target,
 * pending move, changes and compositing. Much of it branches on m_property.type, which decides the
 * grid that carries content and hence which size is reported. A full copy takes the properties
 * first so that the kind is known, then sizes and fills that kind's grid, then brings over
 * materials and mask, and ends with the histograms. createMask and removeMask adjust the edit
 * target along with the mask. Move displacements are stored raw and constrained on reading, while
 * the mark methods set flags and a counter that other code reads later.
 */
#include "_manga/manga_layer.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_owner.h"
#include "_manga/manga_doc.h"
#include "blend/blend_modes.h"
#include "core/timer.h"
#include "image/tile_copy.h"

#include <climits>
#include <cmath>
#include <new>

namespace vemo {

namespace {

// The blend operations a luminous add switches to.
constexpr TBlendOp kOpAddOver = 28;
constexpr TBlendOp kOpAddOverLuminous = 29;
constexpr TBlendOp kOpAddKeepAlpha = 5;
constexpr TBlendOp kOpAddKeepAlphaLuminous = 6;

// Copies level 0 and then levels 1 to 10 as they are, so nothing has to be reduced again. A level
// that either pyramid lacks is skipped.
template <class T>
void copyGridWithLevels(CImageTile<T, 128>& dst, CMipmap<T>& dstMip, const CImageTile<T, 128>& src,
                        const CMipmap<T>& srcMip)
{
    (void)copyFrom(dst, src);
    // The pyramid must be bound to the destination's own grid, never to the source's, or later
    // level updates would read another layer's pixels.
    dstMip.base = &dst;
    for (unsigned i = 1; i <= 10; ++i) {
        auto* to = dstMip.level(i);
        const auto* from = srcMip.level(i);
        if (to && from)
            (void)copyFrom(*to, *from);
    }
}

// Rounds halves upwards rather than away from zero: 2.5 gives 3, and -2.5 gives floor(-2.0) = -2.
int roundToInt(double v)
{
    const double r = std::floor(v + 0.5);
    // NaN is the one value unequal to itself. It has to be caught before the cast, as converting
    // it to int is undefined.
    if (!(r == r))
        return 0;
    // The limits are compared as doubles, since casting an out-of-range double to int is undefined
    // too.
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

} // namespace

// ---- Lifecycle

CMangaLayer::CMangaLayer()
{
    // Each pyramid holds a pointer to a grid inside this same object, so a member-by-member copy
    // or move of a layer would leave the pointers aimed at the old one.
    mip64.base = &grid64;
    mip32.base = &grid32;
    mip16.base = &grid16;
    mip8.base = &grid8;
    mip1.base = &grid1;
    for (std::vector<int32_t>& h : histograms)
        h.assign(256, 0);
    m_penStrokes.setOwner(this);
}

CMangaLayer::~CMangaLayer()
{
    (void)removeMask();
}

// The thumbnails come last because they depend on the owner, the size and the kind set before
// them.
void CMangaLayer::initAs(int type, int width, int height, CMangaDoc* document)
{
    m_owner = document;
    setCanvasSize(width, height);
    setType(type);
    updateThumbnail();
}

void CMangaLayer::setOwnerAndSize(int width, int height, CMangaDoc* document)
{
    m_owner = document;
    setCanvasSize(width, height);
}

void CMangaLayer::copyProperties(const CMangaLayer& source, CMangaDoc* document)
{
    // Copying onto itself comes down to a change of owner; the sub-objects are never asked to copy
    // from themselves.
    if (&source == this) {
        m_owner = document;
        return;
    }
    m_owner = document;
    // This brings the source's kind and edit target along, but no mask. isEditingLayer and
    // isEditingMask test m_mask first, so without a mask the layer still counts as the one being
    // edited.
    m_property = source.m_property;
    // The size is written straight to the fields and no grid is resized here. For a kind that
    // reports its grid size, width() gives the source's grid width, not its canvas width.
    m_canvasWidth = source.width();
    m_canvasHeight = source.height();
    m_changed = source.m_changed;
    m_changeCount = source.m_changeCount;
    m_changeTime = source.m_changeTime;
    m_stored = source.m_stored;
    for (int i = 0; i < 3; ++i)
        m_spare[i] = source.m_spare[i];
    m_effect.copySettings(source.m_effect);

    switch (m_property.type) {
    case kLayerType8Bit:
        // Without rebuild, because the pixels are not here yet; copyFrom calls again with rebuild
        // once grid8 is filled.
        setHalftone(source.m_property.halftoneType, source.m_property.halftoneLine, false);
        break;
    case kLayerTypeVector:
        (void)m_vectorObjects.copyObjectsFrom(source.m_vectorObjects, document);
        break;
    case kLayerTypeText:
        m_textData.copy(source.m_textData);
        break;
    case kLayerTypePen:
        m_penStrokes.copyStrokes(source.m_penStrokes);
        break;
    default:
        break;
    }

    (void)thumb64.copyFrom(source.thumb64);
    (void)thumb32.copyFrom(source.thumb32);
    (void)thumb16.copyFrom(source.thumb16);
    (void)thumb8.copyFrom(source.thumb8);
}

void CMangaLayer::copyKindGrid(const CMangaLayer& source, int kind)
{
    visitGrid(gridRefOf(*this, layerGridDepth(kind)), [&](auto& grid) {
        copyGridWithLevels(grid, levelsLike(grid), sameDepthGrid(source, grid),
                           source.levelsLike(grid));
    });
}

void CMangaLayer::copyFrom(const CMangaLayer& source, CMangaDoc* document)
{
    if (&source == this) {
        m_owner = document;
        return;
    }
    // The stream ids are not among the copied fields, so the copy keeps its own instead of sharing
    // the source's.
    copyProperties(source, document);
    const int kind = m_property.type;
    const TLayerKindInfo* info = layerKindInfo(kind);
    if (kind == kLayerTypeText) {
        // A text layer keeps its source's grid size: the size of the text.
        copyKindGrid(source, kind);
    } else if (info && info->grid != kLayerGridNone) {
        // setCanvasSize empties every grid, so it has to run before the pixels are copied.
        setCanvasSize(source.width(), source.height());
        copyKindGrid(source, kind);
        // Only the effect's settings were copied, so its output is made again from the new pixels,
        // over the whole layer.
        if (kind == kLayerType32Bit || kind == kLayerTypePen)
            updateEffect(nullptr);
        if (kind == kLayerType8Bit)
            setHalftone(m_property.halftoneType, m_property.halftoneLine, true);
    }

    // A full copy: materials and mask follow the source, also when it has none.
    if (source.m_materials.hasMaterials())
        m_materials.copyFrom(source.m_materials);
    else if (m_materials.hasMaterials())
        m_materials.clear();

    if (source.m_mask) {
        if (CLayerMask* m = createMask(1)) {
            m->copyFrom(*source.m_mask);
            // The copy edits what the source edited, as far as the copied
            // mask allows (a disabled mask is never the edit target).
            setEditTarget(source.m_property.editTarget);
        }
    } else {
        (void)removeMask();
    }
    updateHistogram();
}

bool CMangaLayer::removeMask()
{
    if (!m_mask)
        return false;
    // The id must be saved before the delete, so that collectStreamIds can still report it once
    // the mask is gone.
    if (m_mask->streamId() != -1)
        m_finalizedStream = m_mask->streamId();
    delete m_mask;
    m_mask = nullptr;
    m_property.editTarget = 0;
    return true;
}

// The finalised id is handed out once and then forgotten, while the ids of the mask and the layer
// are reported again on every call. -1 means unset and is never inserted.
void CMangaLayer::collectStreamIds(std::set<int64_t>& ids)
{
    if (m_finalizedStream != -1) {
        ids.insert(m_finalizedStream);
        m_finalizedStream = -1;
    }
    if (m_mask && m_mask->streamId() != -1)
        ids.insert(m_mask->streamId());
    if (m_streamId != -1)
        ids.insert(m_streamId);
}

CLayerMask* CMangaLayer::createMask(int target)
{
    if (m_mask)
        return m_mask;
    m_mask = new (std::nothrow) CLayerMask();
    if (!m_mask)
        return nullptr;
    m_mask->owner = m_owner;
    // Uses width() and height(), so for a kind that reports its grid size the mask matches the
    // grid rather than the canvas.
    m_mask->resize(width(), height());
    m_mask->refreshPreview();
    m_property.editTarget = m_mask->enabled ? target : 0;
    return m_mask;
}

// ---- Size

int CMangaLayer::width() const
{
    // The result depends on the current kind, so setType alone can change the size a layer
    // reports.
    const TLayerKindInfo* k = layerKindInfo(m_property.type);
    if (!k || !k->reportsGridSize)
        return m_canvasWidth;
    return valueOfGrid(gridRefOf(*this, k->grid), m_canvasWidth, [](const auto& grid) { return grid.width; });
}

int CMangaLayer::height() const
{
    const TLayerKindInfo* k = layerKindInfo(m_property.type);
    if (!k || !k->reportsGridSize)
        return m_canvasHeight;
    return valueOfGrid(gridRefOf(*this, k->grid), m_canvasHeight, [](const auto& grid) { return grid.height; });
}

// ---- Edit target

void CMangaLayer::editTargets(bool& outLayer, bool& outMask) const
{
    outLayer = false;
    outMask = false;
    if (!m_mask) {
        outLayer = true;
        return;
    }
    if (m_property.editTarget == 0)
        outLayer = true;
    else if (m_property.editTarget == 1)
        outMask = true;
    // The link overrides the edit target: with editTarget 1 and the link set, both outputs are
    // true. Without a mask the link has no effect, as the early return comes first.
    if (m_property.maskLink) {
        outLayer = true;
        outMask = true;
    }
}

// ---- Move drag

void CMangaLayer::setMoveDelta(double dx, double dy)
{
    m_property.moveDeltaX = dx;
    m_property.moveDeltaY = dy;
    // Pending and saved start out equal. After setMoveDelta(10, 0) and addMoveDelta(5, 0) the
    // pending x is 15 and the saved x still 10, until commitMoveDelta makes both 15.
    m_property.savedMoveX = dx;
    m_property.savedMoveY = dy;
}

void CMangaLayer::addMoveDelta(double dx, double dy)
{
    m_property.moveDeltaX += dx;
    m_property.moveDeltaY += dy;
}

void CMangaLayer::commitMoveDelta()
{
    m_property.savedMoveX = m_property.moveDeltaX;
    m_property.savedMoveY = m_property.moveDeltaY;
}

// Under the one-axis constraint only the larger component survives; equal
// magnitudes keep both.
double CMangaLayer::constrainedX(double dx, double dy) const
{
    // Applied to the accumulated total on each read, leaving the stored values whole: a pending
    // (30, -12) reads as (30, 0) under the lock and as (30, -12) again once it is lifted.
    if (documentAxisLocked(m_owner) && std::fabs(dy) > std::fabs(dx))
        return 0.0;
    return dx;
}

double CMangaLayer::constrainedY(double dx, double dy) const
{
    if (documentAxisLocked(m_owner) && std::fabs(dx) > std::fabs(dy))
        return 0.0;
    return dy;
}

double CMangaLayer::moveDeltaX() const
{
    return constrainedX(m_property.moveDeltaX, m_property.moveDeltaY);
}

double CMangaLayer::moveDeltaY() const
{
    return constrainedY(m_property.moveDeltaX, m_property.moveDeltaY);
}

double CMangaLayer::moveSavedX() const
{
    return constrainedX(m_property.savedMoveX, m_property.savedMoveY);
}

double CMangaLayer::moveSavedY() const
{
    return constrainedY(m_property.savedMoveX, m_property.savedMoveY);
}

int CMangaLayer::moveDx() const
{
    return roundToInt(moveDeltaX());
}

int CMangaLayer::moveDy() const
{
    return roundToInt(moveDeltaY());
}

// ---- Change tracking

void CMangaLayer::markPropertyChanged()
{
    m_changedSincePoll = 1;
    ++m_changeCount;
    m_changeTime = elapsedMs();
}

void CMangaLayer::markChanged()
{
    m_changed = 1;
    m_histogramStale = 1;
    m_changedSincePoll = 1;
    // Clearing this does not keep a save from writing the layer: needsChunksWritten is also true
    // for m_changed, set above.
    m_stored = 0;
    ++m_changeCount;
    m_changeTime = elapsedMs();
}

bool CMangaLayer::takeChangedFlag()
{
    // Read before clearing, so one change is reported to one caller; the next call returns false
    // until a mark method runs again.
    const bool was = m_changedSincePoll != 0;
    m_changedSincePoll = 0;
    return was;
}

// ---- Compositing queries

TBlendOp CMangaLayer::compositeOp() const
{
    const TBlendOp op = blendOpForLayerMode(m_property.blend, false);
    // The luminous flag matters for this one operation: 28 becomes 29, and any other operation is
    // returned unchanged.
    return op == kOpAddOver && m_property.lumi ? kOpAddOverLuminous : op;
}

TBlendOp CMangaLayer::compositeOpKeepAlpha() const
{
    const TBlendOp op = blendOpForLayerMode(m_property.blend, true);
    return op == kOpAddKeepAlpha && m_property.lumi ? kOpAddKeepAlphaLuminous : op;
}

bool CMangaLayer::isClipBase() const
{
    // Tested before the clipping flag, so a folder with blend mode 0 is a base even when it is set
    // to clip.
    if (isFolder() && m_property.blend == 0)
        return true;
    if (m_property.clipping)
        return false;
    return !m_property.masking;
}

CImage32* CMangaLayer::levelBuffer(int level)
{
    // Only the upper bound is tested here because bufferSlot takes care of negative levels: -1
    // gives slot 0, 16 gives null.
    return level < kLevelSlots ? &levelBuffers[size_t(bufferSlot(level))] : nullptr;
}

CImage32* CMangaLayer::clipBaseBuffer(int level)
{
    return level < kLevelSlots ? &clipBaseBuffers[size_t(bufferSlot(level))] : nullptr;
}

CImage64* CMangaLayer::levelBuffer64(int level)
{
    return level < kLevelSlots ? &levelBuffers64[size_t(bufferSlot(level))] : nullptr;
}

CImage64* CMangaLayer::clipBaseBuffer64(int level)
{
    return level < kLevelSlots ? &clipBaseBuffers64[size_t(bufferSlot(level))] : nullptr;
}

TRect* CMangaLayer::clipBaseRect(int level)
{
    return level < kLevelSlots ? &clipBaseRects[size_t(bufferSlot(level))] : nullptr;
}

bool CMangaLayer::isTransformable() const
{
    if (isLocked())
        return false;
    switch (type()) {
    case kLayerTypeFolder:
    case kLayerTypeText:
    case kLayerType16Bit:
        return true;
    case kLayerTypeVector: {
        const TPtrArray<CVectorObject>& objects = m_vectorObjects.objects();
        // One selected, visible object that is not a comic page is enough.
        for (int j = 0; j < objects.count(); ++j)
            if (objects.isSelected(j) && objects.at(j)->isVisible()
                && objects.at(j)->kind() != kVectorComic)
                return true;
        return false;
    }
    case kLayerTypePen:
        return grid32.hasContent();
    default:
        return valueOfEditedGrid(*this, false, [](const auto& grid) { return grid.hasContent(); });
    }
}

bool CMangaLayer::hasSelectedPointObjects() const
{
    if (isLocked() || !isVector())
        return false;
    const TPtrArray<CVectorObject>& objects = m_vectorObjects.objects();
    // Unlike isTransformable, this does not test visibility, so a hidden selected object counts as
    // well.
    for (int j = 0; j < objects.count(); ++j)
        if (objects.isSelected(j) && hasPointList(objects.at(j)->kind()))
            return true;
    return false;
}

} // namespace vemo
