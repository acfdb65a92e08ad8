// Tile-by-tile region blends into tile images: one 128 by 128 destination
// tile at a time, one span per tile row straight on the tile's own pixels
// (no trip through the scratch rows), and their multi-threaded forms.
//
// Image-source blends (param, dst, dstX, dstY, src, srcX, srcY, width,
// height) place a rectangle of a plain image anywhere in the tile image:
// the request is clipped against both images (false, nothing changed, when
// nothing remains); every destination tile the clipped rectangle touches is
// created first, holding its fill value, whether or not a pixel of it then
// changes; the param's x and y are set to each span's destination position.
//
// Tile-source blends (param, dst, dx, dy, src, rect) blend the part of one
// tile image inside rect (source coordinates, not clipped) into another
// whose grid is offset by whole tiles: source pixel (x, y) lands on
// (x + dx, y + dy). An offset that is not a multiple of 128 gives false and
// changes nothing. Source positions outside the source grid read as its
// default value; a whole source tile that is uniform with the value 0 under
// an op that skips empty sources is passed over without creating the
// destination tile. The caller's param is not written: spans that read a
// texture or a falloff get each row's destination position through a copy.
//
// A tile that cannot be allocated is skipped; nothing is ever compacted.
//
// The Parallel forms do the same per-tile work on the parallel-for. The
// calling thread creates every destination tile first; each task writes only
// the tiles of its own items. Image-source requests under 128 rows high (as
// given, before clipping) and tile-source ranges of fewer than 16 tiles run
// the serial form. Observable differences: the image-source forms leave the
// caller's param unchanged (each item works on its own copy), and a whole
// uniform source tile over an absent destination tile leaves that tile
// absent with the blended uniform value instead of creating it (only when
// the param has no texture and no falloff, which would vary across it).
// The source must be another image than the destination and must not change
// during the call.
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/region_blend_tile1.h"
#include "image/tile_image.h"

