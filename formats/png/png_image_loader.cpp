/*
 * Decodes the default image of a PNG into an 8, 32 or 64-bit image. The public overloads differ
 * only in image type and source: loadFile and loadMemory open the source, finishLoad fills the
 * optional info, and loadFrom runs the chunk loop that feeds the decoder. IHDR has to come first
 * and the colours before the image data, because the first chunk of another kind after the IDAT
 * run ends the load.
 */
#include "formats/png/png_image_loader.h"

#include "formats/png/png_chunk_source.h"
#include "formats/png/png_frame_decoder.h"
#include "formats/png/png_image_chunks.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include <algorithm>

namespace vemo {

namespace {

// The pixels per metre of a pHYs chunk, left as it was when the chunk is
// not nine bytes, names no unit, holds a value the format does not allow
// (above 2^31 - 1) or fails its CRC: the resolution is a detail the
// picture opens without.
TPngError readPhysicalChunk(CPngChunkSource& source, const TPngChunk& chunk, uint32_t& dotsPerMetre)
{
    if (chunk.length != 9)
        return source.skipChunk() ? kPngOk : kPngTruncated;
    uint8_t payload[9];
    if (!source.readPayload(payload, sizeof(payload)))
        return kPngTruncated;
    const TPngError crc = source.finishChunk();
    if (crc == kPngTruncated)
        return crc;
    // Byte 8 is the unit, bytes 0 to 3 the horizontal value; the vertical one in bytes 4 to 7 is
    // not used. When several valid chunks come, the last one counts.
    if (crc == kPngOk && payload[8] == 1 && loadBE32(payload) <= 0x7FFFFFFFu)
        dotsPerMetre = loadBE32(payload);
    return kPngOk;
}

// Reads chunks up to the end of the image data and decodes it.
template <class TImage>
TPngError loadFrom(CPngChunkSource& source, TImage& image, TPngHeader& header,
                   uint32_t& dotsPerMetre, const TPngLimits& limits)
{
    TPngColorInfo colors;
    CPngFrameDecoder decoder;
    bool haveHeader = false;
    bool inData = false;
    uint8_t piece[16384];
    for (;;) {
        TPngChunk chunk;
        bool atEnd = false;
        TPngError e = source.nextChunk(chunk, atEnd);
        // A complete image is recognised only by the chunk that follows its data, so a file cut
        // right after the last IDAT is reported as truncated even when every row arrived; the rows
        // are still decoded below.
        if (e == kPngOk && atEnd)
            e = kPngTruncated;
        if (e == kPngOk && inData && chunk.kind != kPngChunkIDAT) {
            // The data run is over: the image is complete.
            return decoder.finish(colors, image);
        }
        if (e == kPngOk) {
            // Whatever chunk comes first goes to the header reader, which refuses all but IHDR.
            // The image is not touched on this path.
            if (!haveHeader) {
                e = readPngHeaderChunk(source, chunk, limits, header);
                haveHeader = e == kPngOk;
                if (haveHeader)
                    continue;
                return e;
            }
            switch (chunk.kind) {
            case kPngChunkIHDR:
                return kPngBadOrder;
            case kPngChunkIEND:
                return kPngBadData; // no image data
            case kPngChunkPLTE:
            case kPngChunkTRNS:
                e = readPngColorChunk(source, chunk, header, colors);
                break;
            case kPngChunkIDAT:
                if (!inData) {
                    // Called for the first IDAT only: the later ones continue the same zlib
                    // stream, which may be split at any byte. The bytes left in the source let
                    // begin refuse a frame they could never fill before it allocates the buffer.
                    e = decoder.begin(header, header.width, header.height, source.size() - source.position());
                    // When begin fails, inData stays false, so the fault path returns the error
                    // without finishing a frame that was never started.
                    inData = e == kPngOk;
                }
                while (e == kPngOk && source.payloadLeft() > 0) {
                    // A payload of 40000 bytes passes through in pieces of 16384, 16384 and 7232
                    // bytes, so memory use does not depend on the chunk's length.
                    const size_t n = std::min<size_t>(source.payloadLeft(), sizeof(piece));
                    if (!source.readPayload(piece, n))
                        e = kPngTruncated;
                    else
                        decoder.feed(piece, n);
                }
                // The CRC is known only after the payload has been inflated. A mismatch therefore
                // ends the load with an error but cannot take back the rows already fed.
                if (e == kPngOk)
                    e = source.finishChunk();
                break;
            default:
                if (!inData && isChunkType(chunk.type, "pHYs"))
                    e = readPhysicalChunk(source, chunk, dotsPerMetre);
                else
                    e = source.skipChunk() ? kPngOk : kPngTruncated;
                break;
            }
            if (e == kPngOk)
                continue;
        }
        // A fault inside the data still shows what was decoded.
        if (inData) {
            const TPngError decoded = decoder.finish(colors, image);
            // The chunk fault is reported rather than the decoder's result, which would mostly
            // repeat it as missing rows. Only a lack of memory replaces it, since the image could
            // then not be allocated.
            return decoded == kPngNoMemory ? decoded : e;
        }
        return e;
    }
}

template <class TImage>
bool finishLoad(CPngChunkSource& source, TPngError opened, TImage& image, TPngLoadInfo* info,
                const TPngLimits& limits)
{
    TPngHeader header;
    uint32_t dotsPerMetre = 0;
    // When the source did not open, its error is passed on, and info receives a default header and
    // a resolution of 0.
    const TPngError e = opened == kPngOk ? loadFrom(source, image, header, dotsPerMetre, limits) : opened;
    if (info) {
        info->header = header;
        info->error = e;
        info->dotsPerMetre = dotsPerMetre;
    }
    return e == kPngOk;
}

template <class TImage>
bool loadFile(const std::wstring& path, TImage& image, TPngLoadInfo* info,
              const TPngLimits& limits)
{
    CPngChunkSource source;
    const TPngError opened = source.openFile(path);
    return finishLoad(source, opened, image, info, limits);
}

template <class TImage>
bool loadMemory(const void* data, size_t size, TImage& image, TPngLoadInfo* info,
                const TPngLimits& limits)
{
    CPngChunkSource source;
    const TPngError opened = source.openMemory(data, size);
    return finishLoad(source, opened, image, info, limits);
}

} // namespace

bool loadPngImage(const std::wstring& path, CImage32& image, TPngLoadInfo* info,
                  const TPngLimits& limits)
{
    return loadFile(path, image, info, limits);
}

bool loadPngImage(const std::wstring& path, CImage64& image, TPngLoadInfo* info,
                  const TPngLimits& limits)
{
    return loadFile(path, image, info, limits);
}

bool loadPngImage(const std::wstring& path, CImage8& image, TPngLoadInfo* info,
                  const TPngLimits& limits)
{
    return loadFile(path, image, info, limits);
}

bool decodePngImage(const void* data, size_t size, CImage32& image, TPngLoadInfo* info,
                    const TPngLimits& limits)
{
    return loadMemory(data, size, image, info, limits);
}

bool decodePngImage(const void* data, size_t size, CImage64& image, TPngLoadInfo* info,
                    const TPngLimits& limits)
{
    return loadMemory(data, size, image, info, limits);
}

bool decodePngImage(const void* data, size_t size, CImage8& image, TPngLoadInfo* info,
                    const TPngLimits& limits)
{
    return loadMemory(data, size, image, info, limits);
}

} // namespace vemo
