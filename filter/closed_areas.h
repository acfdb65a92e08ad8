// The closed areas inside a lasso: the fill lasso's "closed area" mode fills
// only the parts of the lasso that lines enclose, so that circling a gap in
// a drawing floods it without spilling beyond the lines.
//
// A reference pixel is a line by its alpha a, its brightness b = (R + G + B)
// / 3 and the threshold t (16-bit channels compare against 256 t):
//   kind 0 "Transparent/White" and 3 "All": b <= 255 - t and a >= t;
//   kind 1 "Transparent": a >= t;  kind 2 "White": b <= 255 - t;
// 8-bit references: value >= t; 1-bit references: the bit is set.
// Every area of non-line pixels inside the lasso that reaches no pixel
// outside it (the image border does not count as outside) is marked with the
// value in the result; with skip-narrow, areas of 4 pixels or fewer are left
// out; kind 3 marks the line pixels inside the lasso as well. With a gap size
// g > 0 a first pass floods with the gaps between lines closed (see
// buildGapMask1), a second pass takes the rest.
//
// Work stays inside the lasso's tile bounds grown by 2 pixels.
//
// Threads: on the calling thread, except the gap mask's grow and shrink.
#pragma once

#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

// Square grow and shrink of a 1-bit mask by r (|dx| <= r, |dy| <= r) in two
// separable passes whose cost does not depend on r: shrinkMask counts the
// outside of the image as empty (the border eats in), erodeMask lets it
// take no part (a mask touching the border keeps touching it). False, the
// mask unchanged, when memory runs out; r of 0 or less changes nothing.
[[nodiscard]] bool extendMaskTile1(CImageTile1& mask, int r);
[[nodiscard]] bool shrinkMask(CImageTile1& mask, int r);
[[nodiscard]] bool erodeMask(CImageTile1& mask, int r);

// The pixels the closing of the line mask by g adds (grown by g, eroded by
// g, minus the lines): bridges over gaps narrower than about 2 g and the
// fillets beside lines. gap becomes an image of the line mask's size. False
// when memory runs out.
[[nodiscard]] bool buildGapMask1(const CImageTile1& lines, CImageTile1& gap, int g);

// (result mask, reference, lasso coverage, kind, value, threshold,
// skip-narrow, gap size): the number of areas flooded. 0, nothing marked,
// when the reference, the result and the lasso differ in size or the value
// is 0.
int findClosedAreas64(CImageTile8& result, const CImageTile64& ref, const CImageTile8& lasso,
                      int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize);
int findClosedAreas32(CImageTile8& result, const CImageTile32& ref, const CImageTile8& lasso,
                      int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize);
int findClosedAreas8(CImageTile8& result, const CImageTile8& ref, const CImageTile8& lasso,
                     int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize);
int findClosedAreas1(CImageTile8& result, const CImageTile1& ref, const CImageTile8& lasso,
                     int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize);

} // namespace vemo
