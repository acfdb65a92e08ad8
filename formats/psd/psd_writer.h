// The layered PSD writer: a document saved as an 8-bit RGB PSD with one
// layer record per layer, folders as section markers, the layer properties
// the format carries, layer masks, resolution, guides, the current layer,
// an optional thumbnail, the RGB working profile and a merged image. A
// document that is one plain layer (psdNeedsLayerData false) becomes a flat
// file of the matching colour mode instead: RGB for colour layers,
// grayscale for 8-bit and bitmap for 1-bit ones.
//
// The file is written to a temporary file beside the target and renamed
// over it only when every write succeeded (CReplacingFile: links followed,
// read-only targets refused), so a failed save never destroys the previous
// good file.
//
// Channel data is packed in memory by parallel tasks, a group of records at
// a time, each group written out in file order while the next one (and
// after the last, the merged image) is packed; the merged image is composed
// once, band by band in parallel. The bytes do not depend on the thread
// count or the group size.
#pragma once

#include "core/progress.h"
#include "formats/psd/psd_layout.h"

#include <cstdint>
#include <string>

namespace vemo {

class CImage32;
class CMangaDoc;

struct TPsdWriteOption {
    uint8_t compress = 1;           // PackBits channel data; 0 writes raw data
    uint8_t blackOrWhiteColor = 0;  // 1-, 8- and 16-bit layers in black or white by their colour's luma
    uint8_t grayHalftoneLayers = 0; // halftoned 8-bit layers from their 8-bit values, not their screen
    uint8_t noAlpha = 0;            // a flat colour file gets three channels
};

// Whether the document needs layer records: anything but a single visible,
// opaque, normal, unclipped, unprotected 1-, 8- (in black) or 32-bit-grid
// layer at the canvas size and origin without mask or materials, whose
// colour pixels (if any) are all opaque.
bool psdNeedsLayerData(const CMangaDoc& document);

// Writes the document. When its paper is not transparent a "BG" layer in
// the paper colour is put at the bottom for the write and taken out again
// (the layer selection is restored). thumbnail (may be null) goes through
// the encoder into the thumbnail resource. False, and the target left as
// it was, when the canvas exceeds 30000 pixels a side, the paper layer
// cannot be added, the merged image cannot be composed or any write fails.
// Progress: records and channels as done-of-total counts, the merged image
// of a layered file as percent of 100, a flat file's rows every 128 rows.
// The raw channel bytes (width x height x channels of the records) packed
// ahead of writing at a time, 256 MiB at first; a larger record is a group
// of its own. bytes < 1 keeps the value. Returns the value before the call.
int64_t setPsdPackGroupBytes(int64_t bytes);

[[nodiscard]] bool writePsd(const std::wstring& path, CMangaDoc& document,
                            const TPsdWriteOption& options, const CImage32* thumbnail,
                            TPsdJpegEncoder encoder, TProgressFunc progress);

} // namespace vemo
