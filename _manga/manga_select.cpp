#include "_manga/manga_select.h"

#include "blend/blend_op.h"
#include "image/tile_copy.h"
#include "image/tile_rows.h"
#include "transform/resample.h"

#include <algorithm>

namespace vemo {

namespace {

// Whether the mask leaves its users unrestricted: no present tile and one
// fill value throughout, 0 (nothing selected) or 255 (everything). A
// selection made of fill values only, as a grid-aligned rectangle compacts
// to, is still a selection.
bool isUnrestricted(const CImageTile8& mask)
{
    if (mask.tileCount == 0)
        return true;
    const uint8_t first = mask.fillAt(0);
    if (first != 0 && first != 255)
        return false;
    for (size_t i = 0; i < mask.tileCount; ++i)
        if (mask.tileAt(i) || mask.fillAt(i) != first)
            return false;
    return true;
}

// The rectangle grown outward to whole tiles and cut to the mask; false when
// nothing remains.
bool tileAlignedInMask(const CImageTile8& mask, int x, int y, int w, int h, TRect& out)
{
    if (w < 0 || h < 0)
        return false;
    TRect r(x, y, w, h);
    r.alignToCell(CImageTile8::kTileSize);
    r.intersectWithSize(r, mask.width, mask.height);
    if (r.width <= 0 || r.height <= 0)
        return false;
    out = r;
    return true;
}

// Turns back into fill values the tiles whose pixels inside the mask all
// share one value. A resize writes only pixels inside the new size, so the
// right and bottom tiles keep their creation value beyond it; judging those
// tiles by their visible part lets a scaled or moved select-all end up as
// fill values again.
void compactInside(CImageTile8& mask)
{
    for (int r = 0; r < mask.rows; ++r)
        for (int c = 0; c < mask.cols; ++c) {
            const CImage8* t = mask.tile(c, r);
            if (!t)
                continue;
            const int w = std::min(CImageTile8::kTileSize, mask.width - c * CImageTile8::kTileSize);
            const int h = std::min(CImageTile8::kTileSize, mask.height - r * CImageTile8::kTileSize);
            const uint8_t v = *t->pixelAddressUnchecked(0, 0);
            bool uniform = true;
            for (int y = 0; y < h && uniform; ++y) {
                const uint8_t* p = t->pixelAddressUnchecked(0, y);
                for (int x = 0; x < w; ++x)
                    if (p[x] != v) {
                        uniform = false;
                        break;
                    }
            }
            if (uniform)
                mask.setTileUniform(c, r, v);
        }
}

} // namespace

CMangaSelect::CMangaSelect()
{
    levels.base = &mask;
    (void)levels.resizeLevels();
    outline.setSource(&levels);
}

// Members free themselves: the outline's edge lists, the preview's pixels,
// the ten levels (owned by the pyramid) and the mask's tiles and tables.
CMangaSelect::~CMangaSelect() = default;

CImageTile8* CMangaSelect::activeMask()
{
    return isUnrestricted(mask) ? nullptr : &mask;
}

const CImageTile8* CMangaSelect::activeMask() const
{
    return isUnrestricted(mask) ? nullptr : &mask;
}

bool CMangaSelect::hasShapedMask() const
{
    return activeMask() != nullptr && mode != kSelectModeRect && mode != kSelectModeAll;
}

int64_t CMangaSelect::memoryUsage() const
{
    int64_t tiles = int64_t(mask.presentTileCount());
    for (int i = 1; i <= kLevelCount; ++i)
        if (const CImageTile8* level = levels.level(unsigned(i)))
            tiles += int64_t(level->presentTileCount());
    return tiles * kTileBytes;
}

bool CMangaSelect::resize(int w, int h)
{
    const bool ok = mask.resize(w, h);
    return resizeLevels() && ok;
}

bool CMangaSelect::resizeLevels()
{
    return levels.resizeLevels();
}

bool CMangaSelect::resizeCanvas(const TRect& rect)
{
    bool ok = true;
    if (!mask.hasContent()) {
        ok = mask.resize(rect.width, rect.height);
    } else {
        CImageTile8 old;
        ok = vemo::copyFrom(old, mask);
        ok = mask.resize(rect.width, rect.height) && ok;
        if (ok) {
            // Or the old mask in at its new place; blit clips both sides and
            // skips rows of the old mask that hold nothing.
            TTileBlendParam<CImage8> param;
            param.op = kBlendOr;
            (void)blit(mask, param, -rect.x, -rect.y, old, 0, 0, old.width, old.height);
            compactInside(mask);
        }
    }
    ok = resizeLevels() && ok;
    rebuildAll();
    outline.clearPaths();
    outline.reset(&mask);
    return ok;
}

bool CMangaSelect::resizeImage(int width, int height, TProgressFunc progress)
{
    bool ok = true;
    if (!mask.hasContent()) {
        ok = mask.resize(width, height);
    } else {
        CImageTile8 old;
        ok = vemo::copyFrom(old, mask);
        ok = mask.resize(width, height) && ok;
        if (ok) {
            const TRect b = old.tileBounds();
            const double sx = double(width) / double(old.width);
            const double sy = double(height) / double(old.height);
            const int dx = int(b.x * sx), dy = int(b.y * sy);
            const int dw = int(b.width * sx) + 1, dh = int(b.height * sy) + 1;
            (void)resampleTileImage(mask, old, dx, dy, dw, dh, kResampleArea, progress);
            compactInside(mask);
        }
    }
    ok = resizeLevels() && ok;
    rebuildAll();
    outline.clearPaths();
    outline.reset(&mask);
    return ok;
}

void CMangaSelect::clear()
{
    mask.clear();
    levels.releaseLevelTiles();
    outline.clearPaths();
    mode = kSelectModeNone;
}

void CMangaSelect::clearLevels()
{
    if (levels.base)
        levels.releaseLevelTiles();
    preview.fill(0);
}

void CMangaSelect::fillLevels()
{
    if (levels.base)
        for (int i = 1; i <= kLevelCount; ++i)
            if (CImageTile8* level = levels.level(unsigned(i)))
                level->fill(255);
    preview.fill(255);
}

void CMangaSelect::updateXYWH(int x, int y, int w, int h)
{
    TRect r;
    if (!levels.base || !tileAlignedInMask(mask, x, y, w, h, r))
        return;
    levels.updatePixels(r.x, r.y, r.width, r.height);
}

void CMangaSelect::rebuildRegion(int x, int y, int w, int h)
{
    if (!levels.base)
        return;
    levels.releaseLevelTiles();
    TRect r;
    if (!tileAlignedInMask(mask, x, y, w, h, r))
        return;
    levels.updatePixels(r.x, r.y, r.width, r.height);
}

void CMangaSelect::rebuildAll()
{
    if (levels.base)
        (void)levels.rebuild();
}

void CMangaSelect::previewSizeFor(int maskW, int maskH, int& outW, int& outH)
{
    const double ratio = maskH == 0 ? 1.0 : double(maskW) / double(maskH);
    if (maskW >= maskH) {
        outW = kPreviewBox;
        outH = int(kPreviewBox / ratio);
    } else {
        outW = int(kPreviewBox * ratio);
        outH = kPreviewBox;
    }
}

void CMangaSelect::updatePreviewSize()
{
    int w = 0, h = 0;
    previewSizeFor(mask.width, mask.height, w, h);
    const int oldW = preview.width, oldH = preview.height;
    // A failed resize leaves the 1 by 1 image, which is still a preview.
    (void)preview.resize(w, h);
    // A new buffer is not initialised; a preview shows nothing until drawn.
    if (preview.width != oldW || preview.height != oldH)
        preview.fill(0);
}

void CMangaSelect::clearPreview()
{
    preview.fill(0);
}

bool CMangaSelect::copyFrom(const CMangaSelect& other)
{
    if (&other == this)
        return true;
    bool ok = vemo::copyFrom(mask, other.mask);
    for (int i = 1; i <= kLevelCount; ++i) {
        CImageTile8* dst = levels.level(unsigned(i));
        const CImageTile8* src = other.levels.level(unsigned(i));
        if (dst && src)
            ok = vemo::copyFrom(*dst, *src) && ok;
    }
    (void)preview.copyFrom(other.preview);
    outline.copyPathsFrom(other.outline);
    mode = other.mode;
    return ok;
}

} // namespace vemo
