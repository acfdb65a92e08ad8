// The two zlib forms of PSD channel data that other programs write (among
// them ImageMagick, whose layers take the compression of their source
// pictures): compression 2, a zlib stream of the raw rows, and 3, the same
// with every byte stored as its difference from the byte to its left.
// They are read, never written.
#pragma once

#include "formats/psd/psd_input.h"
#include "formats/psd/psd_packbits.h"

#include <cstdint>

namespace vemo {

// Inflates rows of rowBytes each from a stream of at most packedBytes and
// hands them to the sink (which may be null) as they fill. With
// `toStreamEnd` the stream must also end after the last row, and the input
// is left exactly behind it; otherwise the caller moves on by the length it
// knows. False for a damaged or short stream, or one holding more than the
// rows. The output is never larger than one row at a time.
[[nodiscard]] bool psdInflateRows(CPsdInput& input, int64_t packedBytes, int rowBytes, int64_t rows,
                                  bool prediction, bool toStreamEnd, const TPsdRowSink& sink);

} // namespace vemo