namespace vemo {

// ---- Serial, image source.
bool blendImage32ToTile8PerTile(TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                                const CImage32& src, int srcX, int srcY, int width, int height);
bool blendImage8ToTile8PerTile(TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                               const CImage8& src, int srcX, int srcY, int width, int height);
bool blendImage8ToTile16PerTile(TBlendParam16& param, CImageTile16& dst, int dstX, int dstY,
                                const CImage8& src, int srcX, int srcY, int width, int height);
bool blendImage8ToTile64PerTile(TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                const CImage8& src, int srcX, int srcY, int width, int height);
bool blendImage32ToTile64PerTile(TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                 const CImage32& src, int srcX, int srcY, int width, int height);

// ---- Serial, tile source.
bool blendTile8ToTile1PerTile(const TBlendParam8& param, CImageTile1& dst, int dx, int dy,
                              const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile1PerTile(const TBlendParam8& param, CImageTile1& dst, int dx, int dy,
                               const CImageTile16& src, const TRect& rect);
bool blendTile16ToTile8PerTile(const TBlendParam8& param, CImageTile8& dst, int dx, int dy,
                               const CImageTile16& src, const TRect& rect);
bool blendTile8ToTile8PerTile(const TBlendParam8& param, CImageTile8& dst, int dx, int dy,
                              const CImageTile8& src, const TRect& rect);
bool blendTile8ToTile16PerTile(const TBlendParam16& param, CImageTile16& dst, int dx, int dy,
                               const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile16PerTile(const TBlendParam16& param, CImageTile16& dst, int dx, int dy,
                                const CImageTile16& src, const TRect& rect);
bool blendTile8ToTile32PerTile(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                               const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile32PerTile(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                const CImageTile16& src, const TRect& rect);
bool blendTile64ToTile32PerTile(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                const CImageTile64& src, const TRect& rect);
bool blendTile32ToTile32PerTile(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                const CImageTile32& src, const TRect& rect);
bool blendTile8ToTile64PerTile(const TBlendParam64& param, CImageTile64& dst, int dx, int dy,
                               const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile64PerTile(const TBlendParam64& param, CImageTile64& dst, int dx, int dy,
                                const CImageTile16& src, const TRect& rect);
bool blendTile64ToTile64PerTile(const TBlendParam64& param, CImageTile64& dst, int dx, int dy,
                                const CImageTile64& src, const TRect& rect);

// ---- Parallel, image source (the param is only read).
bool blendImage32ToTile8Parallel(const TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                                 const CImage32& src, int srcX, int srcY, int width, int height);
bool blendImage8ToTile8Parallel(const TBlendParam8& param, CImageTile8& dst, int dstX, int dstY,
                                const CImage8& src, int srcX, int srcY, int width, int height);
bool blendImage8ToTile16Parallel(const TBlendParam16& param, CImageTile16& dst, int dstX, int dstY,
                                 const CImage8& src, int srcX, int srcY, int width, int height);
bool blendImage8ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                 const CImage8& src, int srcX, int srcY, int width, int height);
bool blendImage32ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dstX, int dstY,
                                  const CImage32& src, int srcX, int srcY, int width, int height);
// The whole source at (x, y).
bool blendImage8ToTile64ParallelAt(const TBlendParam64& param, CImageTile64& dst, int x, int y,
                                   const CImage8& src);

// ---- Parallel, tile source.
bool blendTile8ToTile1Parallel(const TBlendParam8& param, CImageTile1& dst, int dx, int dy,
                               const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile1Parallel(const TBlendParam8& param, CImageTile1& dst, int dx, int dy,
                                const CImageTile16& src, const TRect& rect);
bool blendTile16ToTile8Parallel(const TBlendParam8& param, CImageTile8& dst, int dx, int dy,
                                const CImageTile16& src, const TRect& rect);
bool blendTile8ToTile8Parallel(const TBlendParam8& param, CImageTile8& dst, int dx, int dy,
                               const CImageTile8& src, const TRect& rect);
bool blendTile8ToTile16Parallel(const TBlendParam16& param, CImageTile16& dst, int dx, int dy,
                                const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile16Parallel(const TBlendParam16& param, CImageTile16& dst, int dx, int dy,
                                 const CImageTile16& src, const TRect& rect);
bool blendTile8ToTile32Parallel(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile32Parallel(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                 const CImageTile16& src, const TRect& rect);
bool blendTile64ToTile32Parallel(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                 const CImageTile64& src, const TRect& rect);
bool blendTile32ToTile32Parallel(const TBlendParam32& param, CImageTile32& dst, int dx, int dy,
                                 const CImageTile32& src, const TRect& rect);
bool blendTile8ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dx, int dy,
                                const CImageTile8& src, const TRect& rect);
bool blendTile16ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dx, int dy,
                                 const CImageTile16& src, const TRect& rect);
bool blendTile64ToTile64Parallel(const TBlendParam64& param, CImageTile64& dst, int dx, int dy,
                                 const CImageTile64& src, const TRect& rect);

// Their task bodies (param: a TParallelFuncParam whose item is one work item,
// or a TParallelBatch of them, of the form named).
void blendImage32ToTile8ParallelWorker(void* param);
void blendImage32ToTile8ParallelWorkerBatch(void* param);
void blendImage8ToTile8ParallelWorker(void* param);
void blendImage8ToTile8ParallelWorkerBatch(void* param);
void blendImage8ToTile16ParallelWorker(void* param);
void blendImage8ToTile16ParallelWorkerBatch(void* param);
void blendImage8ToTile64ParallelWorker(void* param);
void blendImage8ToTile64ParallelWorkerBatch(void* param);
void blendImage32ToTile64ParallelWorker(void* param);
void blendImage32ToTile64ParallelWorkerBatch(void* param);
void blendTile8ToTile1ParallelWorker(void* param);
void blendTile8ToTile1ParallelWorkerBatch(void* param);
void blendTile16ToTile1ParallelWorker(void* param);
void blendTile16ToTile1ParallelWorkerBatch(void* param);
void blendTile16ToTile8ParallelWorker(void* param);
void blendTile16ToTile8ParallelWorkerBatch(void* param);
void blendTile8ToTile8ParallelWorker(void* param);
void blendTile8ToTile8ParallelWorkerBatch(void* param);
void blendTile8ToTile16ParallelWorker(void* param);
void blendTile8ToTile16ParallelWorkerBatch(void* param);
void blendTile16ToTile16ParallelWorker(void* param);
void blendTile16ToTile16ParallelWorkerBatch(void* param);
void blendTile8ToTile32ParallelWorker(void* param);
void blendTile8ToTile32ParallelWorkerBatch(void* param);
void blendTile16ToTile32ParallelWorker(void* param);
void blendTile16ToTile32ParallelWorkerBatch(void* param);
void blendTile64ToTile32ParallelWorker(void* param);
void blendTile64ToTile32ParallelWorkerBatch(void* param);
void blendTile32ToTile32ParallelWorker(void* param);
void blendTile32ToTile32ParallelWorkerBatch(void* param);
void blendTile8ToTile64ParallelWorker(void* param);
void blendTile8ToTile64ParallelWorkerBatch(void* param);
void blendTile16ToTile64ParallelWorker(void* param);
void blendTile16ToTile64ParallelWorkerBatch(void* param);
void blendTile64ToTile64ParallelWorker(void* param);
void blendTile64ToTile64ParallelWorkerBatch(void* param);

} // namespace vemo
