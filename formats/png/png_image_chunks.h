// The chunks that describe an image, read and checked the same way by the
// animation reader and the plain image loaders: IHDR, PLTE and tRNS.
#pragma once

#include "formats/png/png_chunk_source.h"
#include "formats/png/png_chunks.h"
#include "formats/png/png_frame_decoder.h"

namespace vemo {

// The IHDR chunk the source stands at: exactly 13 bytes, CRC checked, a
// valid colour type and depth, the size within the limits.
[[nodiscard]] TPngError readPngHeaderChunk(CPngChunkSource& source, const TPngChunk& chunk,
                                           const TPngLimits& limits, TPngHeader& header);

// A PLTE or tRNS chunk the source stands at, applied to the colours for the
// header's colour type. A PLTE that fails its CRC is an error; a tRNS that
// fails it is ignored, as are palettes of images without an index.
[[nodiscard]] TPngError readPngColorChunk(CPngChunkSource& source, const TPngChunk& chunk,
                                          const TPngHeader& header, TPngColorInfo& colors);

} // namespace vemo
