// The pixel loops the stroke rasterisers use beside plain region blends:
// restoring a region of a target from its backup tile by tile, the row-wise
// blend of one stroke buffer into a target (on the calling thread or one
// tile row per task), filling a target through the coverage buffer from a
// pattern or tip picture (pattern brushes), mixing two grids under a weight
// grid (blur) and copying displaced pixels under a coverage mask (the
// restore brush).
//
// Every loop reads absent tiles as their fill value and pixels outside a
// grid as 0, writes nothing outside its destination and creates a
// destination tile only where the value it writes differs from the tile's
// fill value; a tile that cannot be allocated loses its writes silently.
//
// Regions are in target-layer pixels. The coverage and weight grids are
// stroke buffers in document pixels, read at (x + offsetX, y + offsetY)
// with the layer offset of the stroke.
//
// Threads: a call works on the calling thread, except that the parallel
// form of blendStrokeRegion hands one destination tile row to each task of
// the parallel-for (each task through its own scratch slot, writing only its
// own tiles) and returns when all are done. No call may overlap another use
// of the same destination.
#pragma once

#include "core/rect.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "image/tile_rows.h"

#include <cstdint>

namespace vemo {

class CBrushInfo;
class CStrokeEngine;
struct TDabColor;
struct TTipImage;

// ---- Restore

// Copies the region of src into dst, which must have the same size (false,
// nothing done, when the sizes differ; true otherwise, also for a region
// outside both). Per 128-pixel tile: a whole-tile part where neither grid
// holds a tile only takes over src's fill value (nothing when equal);
// otherwise dst's tile is fetched or created and the part pasted from src's
// tile, or filled with src's fill value when src has no tile there. A part
// that would leave an absent dst tile at an equal fill value creates
// nothing, so uniform areas stay uniform.
template <class T>
bool restoreTileRegion(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& region);

// The restore of 64-bit grids, under the name the rasterisers know it by.
inline bool copyTilesFrom64(CImageTile64& dst, const CImageTile64& src, const TRect& region)
{
    return restoreTileRegion(dst, src, region);
}

// ---- Row-wise region blend of stroke buffers

// Blends the rectangle (sx, sy, width, height) of src into dst with its
// corner at (dx, dy), clipped against both grids, row by row through the
// span function that param's op selects for the pair of pixel types: each
// row is gathered from the tiles, blended and written back, so destination
// tiles are created only where content arrives. Rows whose source holds no
// content are skipped when the op leaves the destination unchanged on an
// empty source. param's slot is not used (the serial form uses scratch slot
// 0, the parallel form the task's slot); its x and y are set per row on a
// copy, for texture lookups. With parallel set, the destination tile rows
// are spread over the parallel-for; the pixels come out the same either
// way. False when nothing of the rectangle lies inside both grids.
//
// Pairs (source, destination): 8-bit coverage into 1-, 8-, 16-, 32- and
// 64-bit; 16-bit coverage into 1-, 8-, 16-, 32- and 64-bit; 32-bit colour
// into 32- and 64-bit; 64-bit colour into 32- and 64-bit.
template <class S, class D>
bool blendStrokeRegion(const TTileBlendParam<D>& param, CImageTile<D, 128>& dst, int dx, int dy,
                       const CImageTile<S, 128>& src, int sx, int sy, int width, int height,
                       bool parallel);

// The same with the source rectangle as a rectangle.
template <class S, class D>
bool blendStrokeRect(const TTileBlendParam<D>& param, CImageTile<D, 128>& dst, int dx, int dy,
                     const CImageTile<S, 128>& src, const TRect& srcRect, bool parallel)
{
    return blendStrokeRegion<S, D>(param, dst, dx, dy, src, srcRect.x, srcRect.y, srcRect.width,
                                   srcRect.height, parallel);
}

// ---- Pattern fills

// What a pattern fill reads besides its target. Nothing is owned.
struct TPatternFill {
    const CImageTile8* coverage = nullptr; // the stroke's coverage8 buffer
    int offsetX = 0;                       // the layer offset
    int offsetY = 0;
    // Stroke 0's tip picture 0, or null; read wrapped at the layer pixel.
    const TTipImage* tip = nullptr;
    // Without a tip: the pattern sources, read wrapped at the layer pixel;
    // the last set one in the order 32, 8, 1 bit decides.
    const CImage32* source32 = nullptr;
    const CImage8* source8 = nullptr;
    const CImage1* source1 = nullptr;
    bool mono = false; // option 0 is 1: the foreground through the pattern's ink
    // Option 1 is 1: the ink as black (32-bit), multiplied with the target
    // (8-bit), setting bits only (1-bit).
    bool option1 = false;
    uint32_t foreground = 0xFF000000u;
    bool erase = false;
    bool protectAlpha = false;
};

// For each pixel of the region (clipped to the target) whose coverage h is
// not 0: the pattern colour c of the pixel (a tip's picture, or the
// foreground with the tip mask as alpha when mono; without a tip opaque
// black or the foreground, replaced or alpha-set by the pattern source),
// turned into black by its ink when option1 is set; in erase mode the
// target's alpha is lowered by h x alpha(c) / 255 (truncated), else c is
// blended over the target at opacity h (keeping the target's alpha when
// protected).
void fillPatternTile32(const TPatternFill& fill, CImageTile32& target, const TRect& region);
// For each pixel with coverage l not 0, the ink value v of the pattern (with
// l reduced by a translucent pixel's alpha): erase lowers the target by
// l x v / 255, else (after option1's multiply with the target) the target
// is mixed toward v by l.
void fillPatternTile8(const TPatternFill& fill, CImageTile8& target, const TRect& region);
// For each pixel with coverage h not 0, the pattern's ink bit b (pixels of
// alpha below 128 skipped): erase clears the target bit where b is set and
// h >= 128; else option1 sets it where b is set, otherwise it becomes b.
void fillPatternTile1(const TPatternFill& fill, CImageTile1& target, const TRect& region);

// ---- Masked mixes and copies

// For each pixel (x, y) of the region (clipped to dst): m = weight at
// (x + weightDx, y + weightDy) (0 outside or without a weight grid), a and
// b = the grids at (x, y); dst := (a m + b (255 - m)) / 255 (div255).
void mergeMaskedTile8(CImageTile8& dst, const CImageTile8& a, const CImageTile8& b,
                      const CImageTile8* weight, int weightDx, int weightDy, const TRect& region);
// The same per channel of 32-bit colours: the alpha is b's when
// protectAlpha, else the mix; the colour is a's where b is transparent, else
// the mix of each of red, green and blue.
void mergeMaskedTile32(CImageTile32& dst, const CImageTile32& a, const CImageTile32& b,
                       const CImageTile8* weight, int weightDx, int weightDy, bool protectAlpha,
                       const TRect& region);
// For each pixel (x, y) of the region: k = the mask at (x + maskDx, y +
// maskDy); where k is not 0 the source pixel at (x + sourceDx, y + sourceDy)
// (0 outside) is blended source-over into dst at (x, y) with opacity k.
// dst and source may not be the same grid.
void copyMasked32(CImageTile32& dst, const CImageTile32& source, const TRect& region,
                  const CImageTile8& mask, int sourceDx, int sourceDy, int maskDx, int maskDy);

// ---- The same bound to a stroke engine: the target, buffers, offset,
// erase and protect-alpha flags and pattern sources of the engine, stroke
// 0's tip picture 0 and options 0 and 1 of the brush. Nothing happens while
// the engine has no target of the depth or no buffers.

void fillPattern32(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                   const TRect& region);
void fillPattern8(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                  const TRect& region);
void fillPattern1(CStrokeEngine& engine, const CBrushInfo& brush, const TDabColor& colours,
                  const TRect& region);
// The engine's layer offset reads the weight; its protect-alpha flag keeps
// b's alpha.
void mergeMasked8(const CStrokeEngine& engine, const TRect& region, CImageTile8& dst,
                  const CImageTile8& a, const CImageTile8& b, const CImageTile8* weight);
void mergeMasked32(const CStrokeEngine& engine, const TRect& region, CImageTile32& dst,
                   const CImageTile32& a, const CImageTile32& b, const CImageTile8* weight);

// ---- Template definitions

namespace stroke_compose_detail {

template <class T>
void fillPiece(T& tile, const TRect& piece, typename CImageTile<T, 128>::Pixel v)
{
    (void)tile.fillRect(piece.x, piece.y, piece.width, piece.height, v);
}
inline void fillPiece(CImage1& tile, const TRect& piece, uint8_t v)
{
    (void)tile.fillRect(piece.x, piece.y, piece.width, piece.height, v & 1);
}

} // namespace stroke_compose_detail

template <class T>
bool restoreTileRegion(CImageTile<T, 128>& dst, const CImageTile<T, 128>& src, const TRect& region)
{
    using Image = CImageTile<T, 128>;
    if (dst.width != src.width || dst.height != src.height)
        return false;
    if (&dst == &src)
        return true;
    TRect r = region;
    if (!clipRectToSize(dst.width, dst.height, r))
        return true;
    const int c0 = r.x >> Image::kTileShift, c1 = (r.right() - 1) >> Image::kTileShift;
    const int r0 = r.y >> Image::kTileShift, r1 = (r.bottom() - 1) >> Image::kTileShift;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            const TRect square(col * Image::kTileSize, row * Image::kTileSize, Image::kTileSize,
                               Image::kTileSize);
            const TRect piece(intersectRects(square, r), -square.x, -square.y);
            if (piece.width <= 0 || piece.height <= 0)
                continue;
            const T* from = src.tile(col, row);
            const typename Image::Pixel s = src.fillValue(col, row);
            if (!from && !dst.tile(col, row)) {
                if (dst.fillValue(col, row) == s)
                    continue; // already reads as the backup
                if (piece.width == Image::kTileSize && piece.height == Image::kTileSize) {
                    dst.setTileUniform(col, row, s);
                    continue;
                }
            }
            T* to = dst.getOrCreateTileChecked(col, row);
            if (!to)
                continue;
            if (from)
                (void)to->pasteRect(*from, piece);
            else
                stroke_compose_detail::fillPiece(*to, piece, s);
        }
    return true;
}

} // namespace vemo
