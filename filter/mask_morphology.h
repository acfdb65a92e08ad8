// Growing, shrinking and bordering of 8-bit coverage masks held as tile
// images (0 empty, 255 full, grey levels kept as they are): every pixel
// takes the largest (grow) or smallest (shrink) value of the mask under a
// structuring element centred on it.
//
// The element is a stack of row spans: on the row dy (|dy| <= reach) it
// covers the columns |dx| <= halfWidths[dy + reach]. Half widths must not
// grow away from the middle row, which holds for the square, the cross and
// the discs below.
//
// Outside the image: a grow takes nothing from there; a shrink either counts
// it as empty (the image border eats into the mask, kEdgeEmpty) or lets it
// take no part (a mask touching the border keeps touching it, kEdgeIgnored).
//
// Method: each task of the parallel-for owns one tile row of the result and
// gathers it from the source rows within reach, so no two tasks ever write
// the same tile. The bounding rectangle of the element and its cross (the
// middle row and the middle column) are done with running extremes, whose
// cost does not depend on the radius; where those two agree the element
// lies between them and agrees too, so only the remaining pixels read the
// element row by row.
//
// Results go to a separate image: the in-place forms replace the mask only
// when the whole result is there. A progress callback that refuses, or
// memory that runs out, gives false and leaves the mask exactly as it was.
//
// Threads: the tile rows of one call run on the parallel-for; the source is
// only read. Nobody may change the mask while a call runs.
#pragma once

#include "core/progress.h"
#include "image/tile_image.h"

#include <vector>

namespace vemo {

struct TMaskElement {
    int reach = 0;               // rows above and below the middle one
    std::vector<int> halfWidths; // 2 reach + 1 entries, top row first
};

// |dx| <= r and |dy| <= r.
TMaskElement squareMaskElement(int r);
// |dx| <= r on the middle row, |dy| <= r on the middle column.
TMaskElement crossMaskElement(int r);
// dx^2 + dy^2 <= r^2: half widths floor(sqrt(r^2 - dy^2)); r = 2 gives
// 0 1 2 1 0, and r = 1 the cross.
TMaskElement discMaskElement(int r);
// dx^2 + dy^2 <= (r + 1/2)^2, which keeps small discs round rather than
// starlike (the selection commands' disc).
TMaskElement fullDiscMaskElement(int r);

enum class TMaskEdge {
    kEdgeIgnored, // pixels outside the image take no part
    kEdgeEmpty,   // pixels outside the image count as 0
};

// The source grown (grow) or shrunk by the element into result, which
// becomes an image of the source's size (its old content dropped). False
// when cancelled or out of memory; result is then undefined. Result and
// source must be different images.
[[nodiscard]] bool morphMask8(const CImageTile8& source, CImageTile8& result,
                              const TMaskElement& element, bool grow, TMaskEdge edge,
                              TProgressFunc progress);

// ---- In place (false, mask unchanged, when cancelled or out of memory; a
// radius of 0 or less changes nothing and gives true)

// Square grow by r.
[[nodiscard]] bool extendMaskTile8(CImageTile8& mask, int r, TProgressFunc progress);
// Disc grow by r (discMaskElement).
[[nodiscard]] bool extendMaskRoundTile8(CImageTile8& mask, int r, TProgressFunc progress);
// Cross grow by r.
[[nodiscard]] bool expandMask(CImageTile8& mask, int r, TProgressFunc progress);
// Square shrink by r, the border eating in.
[[nodiscard]] bool shrinkMask(CImageTile8& mask, int r, TProgressFunc progress);
// Square shrink by r, the border taking no part.
[[nodiscard]] bool erodeMask(CImageTile8& mask, int r, TProgressFunc progress);
// Disc shrink by r. The disc counts the outside as empty; kind 1 gives that
// exact disc shrink; kind 2 keeps full every pixel that erodeMask would keep
// full; any other kind keeps every full pixel of the mask as it is.
[[nodiscard]] bool shrinkMaskTile8(CImageTile8& mask, int r, int kind, TProgressFunc progress);

// ---- The separable halves of the square forms: pass 1 works along rows
// (|dx| <= r), pass 2 along columns (|dy| <= r), from source into
// destination, which becomes an image of the source's size. Pass 1 into a
// temporary and pass 2 from it give the square form. The shrink passes
// count the outside as empty, the erode passes let it take no part. False
// when cancelled or out of memory (destination then undefined) or when
// source and destination are one image; a radius of 0 or less copies.
[[nodiscard]] bool shrinkMaskPass1(const CImageTile8& source, CImageTile8& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool shrinkMaskPass2(const CImageTile8& source, CImageTile8& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool erodeMaskPass1(const CImageTile8& source, CImageTile8& destination, int r,
                                  TProgressFunc progress);
[[nodiscard]] bool erodeMaskPass2(const CImageTile8& source, CImageTile8& destination, int r,
                                  TProgressFunc progress);
[[nodiscard]] bool expandMaskPass1(const CImageTile8& source, CImageTile8& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool expandMaskPass2(const CImageTile8& source, CImageTile8& destination, int r,
                                   TProgressFunc progress);

// The same for 1-bit masks (set pixels count as full), and the cross grow
// of a 1-bit mask in place. Same results and failures as the 8-bit forms.
[[nodiscard]] bool shrinkMaskPass1(const CImageTile1& source, CImageTile1& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool shrinkMaskPass2(const CImageTile1& source, CImageTile1& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool erodeMaskPass1(const CImageTile1& source, CImageTile1& destination, int r,
                                  TProgressFunc progress);
[[nodiscard]] bool erodeMaskPass2(const CImageTile1& source, CImageTile1& destination, int r,
                                  TProgressFunc progress);
[[nodiscard]] bool expandMaskPass1(const CImageTile1& source, CImageTile1& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool expandMaskPass2(const CImageTile1& source, CImageTile1& destination, int r,
                                   TProgressFunc progress);
[[nodiscard]] bool expandMask(CImageTile1& mask, int r, TProgressFunc progress);

// ---- 1-bit masks (0 clear, 1 set), through 0/255 coverage: the same forms,
// with the same results for a mask read as full and empty pixels; false,
// mask unchanged, when cancelled or out of memory.

[[nodiscard]] bool extendMaskTile1(CImageTile1& mask, int r, TProgressFunc progress);
[[nodiscard]] bool extendMaskRoundTile1(CImageTile1& mask, int r, TProgressFunc progress);
[[nodiscard]] bool shrinkMaskTile1(CImageTile1& mask, int r, int kind, TProgressFunc progress);

// A 1-bit mask as 0/255 coverage (false when out of memory), and coverage
// back into bits of an image of the same size (a bit where it is 128 or more).
[[nodiscard]] bool maskBitsToCoverage(const CImageTile1& bits, CImageTile8& coverage);
void maskCoverageToBits(const CImageTile8& coverage, CImageTile1& bits);

// ---- The border band of a selection

enum class TBorderPlace {
    kBorderInside = 0,  // the selection minus the selection shrunk by the width
    kBorderOutside = 1, // the selection grown by the width minus the selection
    kBorderCentre = 2,  // grown by width / 2 + width % 2 minus shrunk by width / 2
};

// The band of the given width around the edge of the selection into band
// (an image of the selection's size), with the disc forms when round and the
// square ones otherwise; shrinks count the outside as empty. The band takes
// max(0, a - b) of the two masks named above. False when cancelled or out
// of memory (band then undefined) or for a width below 1.
[[nodiscard]] bool borderMask8(const CImageTile8& selection, CImageTile8& band, int width,
                               TBorderPlace place, bool round, TProgressFunc progress);

} // namespace vemo
