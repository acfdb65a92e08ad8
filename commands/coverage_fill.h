// Coverage fills: one colour painted into the current layer, or its mask,
// through an 8-bit coverage map of canvas size (0 untouched, 255 fully
// painted). The shape, bucket and lasso fills draw into such a map and hand
// it to the member of the target's depth.
//
// Each member limits the map by the current selection in place (every
// coverage c under selection s becomes max(0, c - (255 - s)); with nothing
// selected the map stays), pushes one region record under the caller's name
// over the target rectangle (the map's used cells moved into the grid's
// coordinates, cut to the selection's tile bounds), blends the colour in and
// compacts the touched cells. The colour 0 erases.
//
//   64 / 32 bits: source over; mixed keeping alpha when the layer protects
//                 it; the alpha erased by the coverage for colour 0.
//   8 bits, mask: 255 - (R + G + B) / 3 mixed in (times 257 in the mask);
//                 lowered by the coverage for colour 0.
//   1 bit:        bits set where the coverage is 128 or more for a luma of
//                 127 or less, cleared for a lighter colour or colour 0.
//
// out is the target rectangle, for the caller's refresh. False, nothing
// changed, when the current layer is not of the member's kind and edit
// target, or the record cannot be stored.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"

#include <cstdint>
#include <string>

namespace vemo {

class CMangaDoc;
class CMangaUndo;

[[nodiscard]] bool fillCoverage64bpp(TRect& out, uint32_t colour, CImageTile8& coverage,
                                     CMangaDoc& document, CMangaUndo& history,
                                     const std::string& name);
[[nodiscard]] bool fillCoverage32bpp(TRect& out, uint32_t colour, CImageTile8& coverage,
                                     CMangaDoc& document, CMangaUndo& history,
                                     const std::string& name);
[[nodiscard]] bool fillCoverage8bpp(TRect& out, uint32_t colour, CImageTile8& coverage,
                                    CMangaDoc& document, CMangaUndo& history,
                                    const std::string& name);
[[nodiscard]] bool fillCoverage1bpp(TRect& out, uint32_t colour, CImageTile8& coverage,
                                    CMangaDoc& document, CMangaUndo& history,
                                    const std::string& name);
[[nodiscard]] bool fillCoverageMask(TRect& out, uint32_t colour, CImageTile8& coverage,
                                    CMangaDoc& document, CMangaUndo& history,
                                    const std::string& name);

// The member of the current layer's edit target (the mask's while it is
// edited, else the layer's depth) under layerName or maskName, then the
// refresh of the changed rectangle. False when nothing was recorded (a kind
// without a member, a coverage that meets nothing, or no room for the
// record).
class CMangaEvent;
[[nodiscard]] bool fillCoverageEditTarget(CMangaEvent* controller, uint32_t colour,
                                          CImageTile8& coverage, const std::string& layerName,
                                          const std::string& maskName);

} // namespace vemo
