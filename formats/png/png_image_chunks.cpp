/*
 * Reads the IHDR, PLTE and tRNS chunks whose chunk header the caller has just fetched. Each
 * function reads the payload, lets finishChunk check the CRC and only then stores what it parsed.
 */
#include "formats/png/png_image_chunks.h"

#include <algorithm>

namespace vemo {

TPngError readPngHeaderChunk(CPngChunkSource& source, const TPngChunk& chunk,
                             const TPngLimits& limits, TPngHeader& header)
{
    if (chunk.kind != kPngChunkIHDR || chunk.length != 13)
        return kPngBadHeader;
    uint8_t payload[13];
    if (!source.readPayload(payload, sizeof(payload)))
        return kPngTruncated;
    const TPngError crc = source.finishChunk();
    if (crc != kPngOk)
        return crc;
    TPngHeader parsed;
    parsed.parse(payload);
    if (!parsed.isValid())
        return kPngBadHeader;
    if (!pngSizeAllowed(parsed.width, parsed.height, limits))
        return kPngTooLarge;
    // Assigned only after the last check, so on any error the caller's header keeps its earlier
    // values.
    header = parsed;
    return kPngOk;
}

TPngError readPngColorChunk(CPngChunkSource& source, const TPngChunk& chunk,
                            const TPngHeader& header, TPngColorInfo& colors)
{
    // 256 entries at most; the rest of a longer chunk only joins the CRC.
    uint8_t data[768];
    const size_t capacity = chunk.kind == kPngChunkPLTE ? 768 : 256;
    const size_t got = std::min<size_t>(chunk.length, capacity);
    if (!source.readPayload(data, got))
        return kPngTruncated;
    const TPngError crc = source.finishChunk();
    if (chunk.kind == kPngChunkPLTE) {
        if (crc != kPngOk)
            return crc;
        if (header.colorType == kPngPalette)
            colors.setPalette(data, got);
        return kPngOk;
    }
    // A source that ran out is reported, as no later chunk can follow. A plain CRC mismatch falls
    // through to kPngOk with the colours unchanged: the image then simply has no transparency from
    // this chunk.
    if (crc == kPngTruncated)
        return crc;
    if (crc == kPngOk)
        colors.setTransparency(header.colorType, data, got);
    return kPngOk;
}

} // namespace vemo
