// What the PNG fuzz targets share: the low size caps of every read, and the
// frame-by-frame read, whose clean frames must be the header's size and
// whose loop must end.
#pragma once

#include "formats/png/png_reader.h"
#include "image/image32.h"

#include <cstdint>
#include <cstdlib>

namespace vemo::fuzz {

inline TPngLimits fuzzPngLimits()
{
    TPngLimits limits;
    limits.maxSide = 4096;
    limits.maxPixels = uint64_t(1) << 20;
    return limits;
}

// open(reader) opens the input in the reader.
template <class TOpen>
void readPngFrames(TOpen open)
{
    CPngReader reader;
    reader.setLimits(fuzzPngLimits());
    if (!open(reader))
        return;
    CImage32 frame;
    for (int calls = 0; calls < (1 << 16); ++calls) {
        bool isFrame = false;
        int index = 0, num = 0, den = 0;
        const bool more = reader.readFrame(frame, isFrame, index, num, den);
        if (isFrame && reader.error() == kPngOk
            && (uint32_t(frame.width) != reader.header().width
                || uint32_t(frame.height) != reader.header().height))
            std::abort(); // a clean frame is the whole canvas
        if (!more)
            return;
    }
    std::abort(); // every call consumes a chunk: the loop must end
}

} // namespace vemo::fuzz
